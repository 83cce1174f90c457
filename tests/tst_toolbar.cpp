// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Launcher.h"
#include "core/pages/ApplicationImages.h"
#include "pages/PageToolBar.h"
#include "platform/bundle/Bundle.h"
#include "support/FakeWorkspace.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// Drives the toolbar through a whole Launcher and its window: which items it offers, how
// triggering or checking one changes the page, and what Help does. Most tests begin with `start`,
// which builds the launcher, fills in missing images, shows the window if asked and then makes the
// toolbar; the others take these steps themselves because they need another window description or
// another order. Items are looked up through the launcher, and pages through its outlets. A page
// switch is waited for when the window is on show and compared at once while it is hidden.
const char *const pageKeys[] = {"Main", "Maps", "Keys", "Server", "DuskHollow"};

}  // namespace

// The members at the end are the state the tests share. Qt Test calls init and cleanup around
// every data row, not just around each function, so no row sees the launcher or the opened
// documents of another.
class ToolBarTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void itemsForThePagesPresent_data();
    void itemsForThePagesPresent();
    void toolbarCannotBeMovedOrHidden();
    void switchSetsPageAndMinimumSize_data();
    void switchSetsPageAndMinimumSize();
    void switchDuringAnimationStartsFromFrameReached();
    void toggledItemSwitches();
    void helpOpensReadmeAndKeepsPage_data();
    void helpOpensReadmeAndKeepsPage();
    void windowWithoutPages();
    void pagesBuiltLater_data();
    void pagesBuiltLater();
    void firstWindowFitsItsPage();

  private:
    void start(std::initializer_list<int> pages, bool shown);
    // Gives null for an identifier that has no item, so tests that use the result directly must
    // have asked for a window with that page.
    QAction *item(const QString &identifier) const {
        return launcher->toolbarItemForItemIdentifier(identifier);
    }
    // The page's designed size from its description, grown to what its layout needs and to the
    // toolbar's width.
    QSize boundsOf(QWidget *page, QSize designed) const {
        const int toolBarWidth =
            outlets(launcher).window()->findChild<QToolBar *>()->sizeHint().width();
        // expandedTo takes the larger value in each direction, and the 0 keeps the toolbar out of
        // the height. A page designed as 480 x 360 with a minimum hint of 500 x 300, under a
        // toolbar 520 wide, gives 520 x 360.
        return designed.expandedTo(page->minimumSizeHint()).expandedTo(QSize(toolBarWidth, 0));
    }

    std::unique_ptr<TestHome> home;
    std::shared_ptr<FakeWorkspace> workspace;
    std::unique_ptr<Launcher> launcher;
};

void ToolBarTest::init() {
    home = std::make_unique<TestHome>();
    workspace = std::make_shared<FakeWorkspace>();
}

// The launcher goes first, so it is never alive after its home is gone. The workspace stays until
// the next init replaces it.
void ToolBarTest::cleanup() {
    launcher.reset();
    home.reset();
}

void ToolBarTest::start(std::initializer_list<int> pages, bool shown) {
    LauncherServices services;
    services.workspace = workspace;
    launcher = std::make_unique<Launcher>(WindowDescription::load(pages), services);
    ApplicationImages::makeMissingImages(Bundle::main());
    // Here the window is on show before the toolbar is made; pagesBuiltLater covers the opposite
    // order.
    if (shown) {
        outlets(launcher).window()->move(40, 30);
        outlets(launcher).window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).window()));
    }
    launcher->initToolBar();
}

void ToolBarTest::itemsForThePagesPresent_data() {
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all five pages") << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("without Main and Keys") << QList<int>{2, 4, 5};
}

void ToolBarTest::itemsForThePagesPresent() {
    QFETCH(QList<int>, pages);
    LauncherServices services;
    services.workspace = workspace;
    // An initializer list cannot be made from a QList at run time, so the shorter set is written
    // out again. A new data row needs its own branch here, or it would load pages 2, 4 and 5.
    launcher = std::make_unique<Launcher>(
        pages.size() == 5 ? WindowDescription::load() : WindowDescription::load({2, 4, 5}),
        services);
    ApplicationImages::makeMissingImages(Bundle::main());
    launcher->initToolBar();

    QStringList selectable;
    for (int k : pages)
        selectable << QString::number(k);
    // The space and Help are offered but cannot be selected. For pages 2, 4 and 5 the defaults are
    // those three, then the space, then Help.
    const QStringList defaults =
        selectable + QStringList{PageToolBar::flexibleSpace, QStringLiteral("Help")};
    QCOMPARE(launcher->toolbarSelectableItemIdentifiers(), selectable);
    QCOMPARE(launcher->toolbarDefaultItemIdentifiers(), defaults);
    QCOMPARE(launcher->toolbarAllowedItemIdentifiers(), defaults);
    // One item of its own stored for each default identifier.
    QSet<QAction *> stored;
    // The set holds a pointer once and nulls are left out, so an item that is missing or shared
    // between two identifiers makes it smaller than `defaults`, which has seven entries for five
    // pages.
    for (const QString &identifier : defaults)
        if (QAction *action = launcher->toolbarItemForItemIdentifier(identifier))
            stored.insert(action);
    QCOMPARE(stored.size(), defaults.size());

    auto *toolBar = outlets(launcher).window()->findChild<QToolBar *>();
    QVERIFY(toolBar);
    QList<QAction *> shown;
    for (const QString &identifier : defaults)
        shown << item(identifier);
    // Comparing the lists checks the order too, and fails on any action beyond the expected ones.
    QCOMPARE(toolBar->actions(), shown);

    const Bundle &bundle = Bundle::main();
    for (int k : pages) {
        QAction *page = item(QString::number(k));
        QCOMPARE(page->property("tag").toInt(), k);
        QCOMPARE(page->text(), bundle.localizedString(QLatin1String(pageKeys[k - 1])));
        QVERIFY2(!page->icon().isNull(), pageKeys[k - 1]);
        QVERIFY(page->isCheckable());
        // The toolbar button an assistive technology sees is named by the label.
        auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(page));
        QVERIFY(button);
        QCOMPARE(button->text(), page->text());
    }
    // Tag 0 belongs to no page, as pages count from 1. These items are not checkable, so they
    // cannot appear as the selected page.
    for (const QString &fixed : {PageToolBar::flexibleSpace, QStringLiteral("Help")}) {
        QCOMPARE(item(fixed)->property("tag").toInt(), 0);
        QVERIFY(!item(fixed)->isCheckable());
    }
    QCOMPARE(item(QStringLiteral("Help"))->text(), bundle.localizedString(QStringLiteral("Help")));
    QVERIFY(!item(QStringLiteral("Help"))->icon().isNull());
    // The same instance on every call; nothing for an identifier never stored.
    QCOMPARE(item(selectable.first()), launcher->toolbarItemForItemIdentifier(selectable.first()));
    QVERIFY(!item(QStringLiteral("6")));
    // Goes through all five numbers rather than `pages`, so an item for an absent page fails as
    // well: in the second row, 1 and 3 must give null.
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(item(QString::number(k)) != nullptr, pages.contains(k));

    // The lowest page present is shown first, with its item selected.
    const int first = pages.first();
    // Pages are found by object name, so with pages 2, 4 and 5 the central widget must be "view2".
    // This relies on the data rows listing their pages in ascending order.
    QCOMPARE(outlets(launcher).window()->centralWidget(),
             outlets(launcher).window()->findChild<QWidget *>(QStringLiteral("view%1").arg(first)));
    QVERIFY(item(QString::number(first))->isChecked());
    for (int k : pages)
        QCOMPARE(item(QString::number(k))->isChecked(), k == first);
}

// Tries each way Qt gives a user to move or hide a toolbar: dragging, floating, its context menu,
// and the toggle action that a main window lists in its pop-up menu.
void ToolBarTest::toolbarCannotBeMovedOrHidden() {
    start({1, 2, 3, 4, 5}, false);
    auto *toolBar = outlets(launcher).window()->findChild<QToolBar *>();
    QVERIFY(!toolBar->isMovable());
    QVERIFY(!toolBar->isFloatable());
    QCOMPARE(toolBar->contextMenuPolicy(), Qt::PreventContextMenu);
    QVERIFY(!toolBar->toggleViewAction()->isVisible());
    QMenu *menu = outlets(launcher).window()->createPopupMenu();
    // createPopupMenu may give null when there is nothing to list. A menu it does give belongs to
    // the caller, hence the delete.
    if (menu) {
        for (QAction *entry : menu->actions())
            QVERIFY(!entry->isVisible() || !entry->isEnabled());
        delete menu;
    }
}

void ToolBarTest::switchSetsPageAndMinimumSize_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QSize>("designed");
    QTest::newRow("to Maps") << 2 << QSize(720, 440);
    QTest::newRow("to Server") << 4 << QSize(560, 460);
    // Triggers the item of the page already shown, which must stay central, checked and at its
    // proper size.
    QTest::newRow("to the page on show") << 1 << QSize(480, 360);
}

void ToolBarTest::switchSetsPageAndMinimumSize() {
    QFETCH(int, tag);
    QFETCH(QSize, designed);
    start({1, 2, 3, 4, 5}, true);
    // Tag k sits at index k - 1, so tag 4 picks pages[3], which is view4.
    QWidget *const pages[] = {outlets(launcher).view1(), outlets(launcher).view2(),
                              outlets(launcher).view3(), outlets(launcher).view4(),
                              outlets(launcher).view5()};
    QWidget *page = pages[tag - 1];
    // boundsOf reads the layout's minimumSizeHint, not the minimumSize that the switch sets, so
    // the expected value does not depend on the result under test.
    const QSize bounds = boundsOf(page, designed);
    const QPoint topLeft = outlets(launcher).window()->geometry().topLeft();

    item(QString::number(tag))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), page);
    QVERIFY(page->isVisible());
    // The minimum must be right as soon as the page is central, while the size itself is given
    // time to arrive.
    QCOMPARE(page->minimumSize(), bounds);
    QTRY_COMPARE(page->size(), bounds);
    QCOMPARE(outlets(launcher).window()->geometry().topLeft(), topLeft);
    QVERIFY(item(QString::number(tag))->isChecked());
}

// Asks for page 3 only 40 ms after page 2. The window must settle on the last page asked for, at
// that page's full size and with its corner where it was before both switches.
void ToolBarTest::switchDuringAnimationStartsFromFrameReached() {
    start({1, 2, 3, 4, 5}, true);
    // A QPointer turns null if the page is deleted, which a plain pointer would not show. `name`
    // is a child of this page, so it is read again only after `main` has been checked.
    QPointer<QWidget> main = outlets(launcher).view1();
    auto *name = main->findChild<QLineEdit *>(QStringLiteral("name"));
    name->setText(QStringLiteral("kept"));
    const QPoint topLeft = outlets(launcher).window()->geometry().topLeft();
    item(QStringLiteral("2"))->trigger();
    QTest::qWait(40);
    item(QStringLiteral("3"))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view3());
    QTRY_COMPARE(outlets(launcher).view3()->size(),
                 boundsOf(outlets(launcher).view3(), QSize(520, 420)));
    QCOMPARE(outlets(launcher).window()->geometry().topLeft(), topLeft);
    // Pages off show live on, with what their controls hold.
    QVERIFY(main);
    QVERIFY(outlets(launcher).view2());
    // With no parent, a page off show is not deleted by Qt's object tree when the window is
    // destroyed.
    QVERIFY(!outlets(launcher).view2()->parent());
    item(QStringLiteral("1"))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), main.data());
    QCOMPARE(name->text(), QStringLiteral("kept"));
}

// setChecked emits toggled but not triggered, so a switch tied to triggered alone would fail here.
// The page must follow the item's checked state, however that state came about.
void ToolBarTest::toggledItemSwitches() {
    start({1, 2, 3, 4, 5}, false);
    // An assistive technology checks the item without triggering it.
    item(QStringLiteral("4"))->setChecked(true);
    QCOMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view4());
    QVERIFY(!item(QStringLiteral("1"))->isChecked());
    // Checking an item that is already checked changes nothing.
    item(QStringLiteral("4"))->setChecked(true);
    QCOMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view4());
    // The keyboard shortcut triggers the item.
    outlets(launcher).window()->show();
    // Qt matches a window's shortcuts only while that window is active, so waiting for it to be
    // exposed would not be enough.
    QVERIFY(QTest::qWaitForWindowActive(outlets(launcher).window()));
    QTest::keyClick(outlets(launcher).window(), Qt::Key_5, Qt::ControlModifier);
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view5());
    QVERIFY(item(QStringLiteral("5"))->isChecked());
}

void ToolBarTest::helpOpensReadmeAndKeepsPage_data() {
    QTest::addColumn<QString>("identifier");
    QTest::newRow("Help") << QStringLiteral("Help");
    // The space carries tag 0 as Help does, and triggering it is expected to give the same result.
    QTest::newRow("flexible space") << PageToolBar::flexibleSpace;
}

void ToolBarTest::helpOpensReadmeAndKeepsPage() {
    QFETCH(QString, identifier);
    start({1, 2, 3, 4, 5}, false);
    item(QStringLiteral("3"))->trigger();
    QCOMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view3());
    item(identifier)->trigger();
    // The whole list is compared, so the readme must be opened exactly once, and the switch to
    // page 3 before it must have opened nothing.
    QCOMPARE(workspace->opened, QStringList{home->path() + QStringLiteral("/apps/README.html")});
    QCOMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view3());
    QVERIFY(item(QStringLiteral("3"))->isChecked());
    for (const char *other : {"1", "2", "4", "5"})
        QVERIFY(!item(QLatin1String(other))->isChecked());
}

void ToolBarTest::windowWithoutPages() {
    // An empty list asks for no pages at all, unlike load() without an argument, which gives all
    // five.
    start({}, false);
    QCOMPARE(launcher->toolbarSelectableItemIdentifiers(), QStringList());
    QCOMPARE(launcher->toolbarDefaultItemIdentifiers(),
             (QStringList{PageToolBar::flexibleSpace, QStringLiteral("Help")}));
    // The window keeps its empty content; Help still works.
    QVERIFY(outlets(launcher).window()->centralWidget());
    item(QStringLiteral("Help"))->trigger();
    QCOMPARE(workspace->opened.size(), 1);
}

// A window shown with its first page alone has every page's item; the other pages, built after
// it is painted or at once when one is asked for first, are whole: bound, sized as designed.
void ToolBarTest::pagesBuiltLater_data() {
    QTest::addColumn<bool>("askedForFirst");
    QTest::newRow("built after the first paint") << false;
    QTest::newRow("asked for before") << true;
}

void ToolBarTest::pagesBuiltLater() {
    QFETCH(bool, askedForFirst);
    LauncherServices services;
    services.workspace = workspace;
    launcher = std::make_unique<Launcher>(WindowDescription::loadFirstPage(), services);
    ApplicationImages::makeMissingImages(Bundle::main());
    launcher->initToolBar();
    outlets(launcher).window()->move(40, 30);
    outlets(launcher).window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).window()));
    QCOMPARE(launcher->toolbarSelectableItemIdentifiers(), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view1());
    // All five items exist by now although only the first page is built, so finding an item does
    // not prove that its page is there.
    QVERIFY(!outlets(launcher).view2() && !outlets(launcher).maps() &&
            !outlets(launcher).console());
    auto *name = outlets(launcher).view1()->findChild<QLineEdit *>(QStringLiteral("name"));
    name->setText(QStringLiteral("kept"));

    // In the other row nothing has built page 2 when its item is triggered, so the trigger must do
    // it. The checks below then want pages 3 to 5 as well, though nobody asked for them.
    if (!askedForFirst)
        launcher->buildLaterPages();
    item(QStringLiteral("2"))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view2());
    QTRY_COMPARE(outlets(launcher).view2()->size(),
                 boundsOf(outlets(launcher).view2(), QSize(720, 440)));
    for (QWidget *page :
         {outlets(launcher).view3(), outlets(launcher).view4(), outlets(launcher).view5()})
        QVERIFY(page);
    QVERIFY(outlets(launcher).maps() && outlets(launcher).keys() && outlets(launcher).prog() &&
            outlets(launcher).console() && outlets(launcher).multiplayer());
    auto *table = outlets(launcher).view2()->findChild<QAbstractItemView *>(QStringLiteral("maps"));
    QVERIFY(table);
    QVERIFY(table->model()->columnCount() > 0);  // bound to its list
    // Once built, the pages stay the ones the window shows.
    QWidget *const maps = outlets(launcher).view2();
    // In the "asked for before" row this is the first direct call, and it comes after the trigger
    // has already built the pages.
    launcher->buildLaterPages();
    QCOMPARE(outlets(launcher).view2(), maps);
    item(QStringLiteral("1"))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), outlets(launcher).view1());
    QCOMPARE(name->text(), QStringLiteral("kept"));
}

// The window opens as tall as its first page, as it is when it comes back to that page: a page
// not yet in the window is measured with the margins it has inside it.
void ToolBarTest::firstWindowFitsItsPage() {
    LauncherServices services;
    services.workspace = workspace;
    launcher = std::make_unique<Launcher>(WindowDescription::loadFirstPage(), services);
    // Takes the place of the image and toolbar calls made in the other tests; the items triggered
    // below exist after this call alone.
    launcher->awakeWindow();
    outlets(launcher).window()->move(40, 30);
    outlets(launcher).window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).window()));
    QWidget *main = outlets(launcher).window()->centralWidget();
    QVERIFY(main);
    QCOMPARE(main->size(), boundsOf(main, QSize(480, 360)));
    // Kept for two later checks: the window must return to exactly this size, and then grow wider
    // than it.
    const QSize opened = outlets(launcher).window()->size();

    item(QStringLiteral("2"))->trigger();
    // Page 2 may not exist until it is asked for, so the wait is for any other central widget, and
    // for a minimum width showing that it has been sized.
    QTRY_VERIFY(outlets(launcher).window()->centralWidget() != main &&
                outlets(launcher).window()->centralWidget()->minimumWidth() > 0);
    item(QStringLiteral("1"))->trigger();
    QTRY_COMPARE(outlets(launcher).window()->centralWidget(), main);
    QTRY_COMPARE(outlets(launcher).window()->size(), opened);
    QCOMPARE(main->size(), boundsOf(main, QSize(480, 360)));

    // A text that comes to need more room on the page on show widens the window, uncut.
    auto *wide = new QLabel(QString(120, u'W'), main);
    main->layout()->addWidget(wide);
    QTRY_VERIFY(wide->isVisible() && outlets(launcher).window()->width() > opened.width());
    // The window growing is not enough: the page itself must reach its new minimum in both
    // directions, or the text would be cut.
    QTRY_VERIFY(main->width() >= main->minimumSizeHint().width() &&
                main->height() >= main->minimumSizeHint().height());
}

QTEST_MAIN(ToolBarTest)
#include "tst_toolbar.moc"
