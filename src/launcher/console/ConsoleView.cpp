// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/ConsoleView.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionSlider>

#include "console/ConsoleAccessible.h"
#include "core/console/ConsoleGeometry.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/AccessibleRole.h"

namespace geo = ConsoleGeometry;

namespace {

QRect toWidgetRect(const geo::Rect &r) {
    return QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
}

// About one frame: repaints and accessibility notices go out at most this often, however many
// chunks arrive in between.
constexpr int frameIntervalMilliseconds = 16;
// How many of the new lines are said on request; the rest are only counted.
constexpr qsizetype newLinesSaid = 5;

}  // namespace

ConsoleView::ConsoleView(QWidget *parent)
    : QWidget(parent),
      font(QFontDatabase::systemFont(QFontDatabase::GeneralFont)),
      colour(QColor::fromRgbF(0.2f, 0.8f, 0.2f, 1.0f)) {
    font.setPixelSize(geo::fontPixelSize);
    ascent = QFontMetricsF(font).ascent();

    // Contents are anchored top left and lines only ever change where the code says, so growth
    // repaints just the new strip.
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::StrongFocus);
    resize(0, 0);

    copyAction = new QAction(tr("&Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, [this] { copy(this); });
    clearAction = new QAction(tr("C&lear"), this);
    clearAction->setShortcut(QKeySequence::Delete);
    clearAction->setShortcutContext(Qt::WidgetShortcut);
    connect(clearAction, &QAction::triggered, this, [this] { delete_(this); });
    findAction = new QAction(tr("&Find…"), this);
    findAction->setShortcut(QKeySequence::Find);
    findAction->setShortcutContext(Qt::WidgetShortcut);
    connect(findAction, &QAction::triggered, this, &ConsoleView::findRequested);
    // Works wherever the focus is on the page (the command field too) while the console shows.
    readNewAction = new QAction(tr("&Read New Lines"), this);
    readNewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    readNewAction->setShortcutContext(Qt::WindowShortcut);
    connect(readNewAction, &QAction::triggered, this, &ConsoleView::readNewLines);
    addAction(copyAction);
    addAction(clearAction);
    addAction(findAction);
    addAction(readNewAction);

    // A flooding server hands over many chunks per frame; painting each would starve the reads.
    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(frameIntervalMilliseconds);
    connect(&repaintTimer, &QTimer::timeout, this, [this] {
        if (repaintWhole)
            update();
        else
            update(repaintRect);
        repaintWhole = false;
        repaintRect = QRect();
    });

    ConsoleAccessible::install();
    announceTimer.setSingleShot(true);
    announceTimer.setInterval(frameIntervalMilliseconds);
    connect(&announceTimer, &QTimer::timeout, this, &ConsoleView::announceChanges);
}

ConsoleView::~ConsoleView() = default;

QAbstractScrollArea *ConsoleView::enclosingScrollView() const {
    QWidget *viewport = parentWidget();
    if (!viewport)
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(viewport->parentWidget());
    return area && area->viewport() == viewport ? area : nullptr;
}

void ConsoleView::awakeFromNib() {
    scrollToEnd(true);
    QAbstractScrollArea *area = enclosingScrollView();
    if (!area)
        return;
    // QScrollArea::setWidget turns background filling on; the scroll area's own background is
    // meant to show behind the text.
    setAutoFillBackground(false);
    // A screen reader says a terminal's text alone; the area around it, a panel of the same
    // name, has it say which it is on entering.
    setAccessibleRole(area, QAccessible::Pane);
    if (area->accessibleName().isEmpty())
        area->setAccessibleName(accessibleName());
    if (qobject_cast<VScroller *>(area->verticalScrollBar()))
        return;
    QScrollBar *old = area->verticalScrollBar();
    auto *scroller = new VScroller;
    // The size class is the one thing carried over; the style and palette come from the window.
    for (Qt::WidgetAttribute size : {Qt::WA_MacNormalSize, Qt::WA_MacSmallSize, Qt::WA_MacMiniSize})
        scroller->setAttribute(size, old->testAttribute(size));
    area->setVerticalScrollBar(scroller);
}

void ConsoleView::appendText(const QString &text) {
    const ConsoleLines::Change change = array.appendText(text);
    if (change.added > 0)
        updateAfter(change);
}

void ConsoleView::appendUtf8(QByteArrayView text) {
    const ConsoleLines::Change change = array.appendUtf8(text);
    if (change.added > 0)
        updateAfter(change);
}

void ConsoleView::appendLine(const QString &line) {
    updateAfter(array.appendLine(line));
}

void ConsoleView::delete_(QObject *) {
    array.clear();
    reading = -1;
    unread = 0;
    selected.clear();
    highlights.clear();
    currentHighlight = -1;
    setFrameSize(QSize(0, 0));
    pendingCleared = true;
    scheduleAnnouncement();
    emit linesChanged(-1);
}

void ConsoleView::copy(QObject *) {
    QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selectedText());
}

QString ConsoleView::selectedText() const {
    if (selected.isEmpty())
        return {};
    return array.lines().mid(selected.first(), selected.last() - selected.first() + 1).join(u'\n');
}

void ConsoleView::setHighlights(const QList<ConsoleSearch::Match> &matches, qsizetype current) {
    highlights = matches;
    currentHighlight = current;
    update();
}

void ConsoleView::showLine(qsizetype line) {
    scrollToEnd(false);
    scrollLineIntoView(line);
}

void ConsoleView::scrollLineIntoView(qsizetype line) {
    QAbstractScrollArea *area = enclosingScrollView();
    if (!area || line < 0)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(int(geo::scrollTopToShow(geo::lineRect(line), float(bar->value()),
                                           float(area->viewport()->height()), float(height()))));
}

void ConsoleView::setStatus(const QString &status) {
    if (status == statusText)
        return;
    statusText = status;
    // How the server ended matters wherever the focus is.
    if (!status.isEmpty())
        AccessibleAnnouncement::announce(this, status);
    if (accessibilityActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        notifyAccessibility(&event);
    }
}

qsizetype ConsoleView::lineAt(QPointF pos) const {
    if (array.isEmpty())
        return -1;
    const qsizetype line = qsizetype(qMax(0.0, pos.y()) / geo::lineHeight);
    return qMin(line, array.size() - 1);
}

void ConsoleView::moveCursor(qsizetype line) {
    if (array.isEmpty())
        return;
    line = qBound(qsizetype(0), line, array.size() - 1);
    selected.extendTo(line);
    // Brought into view without touching follow mode: only the scroller decides that.
    scrollLineIntoView(line);
    update();
}

void ConsoleView::moveReadingLine(qsizetype line) {
    if (array.isEmpty())
        return;
    reading = qBound(qsizetype(0), line, array.size() - 1);
    scrollLineIntoView(reading);
    if (accessibilityActive()) {
        QAccessibleTextCursorEvent event(this, ConsoleAccessible::lineStart(lines(), reading));
        notifyAccessibility(&event);
    }
}

void ConsoleView::readNewLines() {
    const qsizetype count = qMin(unread, array.size());
    unread = 0;
    if (count == 0) {
        AccessibleAnnouncement::announce(this, tr("No new lines"), 0);
        return;
    }
    const qsizetype said = qMin(count, newLinesSaid);
    QStringList texts{tr("New lines: %1").arg(count)};
    // A line's carriage return (a server's CRLF) is kept in the console but not read out.
    for (const QString &line : array.lines().mid(array.size() - said))
        texts << line.trimmed();
    AccessibleAnnouncement::announce(this, texts.join(QStringLiteral(". ")), 0);
}

void ConsoleView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const qsizetype line = lineAt(event->position());
    if (line < 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        selected.extendTo(line);
    else
        selected.select(line);
    update();
}

void ConsoleView::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton) || selected.isEmpty())
        return;
    const qsizetype line = lineAt(event->position());
    if (line >= 0 && line != selected.cursorLine()) {
        selected.extendTo(line);
        update();
    }
}

void ConsoleView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selected.selectAll(array.size());
        update();
        return;
    }
    // Shift+arrows select; plain Up and Down, Ctrl+Home and Ctrl+End move the reading line.
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    const qsizetype cursor = selected.isEmpty() ? array.size() : selected.cursorLine();
    switch (event->key()) {
        case Qt::Key_Up:
            if (event->modifiers() == Qt::NoModifier) {
                moveReadingLine(reading < 0 ? array.size() - 1 : reading - 1);
                return;
            }
            if (!shift)
                break;
            moveCursor(cursor - 1);
            return;
        case Qt::Key_Down:
            if (event->modifiers() == Qt::NoModifier) {
                moveReadingLine(reading < 0 ? array.size() - 1 : reading + 1);
                return;
            }
            if (!shift)
                break;
            moveCursor(selected.isEmpty() ? array.size() - 1 : cursor + 1);
            return;
        case Qt::Key_Home:
            if (event->modifiers() != Qt::ControlModifier)
                break;
            moveReadingLine(0);
            return;
        case Qt::Key_End:
            if (event->modifiers() != Qt::ControlModifier)
                break;
            moveReadingLine(array.size() - 1);
            return;
        case Qt::Key_Escape:
            if (!selected.isEmpty()) {
                selected.clear();
                update();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void ConsoleView::setFrameSize(QSize size) {
    const QSize old = this->size();
    resize(size);
    // A widget that is not on screen gets its resize event only when shown, and the scroll area
    // sizes its bars from that event; the scroll that follows must already see the new range.
    if (old != size && testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent event(size, old);
        QCoreApplication::sendEvent(this, &event);
    }
}

void ConsoleView::updateAfter(const ConsoleLines::Change &change) {
    const geo::Rect frame = geo::frameFor(change.count);
    setFrameSize(QSize(int(frame.width), int(frame.height)));

    QAbstractScrollArea *area = enclosingScrollView();
    const float visibleY = area ? float(area->verticalScrollBar()->value()) : 0.0f;
    const float visibleHeight = area ? float(area->viewport()->height()) : frame.height;
    const geo::BatchScroll outcome =
        geo::scrollAfterAppends(endScroll, visibleY, visibleHeight, change.before, change.added);
    if (area && outcome.scrolled)
        area->verticalScrollBar()->setValue(int(outcome.visibleY));

    // Dropped lines move every line up, so all of it is stale; otherwise only the new lines are
    // (a scroll repaints what it uncovers by itself).
    if (outcome.wholeView)
        repaintWhole = true;
    else
        repaintRect |= toWidgetRect(outcome.newLines);
    if (!repaintTimer.isActive())
        repaintTimer.start();

    pendingAppended += change.added;
    unread += change.added;
    scheduleAnnouncement();

    if (change.dropped > 0) {
        selected.linesDropped(change.dropped);
        if (reading >= 0)
            reading = qMax(qsizetype(0), reading - change.dropped);
        // Until the finder looks again, its marks stay on their text.
        qsizetype gone = 0;
        for (ConsoleSearch::Match &m : highlights)
            if ((m.line -= change.dropped) < 0)
                ++gone;
        highlights.remove(0, gone);
        currentHighlight = currentHighlight >= gone ? currentHighlight - gone : -1;
    }
    emit linesChanged(change.dropped);
}

bool ConsoleView::accessibilityActive() const {
    return QAccessible::isActive();
}

void ConsoleView::notifyAccessibility(QAccessibleEvent *event) {
    QAccessible::updateAccessibility(event);
}

void ConsoleView::scheduleAnnouncement() {
    if (accessibilityActive() && !announceTimer.isActive())
        announceTimer.start();
}

void ConsoleView::announceChanges() {
    const QStringList before = announced;
    const QStringList now = array.lines();
    announced = now;
    const qsizetype appended = pendingAppended;
    const bool cleared = pendingCleared;
    pendingAppended = 0;
    pendingCleared = false;
    if (!accessibilityActive())
        return;

    // Lines leave only at the start and arrive only at the end, so the change since the last
    // notice is one removal at the start and one insertion at the end.
    qsizetype gone = cleared ? before.size() : before.size() + appended - now.size();
    gone = qBound(qsizetype(0), gone, before.size());
    const QStringList kept = before.mid(gone);
    if (gone > 0) {
        QString removed = before.mid(0, gone).join(u'\n');
        if (!kept.isEmpty())
            removed += u'\n';
        QAccessibleTextRemoveEvent event(this, 0, removed);
        notifyAccessibility(&event);
    }
    const QStringList added = now.mid(kept.size());
    if (!added.isEmpty()) {
        const QString keptText = kept.join(u'\n');
        QString inserted = added.join(u'\n');
        if (!kept.isEmpty())
            inserted.prepend(u'\n');
        QAccessibleTextInsertEvent event(this, int(keptText.size()), inserted);
        notifyAccessibility(&event);
    }
}

void ConsoleView::paintEvent(QPaintEvent *event) {
    if (array.isEmpty())
        return;
    const QRect r = event->rect();
    const geo::LineRange range = geo::linesToDraw(
        {float(r.x()), float(r.y()), float(r.width()), float(r.height())}, array.size());
    QPainter painter(this);
    paintMarks(painter, range.first, range.last);
    painter.setFont(font);
    painter.setPen(colour);
    for (qsizetype i = range.first; i < range.last; ++i)
        drawLine(painter, i, QPointF(geo::leftInset, geo::lineRect(i).y));
}

void ConsoleView::paintMarks(QPainter &painter, qsizetype first, qsizetype last) {
    if (!selected.isEmpty()) {
        const qsizetype from = qMax(first, selected.first());
        const qsizetype to = qMin(last, selected.last() + 1);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(150);
        for (qsizetype i = from; i < to; ++i)
            painter.fillRect(QRectF(0, geo::lineRect(i).y, width(), geo::lineHeight), fill);
    }
    if (highlights.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const qsizetype start = ConsoleSearch::firstFrom(highlights, first, 0);
    for (qsizetype k = start; k >= 0 && k < highlights.size(); ++k) {
        const ConsoleSearch::Match &m = highlights.at(k);
        if (m.line >= last || m.line < first)
            break;
        const QString &line = array.at(m.line);
        const qreal x = geo::leftInset + metrics.horizontalAdvance(line.left(m.start));
        const qreal w = metrics.horizontalAdvance(line.mid(m.start, m.length));
        // Dark marks, so that the green text stays readable on them.
        const QColor mark = k == currentHighlight ? QColor(30, 60, 170) : QColor(90, 90, 0);
        painter.fillRect(QRectF(x, geo::lineRect(m.line).y, w, geo::lineHeight), mark);
    }
}

void ConsoleView::drawLine(QPainter &painter, qsizetype index, QPointF topLeft) {
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), array.at(index));
}

void ConsoleView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    copyAction->setEnabled(!array.isEmpty());
    menu.addAction(copyAction);
    menu.addAction(clearAction);
    menu.addSeparator();
    menu.addAction(findAction);
    // What the window adds to the console (opening the log) follows its own entries.
    for (QAction *action : actions())
        if (action != copyAction && action != clearAction && action != findAction)
            menu.addAction(action);
    menu.exec(event->globalPos());
    copyAction->setEnabled(true);
}

VScroller::VScroller(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

QStyle::SubControl VScroller::hitPart(QPoint pos) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, pos, this);
}

bool VScroller::followsAfterHit(QStyle::SubControl part) {
    return part == QStyle::SC_ScrollBarAddPage || part == QStyle::SC_ScrollBarAddLine;
}

void VScroller::mousePressEvent(QMouseEvent *event) {
    // Follow mode is set on every press, before the bar moves, so a drag that starts on the
    // knob stays off even when it ends at the bottom.
    if (ConsoleView *console = this->console())
        console->scrollToEnd(followsAfterHit(hitPart(event->position().toPoint())));
    QScrollBar::mousePressEvent(event);
}

ConsoleView *VScroller::console() const {
    // The bar sits in a container of the scroll area, not directly in it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area->verticalScrollBar() == this ? qobject_cast<ConsoleView *>(area->widget())
                                                     : nullptr;
    }
    return nullptr;
}
