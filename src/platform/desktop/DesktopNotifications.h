// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Desktop notifications through the freedesktop notification service on the session bus. A
// notification is sent without waiting for the answer: with no bus, no service, or a service
// that never answers, nothing more happens than a debug line.
namespace DesktopNotifications {

inline constexpr int answerTimeoutMilliseconds = 10000;

// `icon` is an icon name of the desktop's theme or a file's path; empty for none.
void notify(const QString &summary, const QString &body, const QString &icon = QString());

}  // namespace DesktopNotifications
