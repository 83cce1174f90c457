// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/ServerCommand.h"

// Turns a typed command into bytes for the terminal, or into a reason for refusal. check() looks
// for control characters first and measures the UTF-8 length second, filling in `line` only when
// both pass.
bool ServerCommand::isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0xd800 && c <= 0xdfff);
}

bool ServerCommand::findControl(QStringView text, char32_t *found) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // a pair: one character, never a control
            continue;
        }
        if (isControl(c)) {
            if (found)
                *found = c;
            return true;
        }
    }
    return false;
}

ServerCommand::Checked ServerCommand::check(QStringView command) {
    Checked checked;
    if (findControl(command, &checked.control)) {
        checked.refusal = Refusal::ControlCharacter;
        return checked;
    }
    // Lone surrogates are already refused, so the conversion has nothing to replace.
    QByteArray line = command.toUtf8();
    checked.bytes = line.size();
    if (checked.bytes > longestBytes) {
        checked.refusal = Refusal::TooLong;
        return checked;
    }
    // Added after the length test, so a command of 4094 bytes passes and becomes a line of 4095.
    line += '\n';
    checked.line = std::move(line);
    return checked;
}

QString ServerCommand::codePoint(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}
