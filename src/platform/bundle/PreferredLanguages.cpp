// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/PreferredLanguages.h"

#include <algorithm>

namespace PreferredLanguages {

namespace {

// Turns the locale variables into names fit for language folders: each is cut down, put into one
// spelling, checked, and added with its bare language behind it. Letters and digits are ASCII
// only, which keeps slashes and dots out of the names.
bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLetterOrDigit(QChar c) {
    return isLetter(c) || (c >= u'0' && c <= u'9');
}

// Two or three letters, then "_" and two to eight letters or digits if anything: the whole name.
bool isLanguageName(QStringView name) {
    const qsizetype cut = name.indexOf(u'_');
    const QStringView language = cut < 0 ? name : name.left(cut);
    if (language.size() < 2 || language.size() > 3 ||
        !std::all_of(language.begin(), language.end(), isLetter))
        return false;
    if (cut < 0)
        return true;
    // A second "_" fails the check, so "zh_Hant_TW" is skipped whole, its "zh" included.
    const QStringView region = name.mid(cut + 1);
    return region.size() >= 2 && region.size() <= 8 &&
           std::all_of(region.begin(), region.end(), isLetterOrDigit);
}

}  // namespace

QStringList fromEnvironment(const QProcessEnvironment &environment) {
    QStringList names;
    const QString list = environment.value(QStringLiteral("LANGUAGE"));
    if (!list.isEmpty())
        names = list.split(u':', Qt::SkipEmptyParts);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        // A variable set to nothing counts as unset, and the next is tried.
        if (!value.isEmpty()) {
            names.append(value);
            break;
        }
    }

    QStringList out;
    const auto add = [&out](const QString &name) {
        if (!out.contains(name))
            out.append(name);
    };
    for (QString name : names) {
        name = name.section(u'@', 0, 0).section(u'.', 0, 0);
        name.replace(u'-', u'_');
        const qsizetype cut = name.indexOf(u'_');
        // "pt-br.UTF-8" has become "pt_br" by now and turns into "pt_BR"; "C" becomes "c" and is
        // too short to pass.
        name = cut < 0 ? name.toLower() : name.left(cut).toLower() + name.mid(cut).toUpper();
        if (!isLanguageName(name))
            continue;
        add(name);
        // "de_DE:fr" gives de_DE, de, fr; for a bare "fr" this adds nothing new.
        add(name.section(u'_', 0, 0));
    }
    return out;
}

}  // namespace PreferredLanguages
