// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Preferences;

// The check made at every start against the version that last ran. After an upgrade the game's
// own "init.cfg" and "config.cfg" in the user folder must not be read again, so they are moved
// aside in the same folder under a name that says which version they came from; nothing is
// deleted and no earlier copy is overwritten.
namespace VersionUpgrade {

struct Outcome {
    bool upgraded = false;
    // Where each file that was moved aside now lies.
    QStringList movedAside;
};

// Compares the stored "version" with `bundleVersion` and stores `bundleVersion` as "version";
// on a difference (or none stored) logs "Upgraded Version..." and moves the two files aside in
// `userFolder` when there is one. When the new version cannot be written, nothing is moved (a
// warning names the cause), so the next start tries again.
Outcome check(Preferences &preferences, const QString &bundleVersion,
              const std::optional<QString> &userFolder);

// A free name for `fileName` in `folder` that carries `fromVersion` ("config.cfg.from-1.0", then
// "config.cfg.from-1.0~2" ...); "unknown" stands for no version.
QString asideName(const QString &folder, const QString &fileName,
                  const std::optional<QString> &fromVersion);

}  // namespace VersionUpgrade
