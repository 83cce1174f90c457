// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include "Launcher.h"
#include "core/pages/PageGeometry.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "platform/widgets/AccessibleRole.h"

namespace {

// Label key and image name of pages 1 to 5.
const std::array<const char *, 5> pageKeys{"Main", "Maps", "Keys", "Server", "DuskHollow"};

// How long the window takes to grow or shrink to a page.
constexpr int resizeMilliseconds = 180;

int tagOf(const QObject *sender) {
    return sender ? sender->property("tag").toInt() : 0;
}

// The integer a text starts with, 0 when it starts with no digit ("12x" is 12, "Help" is 0).
int intValue(const QString &text) {
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit() || value > 9999)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

}  // namespace

QWidget *Launcher::pageForTag(int tag) const {
    switch (tag) {
        case 1:
            return view1;
        case 2:
            return view2;
        case 3:
            return view3;
        case 4:
            return view4;
        case 5:
            return view5;
        default:
            return nullptr;
    }
}

QSize Launcher::pageBounds(int tag) const {
    QWidget *page = pageForTag(tag);
    if (!page)
        return {};
    const QSize designed =
        designedPageSizes.at(tag - 1).isValid() ? designedPageSizes.at(tag - 1) : page->size();
    QSize bounds = designed.expandedTo(page->minimumSizeHint());
    // A page never makes the window narrower than its toolbar, which would push the last
    // items (Help among them) into the overflow menu; with large fonts the toolbar grows.
    if (toolBar)
        bounds.setWidth(qMax(bounds.width(), toolBar->sizeHint().width()));
    return bounds;
}

bool Launcher::hasPage(int tag) const {
    return pageForTag(tag) || (tag >= 1 && tag <= 5 && description.later[tag - 1]);
}

void Launcher::recordDesignedSizes() {
    // A page's designed size is the size its description gives it; record it before the window
    // lays the page out at another size.
    for (int k = 1; k <= 5; ++k) {
        QWidget *page = pageForTag(k);
        if (!page || designedPageSizes[k - 1].isValid())
            continue;
        designedPageSizes[k - 1] = page->size();
        keepChildMargins(page);
    }
}

void Launcher::keepChildMargins(QWidget *page) {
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

void Launcher::initToolBar() {
    recordDesignedSizes();

    toolBarItems.clear();
    toolBar = new QToolBar(window);
    toolBar->setObjectName(QStringLiteral("toolbar"));
    setAccessibleRole(toolBar, QAccessible::PageTabList);
    // Named for what it holds: the page switcher, one tab a page.
    toolBar->setWindowTitle(tr("Pages"));
    toolBar->setAccessibleName(tr("Pages"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar stays: no context menu offers to hide it, and its show/hide action is gone.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->toggleViewAction()->setVisible(false);

    auto *pageGroup = new QActionGroup(toolBar);
    pageGroup->setExclusive(true);

    Bundle &bundle = Bundle::main();
    for (const QString &identifier : toolbarDefaultItemIdentifiers()) {
        const int tag = intValue(identifier);
        QAction *item = nullptr;
        if (identifier == FlexibleSpaceItemIdentifier) {
            auto *spacer = new QWidget(toolBar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto *space = new QWidgetAction(toolBar);
            space->setDefaultWidget(spacer);
            item = space;
        } else {
            item = new QAction(toolBar);
        }
        item->setProperty("identifier", identifier);
        item->setProperty("tag", tag);
        item->setData(tag);
        const QString key = tag != 0 ? QString::fromLatin1(pageKeys.at(tag - 1)) : identifier;
        if (tag != 0) {
            item->setCheckable(true);
            pageGroup->addAction(item);
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + tag)));
        } else {
            if (identifier == QLatin1String("Help"))
                item->setShortcut(QKeySequence::HelpContents);
            connect(item, &QAction::triggered, this, [this, item] { helpAction(item); });
        }
        // The spacer shows nothing, so it has no label for an assistive technology to read.
        const QString label = identifier == FlexibleSpaceItemIdentifier
                                  ? QString()
                                  : bundle.localizedString(key, QString());
        item->setText(label);
        item->setToolTip(item->shortcut().isEmpty()
                             ? label
                             : QStringLiteral("%1 (%2)").arg(
                                   label, item->shortcut().toString(QKeySequence::NativeText)));
        const QImage image = bundle.imageNamed(key);
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
        toolBar->addAction(item);
        if (tag != 0)
            setAccessibleRole(toolBar->widgetForAction(item), QAccessible::PageTab);
        toolBarItems.insert(identifier, item);
    }
    window->addToolBar(Qt::TopToolBarArea, toolBar);

    const QStringList defaults = toolbarDefaultItemIdentifiers();
    QAction *first = toolBarItems.value(defaults.first());
    // Marked before the page items are connected, so that selecting it shows the page only once.
    first->setChecked(true);
    for (QAction *item : pageGroup->actions()) {
        // A click or a shortcut triggers the item; an assistive technology may only toggle it.
        // Either shows the page, once.
        connect(item, &QAction::toggled, this, [this, item](bool on) {
            if (!on)
                return;
            switchViews(item);
            toggledItem = item;
            QTimer::singleShot(0, this, [this] { toggledItem = nullptr; });
        });
        connect(item, &QAction::triggered, this, [this, item] {
            if (toggledItem == item) {
                toggledItem = nullptr;
                return;
            }
            switchViews(item);
        });
    }
    switchViews(first);
}

void Launcher::switchViews(QObject *sender) {
    const int tag = tagOf(sender);
    if (!pageForTag(tag) && hasPage(tag))
        buildLaterPages();
    QWidget *page = pageForTag(tag);
    // Only the flexible space of a window without pages names none; the window keeps what it has.
    if (!page || !window)
        return;

    // A switch asked for during the animation starts from the frame the window has reached.
    if (pageAnimation) {
        pageAnimation->stop();
        delete pageAnimation;
    }

    if (QLayout *layout = window->layout())
        layout->activate();
    QWidget *current = window->centralWidget();
    const QRect contentRect = current ? current->geometry() : QRect();
    const QRect windowRect = window->geometry();

    // The page on show stays alive outside the window; a placeholder stands in while resizing.
    if (current && (current == view1 || current == view2 || current == view3 || current == view4 ||
                    current == view5))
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
        finishSwitch(page, bounds);
        return;
    }
    auto *animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(resizeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(windowRect);
    animation->setEndValue(targetRect);
    connect(animation, &QPropertyAnimation::finished, this, [this, animation, page, bounds] {
        animation->deleteLater();
        finishSwitch(page, bounds);
    });
    pageAnimation = animation;
    animation->start();
}

void Launcher::finishSwitch(QWidget *page, QSize bounds) {
    window->setCentralWidget(page);  // deletes the placeholder
    page->setMinimumSize(bounds);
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

QAction *Launcher::toolbarItemForItemIdentifier(const QString &identifier) const {
    return toolBarItems.value(identifier);
}

QStringList Launcher::toolbarAllowedItemIdentifiers() const {
    return toolbarDefaultItemIdentifiers();
}

QStringList Launcher::toolbarDefaultItemIdentifiers() const {
    QStringList identifiers = toolbarSelectableItemIdentifiers();
    identifiers << FlexibleSpaceItemIdentifier << QStringLiteral("Help");
    return identifiers;
}

QStringList Launcher::toolbarSelectableItemIdentifiers() const {
    QStringList identifiers;
    for (int k = 1; k <= 5; ++k)
        if (hasPage(k))
            identifiers << QString::number(k);
    return identifiers;
}

void Launcher::helpAction(QObject *) {
    const QString bundlePath = QDir::cleanPath(Bundle::main().bundlePath());
    svc.workspace->openFile(QFileInfo(bundlePath).dir().filePath(QStringLiteral("README.html")));
}
