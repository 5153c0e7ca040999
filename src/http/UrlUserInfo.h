#pragma once

#include <QString>

namespace stowline::http {

// The user-info of a URL ("user:password@" before the host) taken apart. A host passes
// credentials to the component inside the server name, so the transport must hand them to the
// HTTP client separately and every text that quotes the URL must be able to hide them.
struct UrlUserInfo {
    // The URL without "user-info@"; the whole URL when it has none.
    QString address;
    bool present = false;
    // Percent-decoded (as UTF-8), ready to be sent.
    QString user;
    QString password;
    // The password as written in the URL, still percent-encoded.
    QString writtenPassword;
};

// Splits the user-info off an absolute URL ("scheme://user:password@host/...") or off one
// without a scheme ("user:password@host/..."). The user-info ends at the last "@" before the
// path, query or fragment; the password follows its first ":".
UrlUserInfo splitUserInfo(const QString& url);

} // namespace stowline::http
