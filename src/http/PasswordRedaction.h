#pragma once

#include <QString>

namespace stowline::http {

// The text with the password of the URL's user-info hidden, for any text that may quote the URL
// or its parts on its way to a message box, an event-log entry or an error description: every
// occurrence of the password, as written in the URL or percent-decoded, becomes "***". The URL
// itself, passed as the text, so reads "scheme://user:***@host/...", and an echo of the password
// by the HTTP client or the service is hidden as well, also percent-encoded or inside a Basic
// token (the base64 of "user:password"). A password of a character or two may also hide parts
// of other words, which is better than showing it. A URL without a password leaves the text as
// it is.
QString withoutPassword(QString text, const QString& url);

} // namespace stowline::http
