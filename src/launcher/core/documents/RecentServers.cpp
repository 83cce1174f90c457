// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/RecentServers.h"

#include <QUrl>
#include <algorithm>

#include "core/documents/GameAddress.h"

namespace RecentServers {

namespace {

// Checks server entries and keeps the list of them, without state of its own: each list function
// returns a new list. Typed and stored texts pass through entry(), while entryOfAddress() builds
// an entry from a whole address under the same host rule and length limit. Entries are compared as
// texts without regard to case, and address() puts the scheme back in front.
const QString scheme = QStringLiteral("vantamere://");

// The limit of five digits keeps toInt from overflowing. "00080" passes as 80; "0", "65536" and
// "+80" fail.
bool isPort(QStringView text) {
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

// The longest name DNS can resolve: a longer "host" is no server anyone joined.
constexpr qsizetype longestHost = 253;

bool sameEntry(const QString &a, const QString &b) {
    // Host names are not case-sensitive.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> entry(const QString &typed) {
    const QString text = typed.trimmed();
    const std::optional<QString> host = GameAddress::host(scheme + text);
    // The whole text must be the host and a port: the address rule alone would also take what
    // follows a '/' or precedes an '@' as something else.
    if (!host || host->size() > longestHost || !text.startsWith(*host))
        return std::nullopt;
    // For "a.b:80" the host is "a.b" and the rest ":80". "user@host" has already failed, as it
    // does not begin with its host; "a@a" does begin with it and fails below on the rest "@a".
    const QStringView rest = QStringView(text).mid(host->size());
    if (rest.isEmpty())
        return text;
    // The port stays as typed, so "a:80" and "a:080" count as two entries.
    if (rest.startsWith(u':') && isPort(rest.mid(1)))
        return text;
    return std::nullopt;
}

// The order of the tests decides the reason: "::1" must be caught by its colons before the text is
// split at the first one. "host:99999" is a port error because "host" alone is an entry;
// "bad_host:80" is a host error.
Refusal refusal(const QString &typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || entry(text))
        return Refusal::None;
    if (text.startsWith(u'[') || text.count(u':') > 1)
        return Refusal::AddressLiteral;
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0 && entry(text.left(colon)))
        return Refusal::Port;
    return Refusal::Host;
}

std::optional<QString> entryOfAddress(const QString &address) {
    const std::optional<QString> host = GameAddress::host(address);
    if (!host || host->size() > longestHost)
        return std::nullopt;
    // QUrl gives -1 when there is no port or the URL is invalid, as with a port above 65535; the
    // entry is then the host alone.
    const int port = QUrl(address).port();
    return port >= 1 ? *host + u':' + QString::number(port) : *host;
}

QString address(const QString &entry) {
    return scheme + entry;
}

QStringList fromStored(const QVariant &stored) {
    QStringList texts;
    switch (stored.typeId()) {
        case QMetaType::QStringList:
            texts = stored.toStringList();
            break;
        case QMetaType::QVariantList:
            for (const QVariant &item : stored.toList())
                if (item.typeId() == QMetaType::QString)
                    texts.append(item.toString());
            break;
        case QMetaType::QString:
            texts = stored.toString().split(u',');
            break;
        default:
            break;
    }
    QStringList out;
    for (const QString &text : texts) {
        // Counts the entries kept, not those read, so unusable or repeated ones take no place from
        // later ones.
        if (out.size() == capacity)
            break;
        const std::optional<QString> usable = entry(text);
        if (usable && std::none_of(out.cbegin(), out.cend(),
                                   [&](const QString &e) { return sameEntry(e, *usable); }))
            out.append(*usable);
    }
    return out;
}

// The old copy goes before the new one is put in front, so joining again moves a server up, in its
// new spelling, and pushes no other out. A new server in a full list drops the last one.
QStringList withJoined(const QStringList &list, const QString &entry) {
    QStringList out = without(list, entry);
    out.prepend(entry);
    return out.mid(0, capacity);
}

QStringList without(const QStringList &list, const QString &entry) {
    QStringList out;
    for (const QString &e : list)
        if (!sameEntry(e, entry))
            out.append(e);
    return out;
}

}  // namespace RecentServers
