// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "support/TestSupport.h"

using Type = PreferenceType;

// What the description's actions reach: the controller's operations record their senders.
class Controller : public QObject {
    Q_OBJECT
  public:
    // Q_INVOKABLE lets an operation be found by its name at run time, which is all that an action
    // property holds.
    Q_INVOKABLE void play(QObject *sender) { senders << sender; }
    Q_INVOKABLE void other(QObject *sender) { others << sender; }
    QList<QObject *> senders, others;
};

// The target of a dotted action: Page names its instance "console", and "console.delete_" is to
// reach this operation rather than one of the controller.
class Console : public QWidget {
    Q_OBJECT
  public:
    Q_INVOKABLE void delete_(QObject *sender) { cleared << sender; }
    QList<QObject *> cleared;
};

// A page with one control of each bound kind.
struct Page {
    // Declared first because the controls below take it as their parent while the members are
    // being initialised. It also deletes them when the page goes.
    QWidget root;
    QLineEdit *name = new QLineEdit(&root);
    QComboBox *fsaa = new QComboBox(&root);
    QComboBox *resolutions = new QComboBox(&root);
    QCheckBox *userdir = new QCheckBox(QStringLiteral("User folder"), &root);
    QCheckBox *fullscreen = new QCheckBox(QStringLiteral("Full screen"), &root);
    QSpinBox *clients = new QSpinBox(&root);
    QPushButton *play = new QPushButton(&root);
    QPushButton *other = new QPushButton(&root);
    QPushButton *missing = new QPushButton(&root);
    QPushButton *clear = new QPushButton(&root);
    QPushButton *titled = new QPushButton(QStringLiteral("from the description"), &root);
    // Made without a parent; adding it to the layout below hands it to root, which then owns it.
    Console *console = new Console;

    Page() {
        auto *layout = new QVBoxLayout(&root);
        for (QWidget *w :
             std::initializer_list<QWidget *>{name, fsaa, resolutions, userdir, fullscreen, clients,
                                              play, other, missing, clear, titled, console})
            layout->addWidget(w);
        name->setProperty("preference", QStringLiteral("name"));
        fsaa->addItems(
            {QStringLiteral("Off"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")});
        fsaa->setProperty("preference", QStringLiteral("fsaa"));
        // Values pair with items by position: index 0 stands for 0, index 2 for 4 and index 3 for
        // 8.
        fsaa->setProperty("itemValues", QStringLiteral("0,2,4,8"));
        // This one has neither items nor itemValues. Tests fill it after binding, and the number
        // stored is then the index itself.
        resolutions->setProperty("preference", QStringLiteral("resolution"));
        userdir->setProperty("preference", QStringLiteral("userdir"));
        fullscreen->setProperty("preference", QStringLiteral("fullscreen"));
        clients->setMaximum(64);
        clients->setProperty("preference", QStringLiteral("server_maxclients"));
        play->setProperty("action", QStringLiteral("play"));
        play->setDefault(true);
        other->setProperty("action", QStringLiteral("other"));
        missing->setObjectName(QStringLiteral("missingButton"));
        // Names an operation the controller does not have, on purpose, for the test of unresolved
        // actions.
        missing->setProperty("action", QStringLiteral("noSuchOperation"));
        console->setObjectName(QStringLiteral("console"));
        clear->setProperty("action", QStringLiteral("console.delete_"));
        titled->setProperty("titleKey", QStringLiteral("Stop"));
    }
};

// The type decides the form in which a check box is stored: userdir is written as true, while
// fullscreen, being an integer, is written as 1 or 0.
const QHash<QString, Type> keyTypes{{QStringLiteral("name"), Type::Text},
                                    {QStringLiteral("fsaa"), Type::Integer},
                                    {QStringLiteral("resolution"), Type::Integer},
                                    {QStringLiteral("userdir"), Type::Boolean},
                                    {QStringLiteral("fullscreen"), Type::Integer},
                                    {QStringLiteral("server_maxclients"), Type::Integer}};

class WindowBinderTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void storedValuesShownWhenBound();
    void userEditsWriteTheStore();
    void programmaticChangesWriteNothing();
    void storeChangesShowAtOnce();
    void actionsCallTheirOperation();
    void unresolvedActionDisablesItsControl();
    void returnPressesTheDefaultButton();

  private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<Page> page;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<WindowBinder> binder;
    // Kept out of init() so that a test can fill the store first and see what binding makes of it.
    void bind() {
        binder = std::make_unique<WindowBinder>(controller.get(), *prefs, Bundle::main(), keyTypes);
        binder->bind({&page->root});
    }
};

// Runs before each test and leaves the page shown but unbound. The warning about the missing
// operation has to be announced ahead of bind(). QTest fails a test whose announced message never
// comes, so each test here must bind, and does so once.
void WindowBinderTest::init() {
    home = std::make_unique<TestHome>();
    prefs = std::make_unique<Preferences>(home->path() + QStringLiteral("/binder.ini"));
    page = std::make_unique<Page>();
    controller = std::make_unique<Controller>();
    page->root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page->root));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("noSuchOperation"));
}

// Takes things down in the reverse order of their use: the binder before the page, controller and
// preferences it was given, and the TestHome last, because the preferences file lies in its
// folder.
void WindowBinderTest::cleanup() {
    binder.reset();
    page.reset();
    controller.reset();
    prefs.reset();
    home.reset();
}

// Fills the store before binding and reads the controls afterwards. The stored fsaa of 4 is the
// third of 0, 2, 4, 8, hence index 2. Nothing is stored for fullscreen, so its box stays clear,
// and the title key replaces the caption set in the description.
void WindowBinderTest::storedValuesShownWhenBound() {
    prefs->setString(QStringLiteral("name"), QStringLiteral("Rook"));
    prefs->setInteger(QStringLiteral("fsaa"), 4);
    prefs->setBool(QStringLiteral("userdir"), true);
    prefs->setInteger(QStringLiteral("server_maxclients"), 12);
    prefs->setInteger(QStringLiteral("resolution"), 2);
    bind();
    QCOMPARE(page->name->text(), QStringLiteral("Rook"));
    QCOMPARE(page->fsaa->currentIndex(), 2);
    QVERIFY(page->userdir->isChecked());
    QVERIFY(!page->fullscreen->isChecked());
    QCOMPARE(page->clients->value(), 12);
    QCOMPARE(page->titled->text(), QStringLiteral("&Stop"));
    // The pop-up filled by code after binding shows the stored choice, not its first item.
    page->resolutions->addItems(
        {QStringLiteral("640 x 480"), QStringLiteral("800 x 600"), QStringLiteral("1024 x 768")});
    QCOMPARE(page->resolutions->currentIndex(), 2);
    QCOMPARE(prefs->integerForKey(QStringLiteral("resolution")), 2);
}

void WindowBinderTest::userEditsWriteTheStore() {
    bind();
    page->name->setFocus();
    QTest::keyClicks(page->name, QStringLiteral("Ada"));
    QVERIFY(!prefs->stringForKey(QStringLiteral("name")));  // not while typing
    QTest::keyClick(page->name, Qt::Key_Return);
    QCOMPARE(prefs->stringForKey(QStringLiteral("name")), QStringLiteral("Ada"));

    // Nothing is stored, so the list starts at index 0; two steps down reach index 2, whose value
    // 4 is written and not the index.
    QTest::keyClick(page->fsaa, Qt::Key_Down);
    QTest::keyClick(page->fsaa, Qt::Key_Down);
    QCOMPARE(prefs->objectForKey(QStringLiteral("fsaa")), QVariant(4));

    // Clicks near the left edge, on the box itself; the layout may stretch the widget far beyond
    // its label, where a click at the centre would miss.
    QTest::mouseClick(page->userdir, Qt::LeftButton, {}, QPoint(4, page->userdir->height() / 2));
    QCOMPARE(prefs->objectForKey(QStringLiteral("userdir")), QVariant(true));
    QTest::keyClick(page->fullscreen, Qt::Key_Space);
    QCOMPARE(prefs->objectForKey(QStringLiteral("fullscreen")), QVariant(1));
    // An assistive technology toggles a check box without clicking it.
    QAccessibleInterface *check = QAccessible::queryAccessibleInterface(page->fullscreen);
    // The key press above left the box checked, so this toggle clears it and 0 is written.
    check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(prefs->objectForKey(QStringLiteral("fullscreen")), QVariant(0));

    QTest::keyClick(page->clients, Qt::Key_Up);
    QCOMPARE(prefs->objectForKey(QStringLiteral("server_maxclients")), QVariant(1));
}

void WindowBinderTest::programmaticChangesWriteNothing() {
    prefs->setInteger(QStringLiteral("resolution"), 1);
    bind();
    // Starts counting only after the setup has stored the resolution and the page is bound, so a
    // count of 0 speaks for the changes made by code alone.
    QSignalSpy writes(prefs.get(), &Preferences::changed);
    page->name->setText(QStringLiteral("set by code"));
    page->fsaa->setCurrentIndex(3);
    page->resolutions->addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Emptying the list drops the current index, which must not reach the store; the refilled list
    // then shows the stored index 1 again, the item "d".
    page->resolutions->clear();
    page->resolutions->addItems({QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
    QCOMPARE(page->resolutions->currentIndex(), 1);
    QCOMPARE(writes.count(), 0);
    QVERIFY(!prefs->stringForKey(QStringLiteral("name")));
    // Editing ends without a change: nothing to write either.
    page->name->setText(QString());
    QTest::keyClick(page->name, Qt::Key_Return);
    QCOMPARE(writes.count(), 0);
}

void WindowBinderTest::storeChangesShowAtOnce() {
    bind();
    // The four writes below count themselves. A fifth would mean that a control, on showing its
    // new value, had written it back.
    QSignalSpy writes(prefs.get(), &Preferences::changed);
    prefs->setString(QStringLiteral("name"), QStringLiteral("Written by code"));
    prefs->setInteger(QStringLiteral("fsaa"), 8);
    prefs->setBool(QStringLiteral("userdir"), true);
    prefs->setInteger(QStringLiteral("server_maxclients"), 7);
    QCOMPARE(page->name->text(), QStringLiteral("Written by code"));
    QCOMPARE(page->fsaa->currentIndex(), 3);
    QVERIFY(page->userdir->isChecked());
    QCOMPARE(page->clients->value(), 7);
    // Showing a value writes nothing back.
    QCOMPARE(writes.count(), 4);
    // A stored value that no item stands for shows the first item.
    prefs->setInteger(QStringLiteral("fsaa"), 3);
    // 3 is not among 0, 2, 4, 8, so the first item is shown, yet the store keeps the 3 as the next
    // check confirms.
    QCOMPARE(page->fsaa->currentIndex(), 0);
    QCOMPARE(prefs->integerForKey(QStringLiteral("fsaa")), 3);
}

void WindowBinderTest::actionsCallTheirOperation() {
    bind();
    QTest::mouseClick(page->play, Qt::LeftButton);
    page->other->click();
    QCOMPARE(controller->senders, (QList<QObject *>{page->play}));
    QCOMPARE(controller->others, (QList<QObject *>{page->other}));
    // "outlet.operation" reaches the named outlet.
    page->clear->click();
    QCOMPARE(page->console->cleared, (QList<QObject *>{page->clear}));
    // The outlet is looked up by object name and comes back as the type asked for.
    QCOMPARE(binder->outlet<Console>(QStringLiteral("console")), page->console);
    // An assistive technology's press reaches the operation too.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(page->other);
    // The press may take effect only after doAction() returns, so the check polls. It expects two
    // entries because click() above made the first.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(controller->others.size(), 2);
}

// An action that cannot be resolved switches its control off and is listed by name, while controls
// with a working action stay enabled.
void WindowBinderTest::unresolvedActionDisablesItsControl() {
    bind();
    QVERIFY(!page->missing->isEnabled());
    QVERIFY(page->play->isEnabled());
    QCOMPARE(binder->unresolvedActions(), QStringList{QStringLiteral("noSuchOperation")});
}

void WindowBinderTest::returnPressesTheDefaultButton() {
    bind();
    page->name->setFocus();
    QTest::keyClick(page->name, Qt::Key_Return);
    QTRY_COMPARE(controller->senders.size(), 1);
    // Enter on the keypad counts like Return, and from a check box as well as from a text field:
    // the second press of the default button.
    QTest::keyClick(page->userdir, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(controller->senders.size(), 2);
    // A push button with focus takes Return for itself.
    page->other->setFocus();
    QTest::keyClick(page->other, Qt::Key_Return);
    QTRY_COMPARE(controller->others.size(), 1);
    // Gives a late press of the default button time to arrive; comparing at once could pass before
    // it showed.
    QTest::qWait(300);
    QCOMPARE(controller->senders.size(), 2);
}

QTEST_MAIN(WindowBinderTest)
#include "tst_windowbinder.moc"
