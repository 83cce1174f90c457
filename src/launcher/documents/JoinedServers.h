// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

// The servers joined lately, as the "recentServers" preference of the standard store keeps them
// (whichever store that is at the time), and the Join dialog that joins one of them or a typed
// address and forgets those the player removes.
class JoinedServers : public QObject {
    Q_OBJECT
  public:
    // `join` gets the game address of a server chosen in the dialog.
    JoinedServers(QWidget *window, std::function<void(const QString &address)> join,
                  QObject *parent = nullptr);

    // Newest first, as "host" or "host:port".
    QStringList entries() const;
    // A game address joined: its entry goes first.
    void remember(const QString &address);
    void forget(const QString &entry);
    void openDialog();

  private:
    QPointer<QWidget> window;
    std::function<void(const QString &)> join;
};
