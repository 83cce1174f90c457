// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// What a command typed to the server becomes on its terminal, or why it cannot go. The terminal
// reads its input in canonical mode: control characters there are the line discipline's own
// (^C interrupts, ^U erases the line, ^Z stops), and a line it cannot hold whole is cut without a
// word. So a command goes as the text the user sees, one line, whole, or not at all.
namespace ServerCommand {

// The longest command in UTF-8 bytes, its line feed not counted: Linux's canonical line buffer
// holds 4,096 bytes, and one more than this has been seen cut.
constexpr qsizetype longestBytes = 4094;

enum class Refusal { None, ControlCharacter, TooLong };

struct Checked {
    Refusal refusal = Refusal::None;
    QByteArray line;       // the command in UTF-8 and its line feed, when there is no refusal
    qsizetype bytes = 0;   // the command's UTF-8 length
    char32_t control = 0;  // the first control character, for ControlCharacter
    bool sendable() const { return refusal == Refusal::None; }
};

// C0 controls, DEL and C1 controls, and halves of a surrogate pair that are not in a pair (text
// that is not valid Unicode, as a paste of broken UTF-8 can give).
bool isControl(char32_t c);
// The first such character in `text` (a lone surrogate as itself), or none (0 is a control too,
// so the answer is whether one was found).
bool findControl(QStringView text, char32_t *found = nullptr);

Checked check(QStringView command);

// U+0003 as "U+0003".
QString codePoint(char32_t c);

}  // namespace ServerCommand
