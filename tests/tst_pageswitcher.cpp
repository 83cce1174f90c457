// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "pages/PageSwitcher.h"

namespace {

// A window of its own and two pages off show: a small one with a field, and one whose layout
// needs more than its designed height.
struct Pages {
    QMainWindow window;
    std::array<std::unique_ptr<QWidget>, 2> page;
    QLineEdit *field = nullptr;
    PageSwitcher switcher{
        &window, [this](int tag) { return tag >= 1 && tag <= 2 ? page[tag - 1].get() : nullptr; }};

    Pages() {
        page[0] = std::make_unique<QWidget>();
        auto *first = new QVBoxLayout(page[0].get());
        first->addWidget(new QPushButton(QStringLiteral("no focus")));
        first->itemAt(0)->widget()->setFocusPolicy(Qt::NoFocus);
        field = new QLineEdit;
        first->addWidget(field);
        page[0]->resize(300, 200);

        page[1] = std::make_unique<QWidget>();
        auto *second = new QVBoxLayout(page[1].get());
        for (int i = 0; i < 12; ++i)
            second->addWidget(new QPushButton(QStringLiteral("button %1").arg(i)));
        page[1]->resize(420, 40);
        switcher.recordDesignedSizes();
    }
    ~Pages() {
        // The page on show goes back to its owner here, not with the window.
        for (auto &p : page)
            if (window.centralWidget() == p.get())
                window.takeCentralWidget();
    }
};

}  // namespace

class PageSwitcherTest : public QObject {
    Q_OBJECT
  private slots:
    void hiddenWindowTakesThePageAtOnce();
    void shownWindowGrowsWithItsTopLeftInPlace();
    void anItemSwitchesOncePerActivation();
    void pageBroughtIntoViewAsAClickWould();
};

void PageSwitcherTest::hiddenWindowTakesThePageAtOnce() {
    Pages p;
    p.switcher.show(1);
    QCOMPARE(p.window.centralWidget(), p.page[0].get());
    QCOMPARE(p.page[0]->minimumSize(), QSize(300, 200));
    QCOMPARE(p.page[0]->minimumSize(), p.switcher.pageBounds(1));
    QCOMPARE(p.page[0]->focusWidget(), p.field);

    // The designed size grows to what the layout needs, and never below the toolbar's width.
    const QSize second = p.switcher.pageBounds(2);
    QCOMPARE(second.width(), 420);
    QVERIFY(second.height() >= p.page[1]->minimumSizeHint().height());
    QVERIFY(second.height() > 40);
    auto *bar = new QToolBar(&p.window);
    for (int i = 0; i < 20; ++i)
        bar->addAction(QStringLiteral("a long toolbar item %1").arg(i));
    p.switcher.setToolBar(bar);
    QCOMPARE(p.switcher.pageBounds(2).width(), qMax(420, bar->sizeHint().width()));

    // No page of that number: the window keeps what it shows.
    p.switcher.show(5);
    QCOMPARE(p.window.centralWidget(), p.page[0].get());
}

void PageSwitcherTest::shownWindowGrowsWithItsTopLeftInPlace() {
    Pages p;
    p.switcher.show(1);
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    const QRect before = p.window.geometry();

    p.switcher.show(2);
    // While the window resizes a placeholder stands in; the page it left lives on.
    QVERIFY(p.window.centralWidget() != p.page[0].get());
    QVERIFY(p.window.centralWidget() != p.page[1].get());
    QVERIFY(p.page[0]->parent() == nullptr);
    // A switch during the animation starts from where the window is and ends on the last page.
    p.switcher.show(1);
    p.switcher.show(2);
    QTRY_COMPARE(p.window.centralWidget(), p.page[1].get());
    QCOMPARE(p.page[1]->minimumSize(), p.switcher.pageBounds(2));
    QTRY_COMPARE(p.window.geometry().topLeft(), before.topLeft());
    QCOMPARE(p.window.geometry().width(), p.switcher.pageBounds(2).width());
}

void PageSwitcherTest::anItemSwitchesOncePerActivation() {
    Pages p;
    QActionGroup group(nullptr);
    QAction one(QStringLiteral("One")), two(QStringLiteral("Two"));
    for (QAction *item : {&one, &two}) {
        item->setCheckable(true);
        group.addAction(item);
    }
    QList<QAction *> switched;
    p.switcher.connectItem(&one, [&](QAction *item) { switched << item; });
    p.switcher.connectItem(&two, [&](QAction *item) { switched << item; });

    two.trigger();  // a click: toggled, then triggered
    QCOMPARE(switched, QList<QAction *>{&two});
    one.setChecked(true);  // what an assistive technology may do: toggled alone
    QCOMPARE(switched, (QList<QAction *>{&two, &one}));
    QTest::qWait(1);
    one.trigger();  // the item already on: triggered alone, and it still shows its page
    QCOMPARE(switched, (QList<QAction *>{&two, &one, &one}));
}

void PageSwitcherTest::pageBroughtIntoViewAsAClickWould() {
    Pages p;
    auto *bar = new QToolBar(&p.window);
    auto *group = new QActionGroup(bar);
    QList<QAction *> switched;
    for (int tag : {1, 2}) {
        QAction *item = bar->addAction(QString::number(tag));
        item->setCheckable(true);
        item->setProperty("tag", tag);
        group->addAction(item);
        p.switcher.connectItem(item, [&](QAction *page) { switched << page; });
    }
    p.switcher.setToolBar(bar);
    QAction *first = bar->actions().at(0);
    bar->actions().at(1)->trigger();
    switched.clear();

    p.switcher.bringIntoView(1);
    QCOMPARE(switched, QList<QAction *>{first});
    QVERIFY(first->isChecked());
    // Already selected, or no item of that tag: nothing happens.
    p.switcher.bringIntoView(1);
    p.switcher.bringIntoView(3);
    QCOMPARE(switched, QList<QAction *>{first});
}

QTEST_MAIN(PageSwitcherTest)
#include "tst_pageswitcher.moc"
