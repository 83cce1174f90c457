// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ShellQuote.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace ShellQuote {

namespace {

// Non-ASCII characters are quoted too: under another locale their bytes need not read as
// letters.
constexpr std::array<bool, 128> bareAscii = [] {
    std::array<bool, 128> bare{};
    for (char c = 'a'; c <= 'z'; ++c)
        bare[size_t(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c)
        bare[size_t(c)] = true;
    for (char c = '0'; c <= '9'; ++c)
        bare[size_t(c)] = true;
    for (char c : std::string_view("@%+=:,./_-"))
        bare[size_t(c)] = true;
    return bare;
}();

// The size test must come first: a character of 128 or above would index past the table.
bool isBare(QChar c) {
    return c.unicode() < bareAscii.size() && bareAscii[c.unicode()];
}

}  // namespace

// An empty word fails the first test and comes out as '', so it still counts as an argument.
QString quote(const QString &word) {
    // zsh expands a word that begins with '=' into the path of the command it names.
    if (!word.isEmpty() && word.front() != u'=' && std::all_of(word.cbegin(), word.cend(), isBare))
        return word;
    QString out = QStringLiteral("'");
    // Nothing can be escaped inside single quotes, so a quote closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    for (QChar c : word) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    return out + u'\'';
}

// split() gives the same words back from the result.
QString join(const QStringList &words) {
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString &word : words)
        quoted.append(quote(word));
    return quoted.join(u' ');
}

// Adjoining pieces build one word, so a"b c"'d' gives "ab cd". A problem returns no words at all,
// not those read so far.
Split split(const QString &text) {
    Split out;
    QString word;
    // Kept apart from `word` being empty: '' yields an empty word, while a run of blanks yields
    // none.
    bool inWord = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                out.words.append(std::exchange(word, QString()));
            inWord = false;
        } else if (c == u'\'') {
            inWord = true;
            const qsizetype end = text.indexOf(u'\'', i + 1);
            if (end < 0)
                return {{}, Split::Problem::UnclosedSingleQuote, {}};
            word += QStringView(text).mid(i + 1, end - i - 1);
            // Left on the closing quote, which the loop's own ++i steps past.
            i = end;
        } else if (c == u'"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= n)
                    return {{}, Split::Problem::UnclosedDoubleQuote, {}};
                const QChar d = text.at(i);
                if (d == u'"')
                    break;
                // A shell would expand these even inside double quotes; they are refused, not
                // taken literally.
                if (d == u'$' || d == u'`')
                    return {{}, Split::Problem::ShellSyntax, d};
                // Before any other character the backslash itself stays: "a\b" keeps all three.
                if (d == u'\\' && i + 1 < n && QStringView(u"\"\\$`\n").contains(text.at(i + 1))) {
                    // A backslash before a line feed joins the lines.
                    if (text.at(++i) != u'\n')
                        word += text.at(i);
                } else {
                    word += d;
                }
            }
        } else if (c == u'\\') {
            if (i + 1 >= n)
                return {{}, Split::Problem::TrailingBackslash, {}};
            // An escaped line feed vanishes without starting or ending a word.
            if (text.at(++i) != u'\n') {
                inWord = true;
                word += text.at(i);
            }
        } else if (QStringView(u"|&;<>()$`").contains(c) || (c == u'#' && !inWord)) {
            // Inside a word '#' is ordinary: a#b is one word.
            return {{}, Split::Problem::ShellSyntax, c};
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        out.words.append(word);
    return out;
}

}  // namespace ShellQuote
