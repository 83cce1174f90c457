// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiles/ProfileName.h"

namespace ProfileName {

Problem check(const QString &typed, const QStringList &taken) {
    const QString name = normalized(typed);
    if (name.isEmpty())
        return Problem::Empty;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return Problem::ControlCharacter;
    // Characters as the player counts them: an emoji is one, not two halves of a pair.
    if (name.toUcs4().size() > maxLength)
        return Problem::TooLong;
    if (name.compare(defaultName, Qt::CaseInsensitive) == 0)
        return Problem::Reserved;
    for (const QString &other : taken)
        if (name.compare(other, Qt::CaseInsensitive) == 0)
            return Problem::Taken;
    return Problem::None;
}

}  // namespace ProfileName
