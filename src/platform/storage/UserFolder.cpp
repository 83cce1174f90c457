// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/UserFolder.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> UserFolder::path() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return std::nullopt;
        data = home + QStringLiteral("/.local/share");
    }
    if (!QFileInfo(data).isDir())
        return std::nullopt;
    return QDir::cleanPath(data) + QStringLiteral("/vantamere");
}
