// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/ExecutableCache.h"

#include <sys/stat.h>

#include "platform/bundle/Bundle.h"
#include "platform/storage/FileLook.h"

// Remembers the last bundle's answer beside stamps of three paths, and asks Bundle again when the
// bundle or a stamp differs. A path that cannot be looked at gets the default stamp, so one that
// stays missing counts as unchanged.
ExecutableCache::Stamp ExecutableCache::stampOf(const QString &path) {
    struct stat st {};
    if (!FileLook::stat(path, &st))
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size,
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<QString> ExecutableCache::executablePath(const QString &bundlePath) {
    // A new executable, a renamed one or a new property list changes one of these.
    const Stamp nowFolder = stampOf(bundlePath);
    const Stamp nowPlist = stampOf(bundlePath + QStringLiteral("/Contents/Info.plist"));
    const Stamp nowExecutables = stampOf(bundlePath + QStringLiteral("/Contents/MacOS"));
    if (!known || bundle != bundlePath || nowFolder != folder || nowPlist != plist ||
        nowExecutables != executables) {
        bundle = bundlePath;
        folder = nowFolder;
        plist = nowPlist;
        executables = nowExecutables;
        // The stamps were taken before this read, so a change made during it shows at the next
        // call. An answer of none is kept too.
        path = Bundle::executablePath(bundlePath);
        known = true;
    }
    return path;
}
