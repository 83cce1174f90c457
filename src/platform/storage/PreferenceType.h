#pragma once

// How a preference's value is stored: the store keeps whatever it is given, so whoever writes a
// key (the window binder above all) needs to know which of these the key holds.
enum class PreferenceType { Integer, Boolean, Text };
