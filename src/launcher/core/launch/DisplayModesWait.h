// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class DisplayList;

// Play requests made before the display modes are known wait for them, so that the game gets
// the size the pop-up shows, never one it has not offered yet; nothing blocks meanwhile.
class DisplayModesWait : public QObject {
    Q_OBJECT
  public:
    using Request = std::optional<QString>;

    explicit DisplayModesWait(QObject *parent = nullptr);

    // Asks `displays` without waiting. Once they answer: `known`, then `play` for each request
    // that waited, in the order asked, as they would have been made had the answer come first.
    void start(DisplayList &displays);
    bool isWaiting() const { return waiting; }
    // Keeps `request` until the modes are known; false when they are and it can be made now.
    bool defer(const Request &request);

  signals:
    void known();
    void play(const DisplayModesWait::Request &request);
    // A request waits (a busy cursor, say) until `known`.
    void deferred();

  private:
    bool waiting = false;
    QList<Request> requests;
};
