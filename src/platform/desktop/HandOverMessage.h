// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/desktop/OpenRequests.h"

// The body a later launcher hands the running one: its requests, then the desktop's activation
// token it was started with. A body without the token (as older launchers send it) reads as
// one with none, and anything after the token is left unread, so either side may be older.
namespace HandOverMessage {

struct Contents {
    QList<OpenRequests::Request> requests;
    // XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID of the later launcher; "" when it had none.
    QString activationToken;
    bool operator==(const Contents &) const = default;
};

// Bodies above this are refused unread: more than any desktop hands over at once.
constexpr qint64 maxSizeBytes = 4 * 1024 * 1024;
// A token is plain printable ASCII of at most this many characters; any other reads as none.
constexpr qsizetype maxTokenLength = 1024;

QByteArray encode(const Contents &contents);
// None when the body is not a message of ours, or breaks a limit.
std::optional<Contents> decode(const QByteArray &body);

}  // namespace HandOverMessage
