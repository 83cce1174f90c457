// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a preference's value is stored: the store keeps whatever it is given, so whoever writes a
// key (the window binder above all) needs to know which of these the key holds.
// A TextList key is kept as a list of texts and edited by no control.
enum class PreferenceType { Integer, Boolean, Text, TextList };
