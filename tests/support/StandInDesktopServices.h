// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

// Stand-ins for the desktop's services on a private session bus, for tests: a notification
// service and a tray host (StatusNotifierWatcher). Each runs as a process of its own (the test
// executable started again with --stand-in), so that the launcher under test talks to it over
// the bus as it would to the desktop's, and prints each call it gets as one line on standard
// output: "Notify<TAB>app<TAB>summary<TAB>body", "RegisterStatusNotifierItem<TAB>service".

// A session bus of the test's own (dbus-daemon), made the process's session bus; before any
// use of Qt's session bus connection, which keeps the first address it sees.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    bool isValid() const { return !address.isEmpty(); }
    QString busAddress() const { return address; }

  private:
    QProcess daemon;
    QString address;
};

// One stand-in service. `kind`: "notifications", "silent-notifications" (takes each call and
// never answers), or "tray-watcher".
class StandInService {
  public:
    explicit StandInService(const QString &kind);
    ~StandInService();
    // Once it owns its name on the bus.
    bool isReady() const { return ready; }
    qint64 processId() const { return process.processId(); }
    // The calls received so far, one line each.
    QStringList calls();
    // Waits up to `milliseconds` for a call starting with `prefix`; the whole line or none.
    std::optional<QString> waitForCall(const QString &prefix, int milliseconds = 10000);
    void stop();

  private:
    QProcess process;
    QByteArray pending;
    QStringList received;
    bool ready = false;
};

// For the test's main: runs the stand-in when the executable was started with --stand-in KIND,
// and gives its exit code; none otherwise.
std::optional<int> runStandInIfAsked(int argc, char **argv);
