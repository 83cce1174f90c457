// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What makes a profile name: the text as typed without the blanks around it, not empty, at most
// maxLength characters, no line breaks or other control characters, not "Default" (the profile
// that is always there) and no name already taken, whatever the case of its letters. Slashes,
// quotes, '=' and emoji are fine: a name is only ever a value, never a file name or a key.
namespace ProfileName {

inline constexpr int maxLength = 64;
inline const QString defaultName = QStringLiteral("Default");

enum class Problem { None, Empty, TooLong, ControlCharacter, Reserved, Taken };

// `taken`: the names of the other profiles (a rename leaves its own old name out).
Problem check(const QString &name, const QStringList &taken);

inline QString normalized(const QString &name) {
    return name.trimmed();
}

}  // namespace ProfileName
