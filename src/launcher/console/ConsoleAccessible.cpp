// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ConsoleAccessible.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QScrollBar>

#include "console/ConsoleView.h"
#include "core/console/ConsoleGeometry.h"

namespace {

// Qt asks the installed factories in turn, so null for any other object lets it try the next one.
QAccessibleInterface *consoleFactory(const QString &, QObject *object) {
    if (auto *view = qobject_cast<ConsoleView *>(object))
        return new ConsoleAccessible(view);
    return nullptr;
}

}  // namespace

ConsoleAccessible::ConsoleAccessible(ConsoleView *view)
    : QAccessibleWidget(view, QAccessible::Terminal) {}

void ConsoleAccessible::install() {
    // The initialiser of a function's static runs once, on the first call, so later calls add no
    // second factory.
    static const bool installed = [] {
        QAccessible::installFactory(consoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ConsoleView *ConsoleAccessible::view() const {
    return static_cast<ConsoleView *>(widget());
}

// The value is the console's whole text. The status stands in for the description only when there
// is one; otherwise, as for the other kinds of text, the base class answers.
QString ConsoleAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return view()->text();
    if (t == QAccessible::Description && !view()->status().isEmpty())
        return view()->status();
    return QAccessibleWidget::text(t);
}

QAccessible::State ConsoleAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

// The class has two bases at different addresses, and the caller gets a bare void pointer, so the
// cast must pick the text interface part before the type is lost.
void *ConsoleAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// There is at most one selection, so an index other than 0 gets the empty range 0 to 0. With lines
// "ab", "cde" and "f" and the second one selected, the start is 3, and a selected text of 3
// characters puts the end at 6.
void ConsoleAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    const LineSelection &selected = view()->selection();
    if (selectionIndex != 0 || selected.isEmpty())
        return;
    const QStringList lines = view()->lines();
    int start = 0;
    for (qsizetype i = 0; i < selected.first(); ++i)
        start += int(lines.at(i).size()) + 1;
    *startOffset = start;
    *endOffset = start + int(view()->selectedText().size());
}

int ConsoleAccessible::selectionCount() const {
    return view()->selection().isEmpty() ? 0 : 1;
}

int ConsoleAccessible::lineStart(const QStringList &lines, qsizetype line) {
    int start = 0;
    for (qsizetype i = 0; i < line && i < lines.size(); ++i)
        start += int(lines.at(i).size()) + 1;
    return start;
}

int ConsoleAccessible::cursorPosition() const {
    // On the line the keyboard reads; before any reading key, at the end, where output arrives.
    const qsizetype line = view()->readingLine();
    // The reading line may be negative or lie beyond the lines now held; both count as no reading
    // line.
    if (line >= 0 && line < view()->lines().size())
        return lineStart(view()->lines(), line);
    return characterCount();
}

// Offsets out of range are clamped, not refused. The end is bounded below by the clamped start, so
// a reversed range such as 5 to 2 gives an empty string.
QString ConsoleAccessible::text(int startOffset, int endOffset) const {
    const QString all = view()->text();
    startOffset = qBound(0, startOffset, int(all.size()));
    endOffset = qBound(startOffset, endOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int ConsoleAccessible::characterCount() const {
    return int(view()->text().size());
}

void ConsoleAccessible::locate(int offset, qsizetype *line, int *column) const {
    const QStringList lines = view()->lines();
    *line = 0;
    *column = 0;
    int start = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int end = start + int(lines.at(i).size());
        if (offset <= end || i + 1 == lines.size()) {
            *line = i;
            *column = qBound(0, offset - start, int(lines.at(i).size()));
            return;
        }
        start = end + 1;  // the line feed between lines
    }
}

QRect ConsoleAccessible::characterRect(int offset) const {
    const QStringList lines = view()->lines();
    if (offset < 0 || offset >= characterCount())
        return {};
    qsizetype line = 0;
    int column = 0;
    locate(offset, &line, &column);
    const QString &s = lines.at(line);
    const QFontMetricsF metrics(view()->lineFont());
    // The text before the column is measured as one string, so kerning between its characters
    // counts.
    const qreal x = ConsoleGeometry::leftInset + metrics.horizontalAdvance(s.left(column));
    // A line feed has no glyph to measure, so its rectangle has no width and stands just after the
    // line's last character.
    const qreal width = column < s.size() ? metrics.horizontalAdvance(s.at(column)) : 0.0;
    const QRectF local(x, ConsoleGeometry::lineRect(line).y, width, ConsoleGeometry::lineHeight);
    return QRect(view()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

int ConsoleAccessible::offsetAtPoint(const QPoint &point) const {
    const QPoint local = view()->mapFromGlobal(point);
    const QStringList lines = view()->lines();
    if (!view()->rect().contains(local) || lines.isEmpty())
        return -1;
    const qsizetype line =
        qMin(qsizetype(local.y() / ConsoleGeometry::lineHeight), lines.size() - 1);
    int start = 0;
    for (qsizetype i = 0; i < line; ++i)
        start += int(lines.at(i).size()) + 1;
    const QString &s = lines.at(line);
    const QFontMetricsF metrics(view()->lineFont());
    qreal x = ConsoleGeometry::leftInset;
    // The first character whose right edge lies beyond the point is the hit. A point in the left
    // inset therefore finds column 0, while one right of the text, or on an empty line, finds
    // nothing and gives -1.
    for (int column = 0; column < s.size(); ++column) {
        x += metrics.horizontalAdvance(s.at(column));
        if (local.x() < x)
            return start + column;
    }
    return -1;
}

// Only the line holding the start is brought into view; the end of the range is ignored.
void ConsoleAccessible::scrollToSubstring(int startIndex, int) {
    QAbstractScrollArea *area = view()->enclosingScrollView();
    if (!area)
        return;
    qsizetype line = 0;
    int column = 0;
    locate(startIndex, &line, &column);
    const ConsoleGeometry::Rect r = ConsoleGeometry::lineRect(line);
    QScrollBar *bar = area->verticalScrollBar();
    const int top = int(r.y);
    // A line already wholly in view causes no movement. With the bar at 100 and a viewport 200
    // high, a line from 290 to 306 passes the edge at 300, so the bar is asked to go to 290.
    if (top < bar->value() || top + int(r.height) > bar->value() + area->viewport()->height())
        bar->setValue(top);
}

QString ConsoleAccessible::attributes(int, int *startOffset, int *endOffset) const {
    // One run of plain text: the console has a single font and colour.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
