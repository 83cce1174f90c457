// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

#include "core/console/ConsoleSearch.h"

class QLabel;
class QLineEdit;
class QShortcut;
class QToolButton;
class ConsoleView;

// The find bar over the console's lines: finds as the user types, ignoring case; F3, Return and
// the arrow buttons go to the next match, Shift+F3 and Shift+Return to the previous one; the
// view is scrolled to the current match (which turns following off); Escape closes the bar and
// leaves following as it is. It marks the matches in the console and keeps them on their text as
// output arrives.
class ConsoleFindBar : public QWidget {
    Q_OBJECT
  public:
    explicit ConsoleFindBar(QWidget *parent = nullptr);

    // The console to search; its Find (Ctrl+F, context menu) opens this bar. `scope` is the
    // widget within which F3 and Ctrl+F reach the bar (the page).
    void attach(ConsoleView *console, QWidget *scope);

    void open();
    void close();
    void next();
    void previous();

    QString query() const;
    // "3 of 17", "No matches", or empty while nothing is sought.
    QString resultText() const;
    QList<ConsoleSearch::Match> matches() const { return found; }
    qsizetype currentIndex() const { return current; }

    QLineEdit *field() const { return edit; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void queryChanged();
    // The lines changed: find again, keeping the current match on its text.
    void refind();
    void step(int by);
    void showResults();

    ConsoleView *console = nullptr;
    QLineEdit *edit = nullptr;
    QToolButton *previousButton = nullptr;
    QToolButton *nextButton = nullptr;
    QToolButton *closeButton = nullptr;
    QLabel *result = nullptr;
    QShortcut *nextKey = nullptr;
    QShortcut *previousKey = nullptr;

    QList<ConsoleSearch::Match> found;
    qsizetype current = -1;
    // Lines dropped since the last look, so that the current match is found on its text again.
    qsizetype droppedSince = 0;
    bool clearedSince = false;
    QTimer refindTimer;
};
