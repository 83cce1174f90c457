// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/PageSwitcher.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>

#include "core/pages/PageGeometry.h"

PageSwitcher::PageSwitcher(QMainWindow *window, std::function<QWidget *(int)> pageForTag,
                           QObject *parent)
    : QObject(parent), window(window), pageForTag(std::move(pageForTag)) {}

void PageSwitcher::recordDesignedSizes() {
    for (int k = 1; k <= 5; ++k) {
        QWidget *page = pageForTag(k);
        if (!page || designedSizes[k - 1].isValid())
            continue;
        designedSizes[k - 1] = page->size();
        keepChildMargins(page);
    }
}

void PageSwitcher::keepChildMargins(QWidget *page) {
    // A page off show is a window of its own, and a window's layout takes the style's wider
    // margins: measured then, a page would ask for more room than it takes in the window. It
    // keeps the margins it has inside the window, shown or not.
    QLayout *layout = page->layout();
    if (!layout)
        return;
    QStyleOption inside;
    inside.initFrom(page);
    inside.state &= ~QStyle::State_Window;
    const auto margin = [page, &inside](QStyle::PixelMetric metric) {
        return page->style()->pixelMetric(metric, &inside, page);
    };
    layout->setContentsMargins(
        margin(QStyle::PM_LayoutLeftMargin), margin(QStyle::PM_LayoutTopMargin),
        margin(QStyle::PM_LayoutRightMargin), margin(QStyle::PM_LayoutBottomMargin));
}

bool PageSwitcher::isPage(const QWidget *widget) const {
    for (int k = 1; k <= 5; ++k)
        if (widget && widget == pageForTag(k))
            return true;
    return false;
}

QSize PageSwitcher::pageBounds(int tag) const {
    QWidget *page = pageForTag(tag);
    if (!page)
        return {};
    const QSize designed =
        designedSizes.at(tag - 1).isValid() ? designedSizes.at(tag - 1) : page->size();
    QSize bounds = designed.expandedTo(page->minimumSizeHint());
    // A page never makes the window narrower than its toolbar, which would push the last
    // items (Help among them) into the overflow menu; with large fonts the toolbar grows.
    if (toolBar)
        bounds.setWidth(qMax(bounds.width(), toolBar->sizeHint().width()));
    return bounds;
}

void PageSwitcher::show(int tag) {
    QWidget *page = pageForTag(tag);
    if (!page || !window)
        return;

    // A switch asked for during the animation starts from the frame the window has reached.
    if (animation) {
        animation->stop();
        delete animation;
    }

    if (QLayout *layout = window->layout())
        layout->activate();
    QWidget *current = window->centralWidget();
    const QRect contentRect = current ? current->geometry() : QRect();
    const QRect windowRect = window->geometry();

    // The page on show stays alive outside the window; a placeholder stands in while resizing.
    if (isPage(current))
        window->takeCentralWidget();
    auto *placeholder = new QWidget;
    placeholder->setGeometry(contentRect);
    window->setCentralWidget(placeholder);  // deletes an earlier placeholder

    const QScreen *screen = window->screen();
    const int screenHeight = screen ? screen->virtualGeometry().bottom() + 1 : 0;
    const QSize bounds = pageBounds(tag);
    const PageGeometry::Frame target = PageGeometry::switchedFrame(
        PageGeometry::fromScreen(windowRect, screenHeight),
        PageGeometry::fromScreen(contentRect, screenHeight),
        PageGeometry::Frame{0, 0, float(bounds.width()), float(bounds.height())});
    const QRect targetRect = PageGeometry::toScreen(target, screenHeight);

    if (!window->isVisible()) {
        // Nobody sees a hidden window resize; the window manager places it when it is shown.
        window->resize(targetRect.size());
        finish(page, bounds);
        return;
    }
    auto *resize = new QPropertyAnimation(window, "geometry", window);
    resize->setDuration(resizeMilliseconds);
    resize->setEasingCurve(QEasingCurve::InOutQuad);
    resize->setStartValue(windowRect);
    resize->setEndValue(targetRect);
    connect(resize, &QPropertyAnimation::finished, this, [this, resize, page, bounds] {
        resize->deleteLater();
        finish(page, bounds);
    });
    animation = resize;
    resize->start();
}

void PageSwitcher::finish(QWidget *page, QSize bounds) {
    window->setCentralWidget(page);  // deletes the placeholder
    page->setMinimumSize(bounds);
    // What the page shows may come to need more room while it is on show (a text filled in
    // later, a line that appears): the window grows with it rather than cutting it.
    page->installEventFilter(this);
    page->show();
    // The keyboard starts on the page shown: its first control in Tab order.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

bool PageSwitcher::eventFilter(QObject *watched, QEvent *event) {
    auto *page = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::LayoutRequest && page && page == window->centralWidget() &&
        !animation) {
        const QSize needed = page->minimumSize().expandedTo(page->minimumSizeHint());
        if (needed != page->minimumSize())
            page->setMinimumSize(needed);
    }
    return QObject::eventFilter(watched, event);
}

void PageSwitcher::bringIntoView(int tag) {
    if (!toolBar)
        return;
    for (QAction *item : toolBar->actions())
        if (item->isCheckable() && item->property("tag").toInt() == tag) {
            if (!item->isChecked())
                item->trigger();
            return;
        }
}

void PageSwitcher::connectItem(QAction *item, std::function<void(QAction *)> switchTo) {
    connect(item, &QAction::toggled, this, [this, item, switchTo](bool on) {
        if (!on)
            return;
        switchTo(item);
        toggledItem = item;
        QTimer::singleShot(0, this, [this] { toggledItem = nullptr; });
    });
    connect(item, &QAction::triggered, this, [this, item, switchTo] {
        if (toggledItem == item) {
            toggledItem = nullptr;
            return;
        }
        switchTo(item);
    });
}
