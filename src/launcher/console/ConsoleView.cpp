#include "console/ConsoleView.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionSlider>

#include "console/ConsoleAccessible.h"
#include "core/console/ConsoleGeometry.h"

namespace geo = ConsoleGeometry;

namespace {

QRect toWidgetRect(const geo::Rect &r) {
    return QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
}

// About one frame: repaints and accessibility notices go out at most this often, however many
// chunks arrive in between.
constexpr int frameIntervalMilliseconds = 16;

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
    addAction(copyAction);
    addAction(clearAction);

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

void ConsoleView::appendLine(const QString &line) {
    updateAfter(array.appendLine(line));
}

void ConsoleView::delete_(QObject *) {
    array.clear();
    setFrameSize(QSize(0, 0));
    pendingCleared = true;
    scheduleAnnouncement();
}

void ConsoleView::copy(QObject *) {
    QGuiApplication::clipboard()->setText(text());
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
    scheduleAnnouncement();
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
    const QStringList &now = array.lines();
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
    painter.setFont(font);
    painter.setPen(colour);
    for (qsizetype i = range.first; i < range.last; ++i)
        drawLine(painter, i, QPointF(geo::leftInset, geo::lineRect(i).y));
}

void ConsoleView::drawLine(QPainter &painter, qsizetype index, QPointF topLeft) {
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + ascent), array.lines().at(index));
}

void ConsoleView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    copyAction->setEnabled(!array.isEmpty());
    menu.addAction(copyAction);
    menu.addAction(clearAction);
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
