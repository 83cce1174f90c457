// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/PreferredLanguages.h"

#include <QRegularExpression>

namespace PreferredLanguages {

QStringList fromEnvironment(const QProcessEnvironment &environment) {
    QStringList names;
    const QString list = environment.value(QStringLiteral("LANGUAGE"));
    if (!list.isEmpty())
        names = list.split(u':', Qt::SkipEmptyParts);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        if (!value.isEmpty()) {
            // Only the first variable with a value counts; it ranks after all of LANGUAGE.
            names.append(value);
            break;
        }
    }

    // Anchored over the whole name: "$" alone would let a trailing line break through.
    static const QRegularExpression language(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}(_[A-Za-z0-9]{2,8})?")));
    QStringList out;
    const auto add = [&out](const QString &name) {
        if (!out.contains(name))
            out.append(name);
    };
    for (QString name : names) {
        // Cuts the modifier, then the codeset: "de_DE.UTF-8@euro" becomes "de_DE".
        name = name.section(u'@', 0, 0).section(u'.', 0, 0);
        name.replace(u'-', u'_');
        const qsizetype cut = name.indexOf(u'_');
        // Evens out the case, so that differently written names match as duplicates and as folder
        // names: "PT-br" is "PT_br" by now and becomes "pt_BR".
        name = cut < 0 ? name.toLower() : name.left(cut).toLower() + name.mid(cut).toUpper();
        // "C" has become "c" here and fails for having fewer than two letters.
        if (!language.match(name).hasMatch())
            continue;
        add(name);
        // For a name without a country this is the same name again, which add() drops.
        // LANGUAGE=de_DE:fr gives de_DE, de, fr.
        add(name.section(u'_', 0, 0));
    }
    return out;
}

}  // namespace PreferredLanguages
