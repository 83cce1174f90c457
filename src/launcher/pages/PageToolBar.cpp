// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/PageToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QWidgetAction>
#include <array>

#include "WindowDescription.h"
#include "platform/bundle/Bundle.h"
#include "platform/widgets/AccessibleRole.h"

namespace {

// Label key and image name of pages 1 to 5.
const std::array<const char *, 5> pageKeys{"Main", "Maps", "Keys", "Server", "DuskHollow"};

}  // namespace

int PageToolBar::intValue(const QString &text) {
    int value = 0;
    for (const QChar c : text) {
        // The limit is tested before a digit is added, so the value has at most five digits and
        // cannot overflow: "123456" stops at 12345. A sign is no digit, so "-3" gives 0.
        if (!c.isDigit() || value > 9999)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QStringList PageToolBar::selectableIdentifiers(const WindowDescription &description) {
    QStringList identifiers;
    // The numbers run upwards whatever the description's own order, and a page it lacks leaves a
    // gap: without page 4 the list is "1", "2", "3", "5".
    for (int k = 1; k <= 5; ++k)
        if (description.hasPage(k))
            identifiers << QString::number(k);
    return identifiers;
}

QStringList PageToolBar::defaultIdentifiers(const WindowDescription &description) {
    QStringList identifiers = selectableIdentifiers(description);
    identifiers << flexibleSpace << QStringLiteral("Help");
    return identifiers;
}

PageToolBar::Built PageToolBar::build(QMainWindow *window, const QStringList &identifiers,
                                      const Bundle &bundle) {
    Built built;
    auto *toolBar = new QToolBar(window);
    built.toolBar = toolBar;
    toolBar->setObjectName(QStringLiteral("toolbar"));
    // A page switcher, named for what it holds: one tab a page.
    setAccessibleRole(toolBar, QAccessible::PageTabList);
    // The controller's own texts, translated as they were when it built the toolbar itself.
    toolBar->setWindowTitle(QCoreApplication::translate("Launcher", "Pages"));
    toolBar->setAccessibleName(QCoreApplication::translate("Launcher", "Pages"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar stays: no context menu offers to hide it, and its show/hide action is gone.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->toggleViewAction()->setVisible(false);

    // Exclusive, so checking one page item unchecks the one before it. Only items with a tag join;
    // Help and the spacer stay out and never disturb the selection.
    auto *pageGroup = new QActionGroup(toolBar);
    pageGroup->setExclusive(true);

    for (const QString &identifier : identifiers) {
        const int tag = intValue(identifier);
        QAction *item = nullptr;
        if (identifier == flexibleSpace) {
            auto *spacer = new QWidget(toolBar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // A toolbar holds a bare widget by way of an action, which lets the spacer go through
            // the same steps as the other items. Its expanding width pushes what follows it to the
            // far end.
            auto *space = new QWidgetAction(toolBar);
            space->setDefaultWidget(spacer);
            item = space;
        } else {
            item = new QAction(toolBar);
        }
        item->setProperty("identifier", identifier);
        item->setProperty("tag", tag);
        item->setData(tag);
        // A page's tag is one more than its index in pageKeys: "3" reads entry 2, "Keys". A
        // numeric identifier must therefore lie within 1 to 5, as at() throws beyond the array.
        // Help and the spacer are their own keys.
        const QString key = tag != 0 ? QString::fromLatin1(pageKeys.at(tag - 1)) : identifier;
        if (tag != 0) {
            item->setCheckable(true);
            pageGroup->addAction(item);
            // The digit keys' codes follow one another, so tag 3 gives Key_3 and the shortcut
            // Ctrl+3.
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + tag)));
        } else if (identifier == QLatin1String("Help")) {
            item->setShortcut(QKeySequence::HelpContents);
        }
        // The spacer shows nothing, so it has no label for an assistive technology to read.
        const QString label =
            identifier == flexibleSpace ? QString() : bundle.localizedString(key, QString());
        item->setText(label);
        // Reads the shortcut back from the item, so it must be set before this: page 3 gets its
        // label followed by "(Ctrl+3)", and an item with no shortcut gets the label alone.
        item->setToolTip(item->shortcut().isEmpty()
                             ? label
                             : QStringLiteral("%1 (%2)").arg(
                                   label, item->shortcut().toString(QKeySequence::NativeText)));
        // The image goes by the untranslated key, not the label, so it is the same in every
        // language. An item without an image keeps its text only.
        const QImage image = bundle.imageNamed(key);
        if (!image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
        toolBar->addAction(item);
        // The button exists only once the toolbar has taken the action, so the role cannot be set
        // any earlier.
        if (tag != 0)
            setAccessibleRole(toolBar->widgetForAction(item), QAccessible::PageTab);
        // An identifier given twice would put two items on the toolbar but leave only the later
        // one here.
        built.items.insert(identifier, item);
    }
    window->addToolBar(Qt::TopToolBarArea, toolBar);
    return built;
}
