// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ParagraphView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>

namespace {

// A word longer than the line is broken anywhere rather than left to stick out, which the view
// relies on, as it has no horizontal scroll bar.
QTextOption wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each line is laid out on its own: one that begins with a right-to-left word (a name, a
    // folder) still runs left to right, as the whole paragraph does.
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// How a key moves the cursor.
enum class Move {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
    StartOfLine,
    EndOfLine,
    StartOfText,
    EndOfText,
};

// The same movement under two keys: `move` takes the anchor along with the cursor, `select` leaves
// the anchor where it is.
struct MoveKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move how;
};

// The text is a single paragraph, so the block keys and the document keys lead to the same two
// ends. Both handledKey and moveByKey read this table, so a row added here is claimed from the
// window's shortcuts and acted on as well.
const MoveKey moveKeys[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::EndOfLine},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Move::StartOfText},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Move::EndOfText},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::StartOfText},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::EndOfText},
};

// Has to agree with what keyPressEvent acts on: a key claimed here but not handled there would be
// lost to the window's shortcuts for nothing.
bool handledKey(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return true;
    return std::any_of(std::begin(moveKeys), std::end(moveKeys), [event](const MoveKey &k) {
        return event->matches(k.move) || event->matches(k.select);
    });
}

}  // namespace

// The vertical bar counts lines, not pixels, so a single step of 1 is one line of text.
ParagraphView::ParagraphView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
}

ParagraphView::~ParagraphView() = default;

// At least 1, so that a viewport narrower than its two margins still gives a width a line can be
// laid out in.
qreal ParagraphView::textWidth() const {
    return qMax(1, viewport()->width() - 2 * margin);
}

// At least 1, because visibleLines, offsetAt and paintEvent divide by it.
int ParagraphView::lineHeight() const {
    return qMax(1, fontMetrics().lineSpacing());
}

// Counts whole lines only, and at least one. A viewport 100 high with lines of 18 gives (100 - 8)
// / 18 = 5; the 2 pixels left over may show part of a sixth line, which linesRect allows for.
int ParagraphView::visibleLines() const {
    return qMax(1, (viewport()->height() - 2 * margin) / lineHeight());
}

int ParagraphView::firstVisible() const {
    return verticalScrollBar()->value();
}

// Lays out one line from a guessed piece of the text, so that a long text is not shaped whole for
// every line. With a width of 392 and characters averaging 7, the guess is 56 + 16 = 72
// characters; if all 72 fit and more text remains, it tries again with 144. Needs `start` to be
// before the end of the text.
ParagraphView::Line ParagraphView::makeLine(int start) const {
    const qreal width = textWidth();
    const int rest = int(shown.size()) - start;
    // Enough characters for a full line and what decides its break; more when they all fit.
    int take = int(width / qMax(qreal(1), QFontMetricsF(font()).averageCharWidth())) + 16;
    for (;;) {
        take = qMin(take, rest);
        Line line;
        line.start = start;
        line.layout = std::make_unique<QTextLayout>(shown.mid(start, take), font());
        line.layout->setTextOption(wrapping());
        // Keeps the shaped glyphs after endLayout, since the same layout is drawn and asked for
        // cursor positions many times.
        line.layout->setCacheEnabled(true);
        line.layout->beginLayout();
        QTextLine row = line.layout->createLine();
        if (row.isValid())
            row.setLineWidth(width);
        line.layout->endLayout();
        // Never 0, since layoutFrom moves on by this length and would otherwise loop forever. Only
        // one row is created, which is why the rest of the class asks for lineAt(0).
        line.length = row.isValid() ? qMax(1, row.textLength()) : take;
        // A break inside the piece is final, and so is a piece that reaches the end of the text. A
        // row that swallowed the whole piece says nothing yet about where the line breaks.
        if (line.length < take || take == rest)
            return line;
        take *= 2;
    }
}

// The older lines are moved aside first, then the new ones are appended one by one until one would
// start where an older line, moved by `shift`, starts too. Lines before `first` are left alone and
// must still be right for the new text.
int ParagraphView::layoutFrom(int first, int reusableFrom, int shift) {
    std::vector<Line> before;
    before.reserve(lines.size() - size_t(first));
    for (size_t i = size_t(first); i < lines.size(); ++i)
        before.push_back(std::move(lines[i]));
    lines.resize(size_t(first));
    // Lines follow each other without gaps: each starts where the one before it ends, and the
    // first at 0. An empty text gets no lines at all, so callers check for that before indexing.
    int start = first > 0 ? lines.back().start + lines.back().length : 0;
    size_t older = 0;
    while (start < shown.size()) {
        if (start >= reusableFrom) {
            // A line that began past the change begins here again: it and those after it are
            // what they were, moved.
            while (older < before.size() && before[older].start + shift < start)
                ++older;
            // From here to the end both texts are the same, so equal starts mean equal breaks for
            // all that follows. With a shift of 1, an older line at 75 is taken over when a new
            // line is to start at 76. The layouts are moved, not made again.
            if (older < before.size() && before[older].start + shift == start) {
                const int made = int(lines.size());
                for (; older < before.size(); ++older) {
                    before[older].start += shift;
                    lines.push_back(std::move(before[older]));
                }
                return made;
            }
        }
        lines.push_back(makeLine(start));
        start += lines.back().length;
    }
    return int(lines.size());
}

// With the lines cleared there is nothing to reuse, and the limit past the end of the text says
// the same. The width is noted before the scroll range is set, because a scroll bar that comes or
// goes with the new range can change the viewport's width, which resizeEvent compares with it.
void ParagraphView::relayoutAll() {
    lines.clear();
    laidOutWidth = viewport()->width();
    layoutFrom(0, int(shown.size()) + 1, 0);
    updateScrollRange();
    viewport()->update();
}

// The value is the first line in view, so the range ends where the last line is the lowest whole
// one: 12 lines with 5 visible give 0 to 7. A range that shrinks pulls the value back with it.
void ParagraphView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    const int visible = visibleLines();
    bar->setPageStep(visible);
    bar->setRange(0, qMax(0, lineCount() - visible));
}

// Finds the common start (`head`) and common end (`tail`) of the two texts and treats what lies
// between as replaced. From "size 10 mm" to "size 250 mm", head is 5, tail is 4 (the last 0 is
// common too), shift is 1 and the change ends at 7 in the new text.
void ParagraphView::setPlainText(const QString &text) {
    const QString before = std::exchange(shown, text);
    if (before == text)
        return;
    // The part that changed, between what stayed at either end.
    int head = 0;
    const int shorter = int(qMin(before.size(), text.size()));
    while (head < shorter && before[head] == text[head])
        ++head;
    int tail = 0;
    // Bounded by what `head` left over, so that no character counts at both ends: "aa" becoming
    // "aaa" has head 2 and tail 0, an insertion of one character at the end.
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    // A character beyond the basic plane stays whole.
    if (head > 0 && before[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    const int shift = int(text.size() - before.size());
    const int changedEnd = int(text.size()) - tail;
    const int oldCursor = cursor;
    // Taken before the cursor and anchor move, for tellSelection to compare with at the end.
    const int oldStart = selectionStart(), oldEnd = selectionEnd();
    // A position before the change stays, one after it moves with the text after it, one inside
    // it goes to its start.
    auto follow = [&](int p) {
        if (p <= head)
            return p;
        // In the example of 10 becoming 250, the old text's common end starts at 10 - 4 = 6, so a
        // cursor at 6 goes to 7, while one at 5 stays in front of the number.
        return p >= int(before.size()) - tail ? p + shift : head;
    };
    cursor = follow(cursor);
    anchor = follow(anchor);

    if (!isVisible()) {
        // Laid out when shown, at the width it is shown at.
        lines.clear();
        // No viewport has this width, so the lines count as out of date until relayoutAll runs.
        laidOutWidth = -1;
    } else if (laidOutWidth != viewport()->width() || lines.empty()) {
        relayoutAll();
    } else {
        // The line before the change is laid out again too when the change is among the
        // characters after it that its layout looked at to find where it breaks.
        int first = lineOf(head);
        // Each layout holds some text past its own line's end. If the change lies beyond even
        // that, the line before cannot break differently; if it lies within, a shorter word, say,
        // might now fit at that line's end.
        if (first > 0) {
            const Line &before = lines[size_t(first - 1)];
            if (head < before.start + before.layout->text().size())
                --first;
        }
        const int oldCount = lineCount();
        // Copied now, because layoutFrom moves the old lines out of the vector.
        const int firstStart = lines[size_t(first)].start,
                  firstLength = lines[size_t(first)].length;
        // `first` may be the line before the change, but reuse starts only at `changedEnd`, where
        // the two texts are alike again.
        const int made = layoutFrom(first, changedEnd, shift);
        const int replaced = made - first + (oldCount - lineCount());
        // The line before the change is painted again only when it breaks elsewhere now.
        const bool firstSame = first < lineCount() && lines[size_t(first)].start == firstStart &&
                               lines[size_t(first)].length == firstLength &&
                               firstStart + firstLength <= head;
        // When the number of lines is unchanged, those from `made` on keep their rows and their
        // looks, so painting stops there. Otherwise all rows below have moved, and the larger of
        // the two counts also covers rows that are now empty.
        updateLines(firstSame ? first + 1 : first,
                    replaced == made - first ? made : qMax(oldCount, lineCount()));
        if (lineCount() != oldCount)
            updateScrollRange();
    }
    // Sent last, when text, cursor and lines already agree, since a screen reader may ask the view
    // about them in reply.
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, head, before.mid(head, before.size() - tail - head),
                                          text.mid(head, changedEnd - head));
        QAccessible::updateAccessibility(&update);
        tellSelection(oldStart, oldEnd, oldCursor);
    }
}

int ParagraphView::lineOf(int offset) const {
    // The last line starting at or before the offset.
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](int o, const Line &line) { return o < line.start; });
    return after == lines.begin() ? 0 : int(after - lines.begin()) - 1;
}

QRect ParagraphView::linesRect(int from, int to) const {
    const int first = firstVisible();
    from = qMax(from, first);
    // One more than the whole lines, for the one cut off by the bottom edge.
    to = qMin(to, first + visibleLines() + 1);
    if (from >= to)
        return {};
    const int h = lineHeight();
    const QRect rect(0, margin + (from - first) * h, viewport()->width(), (to - from) * h);
    return rect.intersected(viewport()->rect());
}

void ParagraphView::updateLines(int from, int to) {
    const QRect rect = linesRect(from, to);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

bool ParagraphView::event(QEvent *event) {
    switch (event->type()) {
        // Accepting the override makes Qt deliver the key here as a key press, instead of to a
        // shortcut of the window on the same key.
        case QEvent::ShortcutOverride:
            if (handledKey(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        // A text set while the view was hidden has no lines yet; a new font makes every break and
        // layout out of date.
        case QEvent::Show:
        case QEvent::FontChange:
            relayoutAll();
            break;
        default:
            break;
    }
    return QAbstractScrollArea::event(event);
}

// Draws only the lines that meet the event's rectangle, so the narrow updates asked for elsewhere
// stay cheap.
void ParagraphView::paintEvent(QPaintEvent *event) {
    if (laidOutWidth != viewport()->width())
        relayoutAll();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRect clip = event->rect();
    const int h = lineHeight();
    const int first = firstVisible();
    const int start = selectionStart(), end = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    // Turns the top of the rectangle into a row: at 40, with a margin of 4 and lines of 18, rows 0
    // and 1 are skipped.
    for (int i = first + qMax(0, (clip.top() - margin) / h); i < lineCount(); ++i) {
        const int y = margin + (i - first) * h;
        if (y > clip.bottom())
            break;
        const Line &line = lines[size_t(i)];
        QList<QTextLayout::FormatRange> ranges;
        // The selection's share of this line, then given relative to the line's start, since each
        // layout counts from 0.
        const int from = qMax(start, line.start), to = qMin(end, line.start + line.length);
        if (from < to)
            ranges.append({from - line.start, to - from, selected});
        const QPointF at(margin, y);
        line.layout->draw(&painter, at, ranges);
        // A selection going on past a wrapped line's end is marked to the view's edge.
        if (end > line.start + line.length && start < line.start + line.length) {
            const qreal x = margin + line.layout->lineAt(0).naturalTextWidth();
            painter.fillRect(QRectF(x, y, viewport()->width() - x, h), selected.background());
        }
        // Going by lineOf draws the caret once only, at the start of the later line when it stands
        // where two lines meet.
        if (caretOn && hasFocus() && lineOf(cursor) == i)
            line.layout->drawCursor(&painter, at, cursor - line.start);
    }
}

// A change of height alone breaks no line differently and alters only how many fit. While hidden,
// the layout is left for the Show event.
void ParagraphView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    if (laidOutWidth != viewport()->width() && isVisible())
        relayoutAll();
    else
        updateScrollRange();
}

// The deltas are in lines, not pixels, and are not needed: paintEvent reads the scroll bar's value
// again.
void ParagraphView::scrollContentsBy(int, int) {
    viewport()->update();
}

QString ParagraphView::selectedText() const {
    return shown.mid(selectionStart(), selectionEnd() - selectionStart());
}

// Both positions are clamped to the text. The repaint spans the old and new selections together,
// and as the cursor is always one end of its selection, that also wipes the old caret.
void ParagraphView::setSelection(int anchorPosition, int cursorPosition) {
    const int size = int(shown.size());
    anchorPosition = qBound(0, anchorPosition, size);
    cursorPosition = qBound(0, cursorPosition, size);
    const int oldStart = selectionStart(), oldEnd = selectionEnd(), oldCursor = cursor;
    const int changedFrom = lineOf(qMin(oldStart, qMin(anchorPosition, cursorPosition)));
    const int changedTo = lineOf(qMax(oldEnd, qMax(anchorPosition, cursorPosition)));
    anchor = anchorPosition;
    cursor = cursorPosition;
    updateLines(changedFrom, changedTo + 1);
    ensureVisible(cursor);
    restartBlink();
    tellSelection(oldStart, oldEnd, oldCursor);
}

void ParagraphView::selectAll() {
    setSelection(0, int(shown.size()));
}

void ParagraphView::copy() const {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

// Without `extend` the anchor lands on the cursor, which drops the selection.
void ParagraphView::moveCursor(int position, bool extend) {
    setSelection(extend ? anchor : position, position);
}

// Sends one event at most. A cursor moving without a selection changes both ends, so it is told as
// an empty selection; the cursor event is left for a cursor that swaps ends with its anchor, as
// when 5 to 9 stays selected and the cursor goes from 9 to 5.
void ParagraphView::tellSelection(int oldStart, int oldEnd, int oldCursor) {
    if (!QAccessible::isActive())
        return;
    if (oldStart != selectionStart() || oldEnd != selectionEnd()) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionEnd());
        event.setCursorPosition(cursor);
        QAccessible::updateAccessibility(&event);
    } else if (oldCursor != cursor) {
        QAccessibleTextCursorEvent event(this, cursor);
        QAccessible::updateAccessibility(&event);
    }
}

// Empty for the position after the last character, where a cursor can stand but no character is.
// For a line scrolled out of view the rectangle lies above or below the viewport.
QRect ParagraphView::characterRect(int offset) const {
    if (offset < 0 || offset >= shown.size() || lines.empty())
        return {};
    const int i = lineOf(offset);
    const Line &line = lines[size_t(i)];
    const qreal x = line.layout->lineAt(0).cursorToX(offset - line.start);
    return QRect(margin + int(x), margin + (i - firstVisible()) * lineHeight(),
                 fontMetrics().horizontalAdvance(shown.at(offset)), lineHeight());
}

int ParagraphView::offsetAt(QPoint point) const {
    if (lines.empty())
        return 0;
    // Above the margin the row is -1, which plain division would round to 0. A drag past the top
    // thus reaches the line above the first visible one, and setSelection scrolls to it.
    const int row = point.y() < margin ? -1 : (point.y() - margin) / lineHeight();
    const int i = qBound(0, firstVisible() + row, lineCount() - 1);
    const Line &line = lines[size_t(i)];
    const int inLine = line.layout->lineAt(0).xToCursor(point.x() - margin);
    // The layout knows more text than its line shows, so the result is held to the line's own
    // length.
    return line.start + qBound(0, inLine, line.length);
}

void ParagraphView::ensureVisible(int offset) {
    if (lines.empty())
        return;
    const int i = lineOf(offset);
    const int first = firstVisible();
    if (i < first)
        verticalScrollBar()->setValue(i);
    else if (i >= first + visibleLines())
        verticalScrollBar()->setValue(i - visibleLines() + 1);
}

// Steps by grapheme, so a letter with its combining marks is passed as one, or by word. In "cut
// the", the word step from 0 passes the boundary at 3, where a word only ends, and stops at 4;
// from 4 it finds no further start and gives the text's end, 7.
int ParagraphView::nextBoundary(int from, int direction, bool words) const {
    QTextBoundaryFinder finder(words ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme,
                               shown);
    finder.setPosition(from);
    for (;;) {
        const qsizetype at = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (at < 0)
            return direction > 0 ? int(shown.size()) : 0;
        // By words the cursor stops where a word begins.
        if (!words || finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(at);
    }
}

int ParagraphView::lineMove(int from, int by) const {
    if (lines.empty())
        return from;
    const int i = lineOf(from);
    const int target = qBound(0, i + by, lineCount() - 1);
    // The cursor is already on the last or first line it can reach: down goes to the end of the
    // text, up to its start.
    if (target == i)
        return by > 0 ? (i == lineCount() - 1 ? int(shown.size()) : from) : (i == 0 ? 0 : from);
    // The horizontal place is taken from the cursor's present position at each call; no column is
    // remembered between moves.
    const qreal x = lines[size_t(i)].layout->lineAt(0).cursorToX(from - lines[size_t(i)].start);
    const Line &line = lines[size_t(target)];
    int inLine = qBound(0, line.layout->lineAt(0).xToCursor(x), line.length);
    // The end of a wrapped line is where the next begins: stay on this one.
    if (inLine == line.length && target < lineCount() - 1)
        --inLine;
    return line.start + inLine;
}

// True for a key of the table even if the cursor could not move, so that an arrow pressed at the
// text's end does not go on to the window.
bool ParagraphView::moveByKey(QKeyEvent *event) {
    for (const MoveKey &key : moveKeys) {
        const bool extend = event->matches(key.select);
        if (!extend && !event->matches(key.move))
            continue;
        const int line = lineOf(cursor);
        int to = cursor;
        switch (key.how) {
            case Move::NextChar:
                to = nextBoundary(cursor, 1, false);
                break;
            case Move::PreviousChar:
                to = nextBoundary(cursor, -1, false);
                break;
            case Move::NextWord:
                to = nextBoundary(cursor, 1, true);
                break;
            case Move::PreviousWord:
                to = nextBoundary(cursor, -1, true);
                break;
            case Move::NextLine:
                to = lineMove(cursor, 1);
                break;
            case Move::PreviousLine:
                to = lineMove(cursor, -1);
                break;
            case Move::NextPage:
                to = lineMove(cursor, visibleLines());
                break;
            case Move::PreviousPage:
                to = lineMove(cursor, -visibleLines());
                break;
            case Move::StartOfLine:
                to = lines.empty() ? 0 : lines[size_t(line)].start;
                break;
            case Move::EndOfLine:
                to = lines.empty() ? int(shown.size())
                                   : lines[size_t(line)].start + lines[size_t(line)].length;
                // The offset after a wrapped line's last character counts as the next line's
                // start. For a line from 40 to 75 that ends in a space, the cursor goes to 74,
                // before the space, and stays on its line.
                if (line < lineCount() - 1 && to > 0 && shown.at(to - 1).isSpace())
                    --to;
                break;
            case Move::StartOfText:
                to = 0;
                break;
            case Move::EndOfText:
                to = int(shown.size());
                break;
        }
        moveCursor(to, extend);
        return true;
    }
    return false;
}

void ParagraphView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (!moveByKey(event)) {
        // Tab, the window's shortcuts and everything typed go on to the window.
        event->ignore();
        return;
    }
    event->accept();
}

// With Shift the anchor of the earlier selection holds and the click moves its other end.
void ParagraphView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging = true;
    moveCursor(offsetAt(event->position().toPoint()),
               event->modifiers().testFlag(Qt::ShiftModifier));
}

void ParagraphView::mouseMoveEvent(QMouseEvent *event) {
    if (dragging && event->buttons().testFlag(Qt::LeftButton))
        moveCursor(offsetAt(event->position().toPoint()), true);
}

// The release that ends a double click comes here as well, so the word it selected is offered in
// the same way.
void ParagraphView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging = false;
    // What the mouse selected is the desktop's selection, pasted by the middle button.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ParagraphView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int at = offsetAt(event->position().toPoint());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, shown);
    finder.setPosition(at);
    const bool atStart =
        finder.isAtBoundary() && finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
    // On a word's first character the boundary before it would belong to what precedes the word.
    // In "cut the", position 4 is itself the start, while 5 steps back to 4; both end at 7.
    const int start = atStart ? at : int(qMax<qsizetype>(0, finder.toPreviousBoundary()));
    // Looking backwards has moved the finder, so it is set back before looking forwards.
    finder.setPosition(at);
    const qsizetype end = finder.toNextBoundary();
    setSelection(start, end < 0 ? int(shown.size()) : int(end));
    // Small movements before the button is let go would otherwise shrink the word to part of it.
    dragging = false;
}

// The menu and its actions last only for this call; outside it, keyPressEvent serves the same
// keys.
void ParagraphView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &ParagraphView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction *all = menu.addAction(tr("Select All"), this, &ParagraphView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!shown.isEmpty());
    menu.exec(event->globalPos());
}

// Shows the caret at once after a move or on gaining focus, so it is not lost in its dark phase
// while the cursor travels. The flash time covers a full cycle: 1000 ms toggles it every 500. A
// time of 0 or less leaves it on without blinking.
void ParagraphView::restartBlink() {
    const int flash = QApplication::cursorFlashTime();
    caretOn = hasFocus();
    if (caretOn && flash > 0)
        blink.start(flash / 2, this);
    else
        blink.stop();
    const int line = lineOf(cursor);
    updateLines(line, line + 1);
}

void ParagraphView::timerEvent(QTimerEvent *event) {
    // The base class may run timers of its own, which must still reach it.
    if (event->timerId() != blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretOn = !caretOn;
    const int line = lineOf(cursor);
    updateLines(line, line + 1);
}

void ParagraphView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void ParagraphView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    restartBlink();
}
