// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/GameAddress.h"

namespace GameAddress {

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHostCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-';
}

// A scheme as addresses write it: a letter, then letters, digits, '+', '-' or '.'.
bool isScheme(QStringView text) {
    if (text.isEmpty() || !isAsciiLetter(text.front()))
        return false;
    for (QChar c : text)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return false;
    return true;
}

}  // namespace

std::optional<QString> host(const QString &address) {
    // Read from the text itself: a URL parser would lower-case the host, convert international
    // names to their ASCII form (so a non-ASCII name could pass as letters), and refuse hosts and
    // ports the game takes, such as "a..b" or a port above 65535.
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0 || !isScheme(QStringView(address).left(colon)) ||
        address.mid(colon + 1, 2) != QLatin1String("//"))
        return std::nullopt;
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < address.size() && address.at(end) != u'/' && address.at(end) != u'?' &&
           address.at(end) != u'#')
        ++end;
    QStringView authority = QStringView(address).mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    // The port is not used, whatever it holds. A bracketed address literal keeps its colons
    // inside; its brackets fail the character rule below.
    const qsizetype portColon = authority.startsWith(u'[') ? -1 : authority.indexOf(u':');
    const QStringView name = portColon >= 0 ? authority.left(portColon) : authority;
    if (name.isEmpty())
        return std::nullopt;
    for (QChar c : name)
        if (!isHostCharacter(c))
            return std::nullopt;
    return name.toString();
}

std::optional<QString> playRequest(const QString &address) {
    const std::optional<QString> name = host(address);
    if (!name)
        return std::nullopt;
    return QStringLiteral("-xconnect ") + *name;
}

}  // namespace GameAddress
