// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDescription.h"

#include <utility>

#include "platform/widgets/Accessibility.h"
#include "platform/widgets/AccessibleRole.h"
#include "ui_DuskHollowPage.h"
#include "ui_KeysPage.h"
#include "ui_MainPage.h"
#include "ui_MainWindow.h"
#include "ui_MapsPage.h"
#include "ui_ServerPage.h"

namespace {

template <class Form>
std::unique_ptr<QWidget> buildPage() {
    auto page = std::make_unique<QWidget>();
    // A page is a panel named for its tab: entering it says its name and its intro text.
    setAccessibleRole(page.get(), QAccessible::Pane);
    Form form;
    form.setupUi(page.get());
    return page;
}

std::unique_ptr<QWidget> buildPage(int k) {
    switch (k) {
        case 1:
            return buildPage<Ui::MainPage>();
        case 2:
            return buildPage<Ui::MapsPage>();
        case 3:
            return buildPage<Ui::KeysPage>();
        case 4:
            return buildPage<Ui::ServerPage>();
        case 5:
            return buildPage<Ui::DuskHollowPage>();
        default:
            return nullptr;
    }
}

WindowDescription withWindow() {
    // Widgets report their names as they are set up, and Qt keeps the interface made then: the
    // launcher's interfaces must be known before the first widget.
    Accessibility::install();
    WindowDescription d;
    d.window = std::make_unique<QMainWindow>();
    Ui::MainWindow mainWindow;
    mainWindow.setupUi(d.window.get());
    return d;
}

}  // namespace

WindowDescription WindowDescription::load(std::initializer_list<int> pageNumbers) {
    WindowDescription d = withWindow();
    for (int k : pageNumbers)
        if (k >= 1 && k <= 5)
            d.pages[k - 1] = buildPage(k);
    return d;
}

WindowDescription WindowDescription::loadFirstPage() {
    WindowDescription d = withWindow();
    d.pages[0] = buildPage(1);
    d.later = {false, true, true, true, true};
    return d;
}

QList<QWidget *> WindowDescription::buildLater() {
    QList<QWidget *> built;
    for (int k = 1; k <= 5; ++k)
        if (std::exchange(later[k - 1], false)) {
            pages[k - 1] = buildPage(k);
            built.append(pages[k - 1].get());
        }
    return built;
}

QList<QWidget *> WindowDescription::roots() const {
    QList<QWidget *> out;
    if (window)
        out.append(window.get());
    return out + builtPages();
}

QList<QWidget *> WindowDescription::builtPages() const {
    QList<QWidget *> out;
    for (const auto &page : pages)
        if (page)
            out.append(page.get());
    return out;
}

QWidget *WindowDescription::page(int tag) const {
    return tag >= 1 && tag <= 5 ? pages[tag - 1].get() : nullptr;
}

bool WindowDescription::hasPage(int tag) const {
    return page(tag) || (tag >= 1 && tag <= 5 && later[tag - 1]);
}

WindowDescription::~WindowDescription() {
    // Anything else there (the window's own placeholder) stays the window's to delete.
    if (!window)
        return;
    const QWidget *shown = window->centralWidget();
    for (const std::unique_ptr<QWidget> &page : pages)
        if (shown && shown == page.get())
            window->takeCentralWidget();
}
