// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Preferences;

// Whether the game keeps its files in the user folder rather than the game folder: the one
// reading of that preference, for the controller and the logic alike.
namespace UserFolderMode {

bool isOn(const Preferences &preferences);

}  // namespace UserFolderMode
