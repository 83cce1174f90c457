#include "core/documents/GameAddress.h"

#include <QUrl>

namespace GameAddress {

namespace {

bool isHostCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'-';
}

}  // namespace

std::optional<QString> host(const QString &address) {
    if (!QUrl(address, QUrl::StrictMode).isValid())
        return std::nullopt;
    // QUrl would hand back the host lower-cased and converted to its ASCII form, so a non-ASCII
    // name could pass as letters: read the authority from the text itself.
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0 || address.mid(colon + 1, 2) != QLatin1String("//"))
        return std::nullopt;
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < address.size() && address.at(end) != u'/' && address.at(end) != u'?' &&
           address.at(end) != u'#')
        ++end;
    QString authority = address.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    // A bracketed address literal keeps its colons inside; its brackets fail the check below.
    const qsizetype portColon = authority.startsWith(u'[') ? -1 : authority.indexOf(u':');
    const QString name = portColon >= 0 ? authority.left(portColon) : authority;
    if (name.isEmpty())
        return std::nullopt;
    for (QChar c : name)
        if (!isHostCharacter(c))
            return std::nullopt;
    return name;
}

}  // namespace GameAddress
