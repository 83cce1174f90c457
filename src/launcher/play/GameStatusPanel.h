// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/launch/GameEnd.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class GameRun;

// The status line of a watched game on the Main page: "vantamere is running" with the time it
// has run and Stop Game; once it has ended, how it ended, and after a failure the last lines of
// its log with Open Log. Hidden until a watched game starts. It shows; AfterPlay decides.
class GameStatusPanel : public QWidget {
    Q_OBJECT
  public:
    explicit GameStatusPanel(QWidget *parent = nullptr);

    void showRunning(const GameRun *run);
    // `logLines` the log's last lines (shown after a failure), `logNote` why there are none;
    // Open Log only when the run kept a log (`logKept`).
    void showEnded(const GameEnd &end, const QStringList &logLines, const QString &logNote,
                   bool logKept);
    // A start asked for while the game runs was not made.
    void showRefused();

    // The status line as it reads now.
    QString statusText() const;
    // The text of the status line for an ended game.
    static QString endText(const GameEnd &end);

  signals:
    void stopRequested();
    void openLogRequested();

  private:
    static constexpr int visibleLogLines = 6;
    // What the log view keeps where the screen has no room for more.
    static constexpr int fewestLogLines = 2;
    void tick();
    void makeRoom();
    void fitLogView(QWidget *page);
    void relayout(QWidget *page);
    void build();
    void setStatus(const QString &text);

    QPointer<const GameRun> run;
    QLabel *status = nullptr;
    QLabel *note = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *openLog = nullptr;
    QLabel *logLabel = nullptr;
    QPlainTextEdit *logView = nullptr;
    QTimer *ticker = nullptr;
};
