// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl-C, kill) into a signal on the main thread, so
// that the launcher can end the way closing its window ends it. The handler only writes to a
// pipe; a second signal of the same kind ends the process at once. One per process; the
// previous handlers come back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

  signals:
    void received(int signalNumber);

  private:
    void drain();

    QSocketNotifier *notifier = nullptr;
};
