// Passwords out of texts that reach messages, exception texts and trace lines: a
// database name or URL, or a driver's error text that may quote it. Masks the password
// of a URL's user information (scheme://user:PASSWORD@host), a "password=" setting of a
// URL query or a conninfo (bare or quoted), and every other occurrence of those password
// texts, as written and as the driver decodes them (percent-encoding, conninfo quoting),
// so that a driver quoting the password back does not show it either.
#pragma once

#include <string>

// The mask that stands for a password.
constexpr char const* KEL_DB_PASSWORD_MASK = "***";

// text with the passwords masked that name or text itself holds.
std::string KelDBMaskPasswords(std::string const& text, std::string const& name);
