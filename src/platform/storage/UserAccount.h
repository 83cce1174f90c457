// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The account the launcher runs as, from the system's user database.
namespace UserAccount {
// The login name of the real user id, "" when the database has no entry for it.
QString loginName();
}  // namespace UserAccount
