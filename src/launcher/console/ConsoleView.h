// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "core/console/ConsoleLines.h"
#include "core/console/ConsoleSearch.h"
#include "core/console/LineSelection.h"

class QAbstractScrollArea;
class QAccessibleEvent;
class QAction;
class QPainter;

// The server console: the document widget of a scroll area, drawing the server's output lines
// and following the end of the output or holding the text the user scrolled to. It owns its line
// list and never the server; the process side hands it text through appendText/appendLine.
class ConsoleView : public QWidget {
    Q_OBJECT
  public:
    explicit ConsoleView(QWidget *parent = nullptr);
    ~ConsoleView() override;

    // Turns follow mode on and puts a VScroller into the enclosing scroll area. Call once the
    // view sits in its scroll area; calling it again changes nothing more.
    void awakeFromNib();

    // Follow mode: each appended line is scrolled into view while it is on.
    void scrollToEnd(bool follow) { endScroll = follow; }
    bool followsEnd() const { return endScroll; }

    void appendText(const QString &text);
    // The same for UTF-8 whose characters are whole (a server run's textUtf8).
    void appendUtf8(QByteArrayView text);
    void appendLine(const QString &line);
    // Empties the console (the window's Clear button and the context menu call it).
    Q_INVOKABLE void delete_(QObject *sender);
    // Puts the selected lines on the clipboard, or every line held when none is selected, one
    // per text line.
    Q_INVOKABLE void copy(QObject *sender);

    // Line selection (mouse, Shift+arrows), kept on its text as old lines drop.
    const LineSelection &selection() const { return selected; }
    QString selectedText() const;

    // Find results drawn behind the text; `current` (an index into `matches`, or -1) stands out.
    void setHighlights(const QList<ConsoleSearch::Match> &matches, qsizetype current);
    // Scrolls so that `line` is in view, as a press on the scroller above the knob would: this
    // turns following off.
    void showLine(qsizetype line);

    // A short text that assistive technology hears as the console's description: how the server
    // ended, what a find found.
    void setStatus(const QString &status);
    QString status() const { return statusText; }

    QStringList lines() const { return array.lines(); }
    // The lines as one text, as copied and as assistive technology reads it.
    QString text() const { return array.lines().join(u'\n'); }

    // The line the keyboard reads (Up, Down, Ctrl+Home, Ctrl+End move it), or -1 before the
    // first such key: assistive technology has its caret at its start, else at the end.
    qsizetype readingLine() const { return reading; }
    // Says, politely, the lines that came since the last time (the last few of many), or that
    // none came: the console is read on request, so a flood never drowns the screen reader.
    void readNewLines();

    QFont lineFont() const { return font; }
    QColor lineColour() const { return colour; }

    // The scroll area this view is the document of, if it is placed in one.
    QAbstractScrollArea *enclosingScrollView() const;

  signals:
    // Lines were appended (the oldest `dropped` of them going first) or, with `dropped` -1, all
    // were cleared.
    void linesChanged(qsizetype dropped);
    // Ctrl+F or the context menu's Find.
    void findRequested();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Draws one line with its top-left corner at topLeft.
    virtual void drawLine(QPainter &painter, qsizetype index, QPointF topLeft);
    // Whether anyone listens to accessibility notices, and where they go.
    virtual bool accessibilityActive() const;
    virtual void notifyAccessibility(QAccessibleEvent *event);

  private:
    // Resizes, scrolls and schedules the repaint once for everything one call appended.
    void updateAfter(const ConsoleLines::Change &change);
    void setFrameSize(QSize size);
    void scheduleAnnouncement();
    void announceChanges();

    ConsoleLines array;
    QFont font;
    QColor colour;
    qreal ascent = 0;
    bool endScroll = false;

    // The line under a point of the view, clamped to the lines held; -1 when there are none.
    qsizetype lineAt(QPointF pos) const;
    // Selection and find marks behind lines first .. last-1.
    void paintMarks(QPainter &painter, qsizetype first, qsizetype last);
    // The least scroll that shows `line`; follow mode is not touched.
    void scrollLineIntoView(qsizetype line);
    // Extends the selection to `line` (from it, when none) and brings it into view.
    void moveCursor(qsizetype line);
    // Moves the reading line to `line` (clamped), brings it into view and tells assistive
    // technology where its caret now is.
    void moveReadingLine(qsizetype line);

    QAction *copyAction = nullptr;
    QAction *clearAction = nullptr;
    QAction *findAction = nullptr;
    QAction *readNewAction = nullptr;
    qsizetype reading = -1;
    // Lines appended since readNewLines last spoke.
    qsizetype unread = 0;

    LineSelection selected;
    QList<ConsoleSearch::Match> highlights;
    qsizetype currentHighlight = -1;
    QString statusText;

    // Repaints go out at most once per frame, covering everything appended since the last.
    QTimer repaintTimer;
    QRect repaintRect;
    bool repaintWhole = false;

    // Accessibility notices go out at most once per frame, describing all changes since the last.
    QTimer announceTimer;
    QStringList announced;
    qsizetype pendingAppended = 0;
    bool pendingCleared = false;
};

// The console's vertical scroll bar: a press on it switches follow mode on (below the knob, the
// down arrow) or off (above the knob, the up arrow, the knob). Owned by the scroll area.
class VScroller : public QScrollBar {
    Q_OBJECT
  public:
    explicit VScroller(QWidget *parent = nullptr);

    // The part of the bar under pos, as the style lays it out.
    QStyle::SubControl hitPart(QPoint pos) const;
    // Whether a press on this part turns following on.
    static bool followsAfterHit(QStyle::SubControl part);

  protected:
    void mousePressEvent(QMouseEvent *event) override;

  private:
    // The console whose scroll area holds this bar, if any.
    ConsoleView *console() const;
};
