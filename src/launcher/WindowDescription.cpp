#include "WindowDescription.h"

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
    Form form;
    form.setupUi(page.get());
    return page;
}

}  // namespace

WindowDescription WindowDescription::load(std::initializer_list<int> pageNumbers) {
    WindowDescription d;
    d.window = std::make_unique<QMainWindow>();
    Ui::MainWindow mainWindow;
    mainWindow.setupUi(d.window.get());
    for (int k : pageNumbers) {
        switch (k) {
            case 1:
                d.pages[0] = buildPage<Ui::MainPage>();
                break;
            case 2:
                d.pages[1] = buildPage<Ui::MapsPage>();
                break;
            case 3:
                d.pages[2] = buildPage<Ui::KeysPage>();
                break;
            case 4:
                d.pages[3] = buildPage<Ui::ServerPage>();
                break;
            case 5:
                d.pages[4] = buildPage<Ui::DuskHollowPage>();
                break;
            default:
                break;
        }
    }
    return d;
}

QList<QWidget *> WindowDescription::roots() const {
    QList<QWidget *> out;
    if (window)
        out.append(window.get());
    for (const auto &page : pages)
        if (page)
            out.append(page.get());
    return out;
}
