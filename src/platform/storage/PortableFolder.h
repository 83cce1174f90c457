// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// Portable mode: a file named "portable" beside Launcher.app keeps the launcher's preferences
// and its state (logs, command history) in the folder "launcher-settings" beside the bundle,
// instead of the XDG folders, so that they travel with a game folder carried between machines.
// The one place that decides where the preferences and the state folder lie.
namespace PortableFolder {

struct Decision {
    std::optional<QString> folder;  // none: the XDG folders
    QString warning;                // why a portable folder is not used, when it is asked for
};

// For the bundle at `bundlePath`. Nothing is made: a folder not there yet counts when the
// bundle's own folder can be written, so the first write can make it.
Decision decide(const QString &bundlePath);

// For the launcher's own bundle; a portable folder that cannot be written is warned of once.
std::optional<QString> path();

}  // namespace PortableFolder
