#pragma once

#include <QString>

namespace stowline::host {

// Passwords in server names, read as the component reads them: "scheme://user:password@host",
// where the user-info ends at the last '@' before the path and the password follows its first
// ':'. A password may be given there, but it must never be shown.

// True when the name carries a non-empty password.
bool hasPassword(const QString& serverName);

// The name with its password replaced by `mask`, or without it (and its ':') when mask is empty.
QString withoutPassword(const QString& serverName, const QString& mask = {});

// The name with `password` as its password, percent-encoded (it may hold '@', ':' or '/').
QString withPassword(const QString& serverName, const QString& password);

} // namespace stowline::host
