// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Preferences;

// The product name that ":s" stands for in the launcher's texts.
inline constexpr char productName[] = "vantamere";

// `text` with every ":s" replaced by the product name, left to right, without overlap.
QString expand(const QString &text);

// The text preference `key`, or "" when it is missing or not text.
QString nonNullStringForKey(const Preferences &preferences, const QString &key);
