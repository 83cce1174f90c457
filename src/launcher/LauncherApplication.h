// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

#include "Launcher.h"

class OpenRequests;
class TerminationSignals;
class Translations;

// The launcher process from its entry to its end: hands documents to a launcher that already
// runs, or builds the window and controller, runs the start-up sequence, delivers documents once
// launching has finished, and ends on the last window closed or a termination signal. Owns the
// controller and the process's request channel.
class LauncherApplication : public QObject {
    Q_OBJECT
  public:
    explicit LauncherApplication(LauncherServices services = {}, QObject *parent = nullptr);
    ~LauncherApplication() override;

    // Runs the launcher with the process's arguments (the program name first, Qt's own options
    // taken out) and gives the exit code: 2 for an unknown option. Needs a QApplication.
    int exec(const QStringList &arguments);

    // The controller, once exec has built it.
    Launcher *launcher() const { return controller.get(); }

  signals:
    // Launching has finished: the missing game folder check ran and queued documents went out.
    void launched();

  private:
    void finishLaunching();
    // --profile and --play, once the pages are filled and launching has finished.
    void chooseProfile();
    void playAtOnce();

    QStringList arguments;
    std::optional<QString> profile;
    bool play = false;

    LauncherServices services;
    std::unique_ptr<Translations> translations;
    std::unique_ptr<OpenRequests> requests;
    std::unique_ptr<TerminationSignals> terminationSignals;
    std::unique_ptr<Launcher> controller;
};
