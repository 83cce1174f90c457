// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Folders of ours that no one else may write: each one made here is the user's alone (0700),
// whatever the umask says.
namespace PrivateFolder {

// Makes `folder` and any missing parent, each new level 0700. True when a folder stands there
// now (one that was there already is left as it is); else false with the reason in `error`.
bool make(const QString &folder, QString *error);

// Why `folder` is no folder to trust with our files, or empty when it is one: it must be a real
// folder (no link), the user's own, and writable by no one else.
QString distrust(const QString &folder);

}  // namespace PrivateFolder
