// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/GameStatusPanel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/launch/GameRun.h"
#include "core/settings/Extras.h"

namespace {

// Shows one watched game's state in a status line, with a stop button while it runs and, after a
// failure, its log's last lines or a note on why there are none. showRunning(), showEnded() and
// showRefused() each build the widgets on first use, set what is visible, then call makeRoom() to
// fit the page and its window to the new content. While a game runs, a one-second timer rewrites
// the line through tick(). The buttons only emit signals; nothing here acts on the game or opens
// the log.
QString product() {
    return QLatin1String(productName);
}

}  // namespace

GameStatusPanel::GameStatusPanel(QWidget *parent) : QWidget(parent) {
    setVisible(false);
}

// Creates the child widgets in one go, so a non-null status stands for all of them. Methods that
// touch the children call this first or are reached only after it has run.
void GameStatusPanel::build() {
    if (status)
        return;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("gameStatusLine"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    row->addWidget(status, 1);
    stop = new QPushButton(tr("Stop Game"), this);
    stop->setObjectName(QStringLiteral("stopGameButton"));
    stop->setAccessibleName(tr("Stop Game"));
    stop->setToolTip(tr("End the game and everything it started"));
    connect(stop, &QPushButton::clicked, this, &GameStatusPanel::stopRequested);
    row->addWidget(stop);
    openLog = new QPushButton(tr("Open Log"), this);
    openLog->setObjectName(QStringLiteral("openGameRunLogButton"));
    openLog->setAccessibleName(tr("Open Log"));
    openLog->setToolTip(tr("Open the game's whole log"));
    connect(openLog, &QPushButton::clicked, this, &GameStatusPanel::openLogRequested);
    row->addWidget(openLog);
    column->addLayout(row);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("gameStatusNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    logLabel = new QLabel(tr("The last lines of its log:"), this);
    column->addWidget(logLabel);
    logView = new QPlainTextEdit(this);
    logView->setObjectName(QStringLiteral("gameLogTail"));
    logView->setReadOnly(true);
    logView->setTabChangesFocus(true);
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setAccessibleName(tr("The last lines of the game's log"));
    logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    logLabel->setBuddy(logView);
    // The last line stays in view when the view is made smaller to fit the screen.
    connect(logView->verticalScrollBar(), &QScrollBar::rangeChanged, logView,
            [this](int, int maximum) { logView->verticalScrollBar()->setValue(maximum); });
    column->addWidget(logView);
    ticker = new QTimer(this);
    ticker->setInterval(1000);
    connect(ticker, &QTimer::timeout, this, &GameStatusPanel::tick);
}

// The accessible name follows the text, so that a screen reader gets the current line too.
void GameStatusPanel::setStatus(const QString &text) {
    status->setText(text);
    status->setAccessibleName(text);
}

// Also clears away what an earlier run left: its note, its log lines and Open Log.
void GameStatusPanel::showRunning(const GameRun *r) {
    build();
    run = r;
    note->hide();
    logLabel->hide();
    logView->hide();
    logView->clear();
    openLog->hide();
    stop->show();
    stop->setEnabled(true);
    // The timer first fires a second after its start, so the line is written once at once.
    tick();
    ticker->start();
    show();
    makeRoom();
}

// The pointer turns null when the run is destroyed; the line then keeps its last text.
void GameStatusPanel::tick() {
    if (run)
        setStatus(
            tr("%1 is running (%2)").arg(product(), GameEnd::duration(run->elapsedMilliseconds())));
}

// Kinds are told apart first, then the special cases within each. Static, so the same sentence can
// be had without a panel.
QString GameStatusPanel::endText(const GameEnd &end) {
    const QString after = GameEnd::duration(end.runMilliseconds);
    switch (end.kind) {
        case GameEnd::Kind::Exited:
            if (end.failedStart())
                return tr("%1 failed to start: it exited with status %2 after %3.")
                    .arg(product())
                    .arg(end.code)
                    .arg(after);
            return tr("%1 exited with status %2 after %3.").arg(product()).arg(end.code).arg(after);
        case GameEnd::Kind::Signalled:
            // Asked before failedStart(), so a game that was stopped is told as stopped however
            // briefly it ran.
            if (end.stopped)
                return tr("%1 was stopped by signal %2 (%3) after %4.")
                    .arg(product())
                    .arg(end.code)
                    .arg(end.signalName(), after);
            if (end.failedStart())
                return tr("%1 failed to start: it was ended by signal %2 (%3) after %4.")
                    .arg(product())
                    .arg(end.code)
                    .arg(end.signalName(), after);
            return tr("%1 was ended by signal %2 (%3) after %4.")
                .arg(product())
                .arg(end.code)
                .arg(end.signalName(), after);
        case GameEnd::Kind::Unknown:
            break;
    }
    return tr("%1 has ended after %2.").arg(product(), after);
}

// Lets go of the run and stops the timer before writing the line, so that no later tick puts the
// running text back over how the game ended.
void GameStatusPanel::showEnded(const GameEnd &end, const QStringList &logLines,
                                const QString &logNote, bool logKept) {
    build();
    run = nullptr;
    ticker->stop();
    stop->hide();
    note->hide();
    setStatus(endText(end));
    const bool failed = end.failed();
    // Without a log of its own, Open Log would show another run's.
    openLog->setVisible(failed && logKept);
    logLabel->setVisible(failed && !logLines.isEmpty());
    logView->setVisible(failed && !logLines.isEmpty());
    logView->setPlainText(logLines.join(u'\n'));
    logView->moveCursor(QTextCursor::End);
    logView->ensureCursorVisible();
    // The note takes the log's place: after a failure either the lines or the note can show, not
    // both, and an empty note stays hidden.
    if (failed && logLines.isEmpty()) {
        note->setText(logNote);
        note->setVisible(!logNote.isEmpty());
    }
    show();
    makeRoom();
}

// Leaves the status line and Stop Game as they are, since the game goes on running; the next
// showRunning() or showEnded() hides the note.
void GameStatusPanel::showRefused() {
    build();
    note->setText(tr("%1 is already running: Stop Game first to start it again.").arg(product()));
    note->show();
    show();
    makeRoom();
}

void GameStatusPanel::makeRoom() {
    // The page keeps the size it was given for the window; what was added must fit in it.
    QWidget *page = parentWidget();
    if (!page || !page->layout())
        return;
    // Before measuring, because the log view's height is part of the minimum read next.
    fitLogView(page);
    // The page's minimum is only ever raised here, so it does not shrink back when the note or the
    // log is hidden.
    const int needed = page->layout()->totalMinimumSize().height();
    if (page->minimumHeight() < needed)
        page->setMinimumHeight(needed);
    // A window that grew past the screen's height before the log was fitted comes back within it.
    QWidget *top = page->window();
    if (top == page || !top->screen())
        return;
    // Measured with the frame, but the same difference comes off the inner height: a frame of 1100
    // on 1040 available gives 60, and the window is made 60 lower.
    const int over = top->frameGeometry().height() - top->screen()->availableGeometry().height();
    if (over > 0)
        top->resize(top->width(), top->height() - over);
}

void GameStatusPanel::fitLogView(QWidget *page) {
    const auto linesHigh = [this](int lines) {
        return logView->fontMetrics().lineSpacing() * lines + 12;
    };
    // Starts from the full height each time, so that a log shortened for an earlier, tighter
    // screen gets its lines back.
    logView->setFixedHeight(linesHigh(visibleLogLines));
    // The window grows by what was added; where that would take it past the screen's height, the
    // log shows fewer lines (it scrolls) so that the buttons under it stay in reach.
    QWidget *top = page->window();
    const QScreen *screen = top->screen();
    if (top == page || !screen || !logView->isVisibleTo(page))
        return;
    // The minimum size read below must already count the height just set.
    relayout(page);
    // What the window holds outside the page, its frame included; the rest of the screen's height
    // is the page's room.
    const int chrome = top->frameGeometry().height() - page->height();
    const int room = screen->availableGeometry().height() - chrome;
    const int over = page->layout()->totalMinimumSize().height() - room;
    if (over > 0) {
        // Whole lines, so that the last one, scrolled to, is not cut.
        const int spacing = logView->fontMetrics().lineSpacing();
        // Rounded up to whole lines: 30 pixels over at a spacing of 18 gives 47 / 18 = 2 fewer, so
        // 4 of 6 lines stay. Much larger overshoots stop at fewestLogLines.
        const int fewer = (over + spacing - 1) / spacing;
        logView->setFixedHeight(linesHigh(qMax(fewestLogLines, visibleLogLines - fewer)));
        relayout(page);
    }
}

// Works from the inside out: the panel's own layout, then its geometry as the page sees it, then
// the page's layout. The page must have a layout, which makeRoom() has checked.
void GameStatusPanel::relayout(QWidget *page) {
    // The sizes the layouts keep are worked out again now, not once the event loop comes round.
    layout()->invalidate();
    updateGeometry();
    page->layout()->invalidate();
}

// Empty until the first show call has built the label.
QString GameStatusPanel::statusText() const {
    return status ? status->text() : QString();
}
