// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ConsoleFindBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "console/ConsoleView.h"

// Searches the console's lines and keeps the matches in found and the chosen one in current, which
// is -1 when there is none. A changed query searches at once and scrolls to its first match, while
// changed lines start a short timer whose refind carries the chosen match over without scrolling.
// The buttons, Return and F3 step through the matches. Each of these paths ends in showResults,
// which passes the matches to the view and updates the label and buttons. No search runs until
// attach has supplied the console.
ConsoleFindBar::ConsoleFindBar(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("F&ind:"), this);
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("consoleFindField"));
    edit->setPlaceholderText(tr("Text in the console"));
    edit->setAccessibleName(tr("Find in the console"));
    edit->setClearButtonEnabled(true);
    // The filter sees keys before the field does, which is how Return and Escape get their meaning
    // here. The buttons get it too, so Escape also closes the bar from them.
    edit->installEventFilter(this);
    label->setBuddy(edit);
    previousButton = new QToolButton(this);
    previousButton->setArrowType(Qt::UpArrow);
    previousButton->setText(tr("Pre&vious"));
    previousButton->setToolTip(tr("Previous match (Shift+F3)"));
    previousButton->setAccessibleName(tr("Previous match"));
    nextButton = new QToolButton(this);
    nextButton->setArrowType(Qt::DownArrow);
    nextButton->setText(tr("Ne&xt"));
    nextButton->setToolTip(tr("Next match (F3)"));
    nextButton->setAccessibleName(tr("Next match"));
    result = new QLabel(this);
    result->setObjectName(QStringLiteral("consoleFindResult"));
    result->setAccessibleName(tr("Find results"));
    // Reserves room for three-digit counts, so the row does not shift as the numbers change within
    // that.
    result->setMinimumWidth(result->fontMetrics().horizontalAdvance(QStringLiteral("000 of 000")));
    closeButton = new QToolButton(this);
    closeButton->setText(tr("Clos&e"));
    closeButton->setToolTip(tr("Close the find bar (Escape)"));
    closeButton->setAccessibleName(tr("Close the find bar"));
    previousButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    nextButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    previousButton->setObjectName(QStringLiteral("consoleFindPrevious"));
    nextButton->setObjectName(QStringLiteral("consoleFindNext"));
    closeButton->setObjectName(QStringLiteral("consoleFindClose"));
    for (QToolButton *button : {previousButton, nextButton, closeButton}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
    }
    layout->addWidget(label);
    layout->addWidget(edit, 1);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(result);
    layout->addWidget(closeButton);

    connect(edit, &QLineEdit::textChanged, this, &ConsoleFindBar::queryChanged);
    connect(previousButton, &QToolButton::clicked, this, &ConsoleFindBar::previous);
    connect(nextButton, &QToolButton::clicked, this, &ConsoleFindBar::next);
    connect(closeButton, &QToolButton::clicked, this, &ConsoleFindBar::close);

    // A flood changes the lines many times a frame; finding again once a frame is enough.
    refindTimer.setSingleShot(true);
    refindTimer.setInterval(16);
    connect(&refindTimer, &QTimer::timeout, this, &ConsoleFindBar::refind);
    hide();
}

// The view must not be null and must already hold its find action, as the loop below looks only at
// the actions present now. Each call adds connections and shortcuts, so one call per bar is
// enough.
void ConsoleFindBar::attach(ConsoleView *view, QWidget *scope) {
    console = view;
    connect(console, &ConsoleView::findRequested, this, &ConsoleFindBar::open);
    connect(console, &ConsoleView::linesChanged, this, [this](qsizetype dropped) {
        if (query().isEmpty())
            return;
        // A negative count means the lines were cleared. Other counts add up until the next
        // search: 3 lines and then 5 move the match up by 8.
        if (dropped < 0)
            clearedSince = true;
        else
            droppedSince += dropped;
        // A running timer is left alone; restarting it at each change would put the search off for
        // as long as output keeps coming.
        if (!refindTimer.isActive())
            refindTimer.start();
    });
    // Ctrl+F anywhere on the page, not only in the console.
    for (QAction *action : console->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Find)) {
            // This context reaches the children of a widget that holds the action, so the action
            // must also be added to the scope to work across the page.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            scope->addAction(action);
        }
    nextKey = new QShortcut(QKeySequence(Qt::Key_F3), scope, this, &ConsoleFindBar::next,
                            Qt::WidgetWithChildrenShortcut);
    previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), scope, this,
                                &ConsoleFindBar::previous, Qt::WidgetWithChildrenShortcut);
    // F3 and Shift+F3 stay off until open, and close turns them off again.
    nextKey->setEnabled(false);
    previousKey->setEnabled(false);
}

QString ConsoleFindBar::query() const {
    return edit->text();
}

void ConsoleFindBar::open() {
    show();
    // Both shortcuts are made together in attach, so testing one covers the other.
    if (nextKey) {
        nextKey->setEnabled(true);
        previousKey->setEnabled(true);
    }
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
    // The query survives a close, and selecting its text emits no textChanged, so the search has
    // to be started here.
    if (!query().isEmpty())
        queryChanged();
}

void ConsoleFindBar::close() {
    hide();
    if (nextKey) {
        nextKey->setEnabled(false);
        previousKey->setEnabled(false);
    }
    refindTimer.stop();
    found.clear();
    current = -1;
    if (console) {
        // An empty list with -1 takes the marks off the view, and the focus returns to the
        // console.
        console->setHighlights({}, -1);
        console->setFocus(Qt::OtherFocusReason);
    }
}

void ConsoleFindBar::next() {
    step(1);
}

void ConsoleFindBar::previous() {
    step(-1);
}

void ConsoleFindBar::queryChanged() {
    if (!console)
        return;
    // The search below reads the lines as they are now. Drops counted earlier are already
    // reflected in them, and keeping the count would shift the new match a second time at the next
    // refind.
    refindTimer.stop();
    droppedSince = 0;
    clearedSince = false;
    found = ConsoleSearch::find(console->lines(), query());
    current = found.isEmpty() ? -1 : 0;
    if (current >= 0)
        console->showLine(found.at(current).line);
    showResults();
}

void ConsoleFindBar::refind() {
    if (!console)
        return;
    // Where the current match now stands, its lines having moved up by the dropped ones.
    ConsoleSearch::Match was{0, 0, 0};
    // After a clear the old position means nothing, so the choice falls back to the first match.
    const bool had = current >= 0 && !clearedSince;
    if (had) {
        was = found.at(current);
        was.line -= droppedSince;
    }
    droppedSince = 0;
    clearedSince = false;
    found = ConsoleSearch::find(console->lines(), query());
    current = had ? ConsoleSearch::firstFrom(found, qMax(was.line, qsizetype(0)),
                                             was.line < 0 ? 0 : was.start)
                  : (found.isEmpty() ? -1 : 0);
    // No scroll: the view stays where the user left it while output arrives.
    showResults();
}

void ConsoleFindBar::step(int by) {
    if (!isVisible() || found.isEmpty())
        return;
    // While a refind waits, found still has line numbers from before the latest changes, so it is
    // renewed before the step.
    if (refindTimer.isActive()) {
        refindTimer.stop();
        refind();
    }
    const qsizetype n = found.size();
    current = ((current < 0 ? 0 : current + by) % n + n) % n;
    console->showLine(found.at(current).line);
    showResults();
}

QString ConsoleFindBar::resultText() const {
    if (query().isEmpty())
        return {};
    if (found.isEmpty())
        return tr("No matches");
    // The index counts from 0, so index 2 among 12 matches reads as 3 of 12.
    return tr("%1 of %2").arg(current + 1).arg(found.size());
}

void ConsoleFindBar::showResults() {
    const QString text = resultText();
    if (console)
        console->setHighlights(found, current);
    // An unchanged result leaves the label and the field's description untouched.
    if (result->text() != text) {
        result->setText(text);
        // The field has the focus, so the result is heard as its description.
        edit->setAccessibleDescription(text);
    }
    // A single match leaves the buttons nothing to move to, but Return and F3 still call step,
    // which shows its line again.
    previousButton->setEnabled(found.size() > 1);
    nextButton->setEnabled(found.size() > 1);
}

// Returning true ends the key's handling here, so neither the field nor a button acts on it as
// well.
bool ConsoleFindBar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Only the field steps on Return, backwards with Shift; on a button the key passes through
        // to the button itself.
        if (watched == edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            step(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
