// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

#include <sys/types.h>

// The executable a bundle names (Bundle::executablePath), read again only when the bundle may
// have changed: when its folder, its Info.plist or its Contents/MacOS folder is not the one seen
// last. A few stats instead of a property list parsed on every keystroke.
class ExecutableCache {
  public:
    std::optional<QString> executablePath(const QString &bundlePath);

  private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);

    QString bundle;
    Stamp folder, plist, executables;
    bool known = false;
    std::optional<QString> path;
};
