// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ShellQuote.h"

#include <algorithm>

namespace ShellQuote {

namespace {

// Non-ASCII characters are quoted too: under another locale their bytes need not read as
// letters.
bool isBare(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"@%+=:,./_-").contains(c);
}

}  // namespace

QString quote(const QString &word) {
    // zsh expands a word that begins with '=' into the path of the command it names.
    if (!word.isEmpty() && word.front() != u'=' && std::all_of(word.cbegin(), word.cend(), isBare))
        return word;
    QString out = QStringLiteral("'");
    for (QChar c : word) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    return out + u'\'';
}

QString join(const QStringList &words) {
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString &word : words)
        quoted.append(quote(word));
    return quoted.join(u' ');
}

}  // namespace ShellQuote
