// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Polite spoken notices: a text that assistive technology says without the keyboard focus
// moving, for what changes where the user is not (a count, a scan, a server's end, a failed
// write). Screen readers of this Qt have no announcement call; they do say a notification that
// appears in a status bar, so each window holds a hidden status bar whose notification is shown
// again for every notice.
namespace AccessibleAnnouncement {

// Says text on behalf of source (any widget of the window). Notices of one source given within
// settleMilliseconds replace each other and only the last is said once they stop, so a count
// that changes with every key press is said once typing pauses; notices of different sources
// that fall due together are said as one. Nothing is said when no assistive technology listens
// or text is empty.
void announce(QWidget *source, const QString &text, int settleMilliseconds = 150);

// The texts said in window so far, oldest first (the last 50), for tests and diagnostics.
QStringList spoken(const QWidget *window);

}  // namespace AccessibleAnnouncement
