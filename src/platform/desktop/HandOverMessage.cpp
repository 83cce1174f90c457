// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/HandOverMessage.h"

#include <QDataStream>
#include <QIODevice>

namespace HandOverMessage {

namespace {

// Turns requests and a token into bytes and back. Both directions use the same field order and pin
// the same stream version, so launchers built with different Qt 6 releases understand each other.
// A bad tag, count or request rejects the whole message, while a bad token is merely dropped.
constexpr quint32 magic = 0x564c4f31;  // "VLO1"

bool isToken(const QString &text) {
    if (text.size() > maxTokenLength)
        return false;
    for (QChar c : text)
        if (c < u' ' || c > u'~')
            return false;
    return true;
}

}  // namespace

QByteArray encode(const Contents &contents) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << qint32(contents.requests.size());
    for (const auto &r : contents.requests)
        out << quint8(r.kind == OpenRequests::Request::Kind::File ? 0 : 1) << r.text;
    out << contents.activationToken;
    return body;
}

std::optional<Contents> decode(const QByteArray &body) {
    if (body.size() > maxSizeBytes)
        return std::nullopt;
    QDataStream message(body);
    message.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    qint32 count = -1;
    message >> tag >> count;
    // Each request takes at least five bytes: a count beyond the body is a lie, not a reason to
    // reserve room for it.
    if (message.status() != QDataStream::Ok || tag != magic || count < 0 || count > body.size() / 5)
        return std::nullopt;
    Contents contents;
    // The count check is only a coarse bound, as it includes the eight header bytes: a 12-byte
    // body claiming two requests passes it (12 / 5 = 2), then fails here when the stream runs out.
    for (qint32 i = 0; i < count; ++i) {
        quint8 kind = 0;
        QString text;
        message >> kind >> text;
        if (message.status() != QDataStream::Ok || kind > 1)
            return std::nullopt;
        contents.requests.append(
            {kind == 0 ? OpenRequests::Request::Kind::File : OpenRequests::Request::Kind::Address,
             text});
    }
    if (!message.atEnd()) {
        QString token;
        message >> token;
        // The requests are already complete, so a damaged token leaves the field empty and does
        // not lose them.
        if (message.status() == QDataStream::Ok && isToken(token))
            contents.activationToken = token;
    }
    return contents;
}

}  // namespace HandOverMessage
