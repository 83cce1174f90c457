// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Preferences;

// What the launcher does once it has started the game (the "afterPlay" preference): end, as it
// always has (unless a server of its own runs), stay open, or hide until the game ends. The
// values are the preference's stored integers.
enum class AfterPlayChoice { Quit = 0, StayOpen = 1, HideUntilEnd = 2 };

namespace AfterPlayChoices {

// The stored choice; a missing or unknown value is Quit.
AfterPlayChoice read(const Preferences &preferences);

}  // namespace AfterPlayChoices
