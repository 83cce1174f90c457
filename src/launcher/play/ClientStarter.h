// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class AfterPlay;
class Alerts;
class ClientLaunch;
class QWidget;
struct GameStart;

// A client's start as the window tells of it: refused while a watched game runs, a "Run through"
// command that cannot run named in an alert rather than taken for a missing game, After Play
// asked whether to watch it, and a start that fails alerted. A client started unwatched while no
// server runs ends the launcher: no start is made after it, and `endLauncher` is called.
class ClientStarter {
  public:
    enum class Outcome { NotStarted, Watched, Started };

    ClientStarter(ClientLaunch &clients, AfterPlay &afterPlay, std::shared_ptr<Alerts> alerts,
                  QWidget *window, std::function<void()> endLauncher);

    Outcome start(const GameStart &start, bool serverRuns);

  private:
    void alert(const QString &message);

    ClientLaunch &clients;
    AfterPlay &afterPlay;
    std::shared_ptr<Alerts> alerts;
    QPointer<QWidget> window;
    std::function<void()> endLauncher;
};
