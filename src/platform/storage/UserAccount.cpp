// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/UserAccount.h"

#include <QFile>
#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

QString UserAccount::loginName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    // The reentrant form: another thread may be reading the user database too.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_name)
        return QString();
    return QFile::decodeName(found->pw_name);
}
