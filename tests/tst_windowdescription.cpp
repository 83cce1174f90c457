// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "Launcher.h"
#include "console/ConsoleView.h"
#include "core/pages/ApplicationImages.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/widgets/DefaultButtonKey.h"
#include "platform/widgets/NamedImageLabel.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

// Builds a launcher on the real window description for each test and inspects the widgets that
// result, reaching them through the outlets() helper. The tests look at the wiring from several
// sides: outlets and table models, actions, preference keys, accessible names, tab order and the
// controls of single pages. Most of them only read properties and never show the window; the last
// one goes through the toolbar and waits for a picture to be drawn. A fresh launcher for each test
// keeps what one has changed away from the next.
class WindowDescriptionTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void outletsAreConnected();
    void everyActionReachesAnOperation();
    void everyPreferenceIsAKnownKey();
    void everyControlHasAnAccessibleName();
    void mainPageTabOrderAndDefaultButton();
    void serverPageControls();
    void duskHollowShowsItsPicture();

  private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Launcher> launcher;
};

// The TestHome has to exist before the launcher is built, and cleanup() keeps it until the
// launcher is gone.
void WindowDescriptionTest::init() {
    home = std::make_unique<TestHome>();
    launcher = std::make_unique<Launcher>(WindowDescription::load());
}

void WindowDescriptionTest::cleanup() {
    launcher.reset();
    home.reset();
}

void WindowDescriptionTest::outletsAreConnected() {
    QVERIFY(outlets(launcher).window());
    for (QWidget *page :
         {outlets(launcher).view1(), outlets(launcher).view2(), outlets(launcher).view3(),
          outlets(launcher).view4(), outlets(launcher).view5()})
        QVERIFY(page);
    QVERIFY(outlets(launcher).prog());
    QVERIFY(outlets(launcher).resolutions());
    QVERIFY(outlets(launcher).multiplayer());
    QVERIFY(outlets(launcher).console());
    auto *scroll =
        outlets(launcher).view4()->findChild<QScrollArea *>(QStringLiteral("consoleScroll"));
    QVERIFY(scroll);
    // Not just any console in the scroll area: it must be the same object the outlet gives, or
    // text sent to the outlet would not be seen there.
    QCOMPARE(scroll->widget(), outlets(launcher).console());
    QVERIFY(outlets(launcher).maps());
    QVERIFY(outlets(launcher).keys());
    // The order counts in this comparison, as well as the names.
    QCOMPARE(outlets(launcher).maps()->columns(),
             (QStringList{"image", "name", "text", "hasImage", "hasText", "hasCfg"}));
    QCOMPARE(outlets(launcher).maps()->sortKey(), QStringLiteral("name"));
    QCOMPARE(outlets(launcher).keys()->columns(), (QStringList{"key", "mode", "action"}));
    QCOMPARE(outlets(launcher).keys()->sortKey(), QStringLiteral("key"));
    auto *keysTable = outlets(launcher).view3()->findChild<QTableView *>(QStringLiteral("keys"));
    // The table has to show the very model behind the outlet; a second model of the same shape
    // would stay empty while the launcher filled the other.
    QCOMPARE(keysTable->model(), outlets(launcher).keys());
}

// Gathers the actions from the window and the five pages and compares them with the full list of
// operations. A control added to the description with an action needs its name added here. The
// comparison counts repeats, so an action used by two controls, or a control reached from two
// roots, makes it fail.
void WindowDescriptionTest::everyActionReachesAnOperation() {
    QStringList actions;
    for (QWidget *root :
         {static_cast<QWidget *>(outlets(launcher).window()), outlets(launcher).view1(),
          outlets(launcher).view2(), outlets(launcher).view3(), outlets(launcher).view4(),
          outlets(launcher).view5()})
        for (QWidget *control : root->findChildren<QWidget *>())
            if (control->property("action").isValid()) {
                actions << control->property("action").toString();
                // Binding disables a control whose action it cannot resolve, so being enabled
                // shows that the operation was found.
                QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
            }
    // The controls are met in the order of the widget tree; sorting makes the result independent
    // of the layout.
    actions.sort();
    QCOMPARE(actions,
             (QStringList{"console.delete_", "copyCommand", "copyServerCommand", "joinAction",
                          "multiplayerAction", "openGameLog", "openLog", "openUserdir",
                          "playAction", "playMap", "playRpg", "showForum"}));
}

void WindowDescriptionTest::everyControlHasAnAccessibleName() {
    for (QWidget *page :
         {outlets(launcher).view1(), outlets(launcher).view2(), outlets(launcher).view3(),
          outlets(launcher).view4(), outlets(launcher).view5()}) {
        // The candidates are chosen by type. A new kind of control on a page is not looked at
        // until its class is added to this test.
        QList<QWidget *> controls;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                qobject_cast<QTableView *>(w) || qobject_cast<QProgressBar *>(w) ||
                qobject_cast<ConsoleView *>(w) || qobject_cast<NamedImageLabel *>(w))
                controls << w;
        // A page on which nothing matched would otherwise pass without a single check.
        QVERIFY(!controls.isEmpty());
        for (QWidget *control : controls) {
            // Parts of Qt's own composite widgets (a spin box's line edit, a table's corner
            // button) carry no name of ours; their owner is named.
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
            QVERIFY(a);
            // Asks for the name a screen reader would be given, from whichever source it comes; a
            // name of blanks alone counts as none.
            QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(page->objectName() + u'/' + control->objectName()));
        }
    }
}

// A key the table does not know would be stored as text whatever the control edits.
void WindowDescriptionTest::everyPreferenceIsAKnownKey() {
    const QHash<QString, PreferenceType> known = PreferenceKeys::types();
    // Counts the controls that carry a key, so that a description without any fails at the end
    // instead of passing unchecked.
    int bound = 0;
    for (QWidget *page :
         {outlets(launcher).view1(), outlets(launcher).view2(), outlets(launcher).view3(),
          outlets(launcher).view4(), outlets(launcher).view5()}) {
        for (const QWidget *control : page->findChildren<QWidget *>()) {
            const QString key = control->property("preference").toString();
            if (key.isEmpty())
                continue;
            ++bound;
            QVERIFY2(known.contains(key), qPrintable(control->objectName() + u' ' + key));
        }
    }
    QVERIFY(bound > 0);
}

// Follows the focus chain from the first expected control and notes the expected names in the
// order they are met. Widgets that are not in the list are stepped over, so others may stand
// between them. If the first control is missing, the walk never starts and the comparison with an
// empty list fails.
void WindowDescriptionTest::mainPageTabOrderAndDefaultButton() {
    const QStringList expected{"resolutions", "fullscreen",      "fsaa",    "shader",
                               "name",        "advancedOptions", "userdir", "openUserdirButton",
                               "forumButton", "playButton"};
    QStringList order;
    QWidget *w = outlets(launcher).view1()->findChild<QWidget *>(expected.first());
    // The focus chain is a ring and has no end to stop at. The walk stops once ten names are found
    // or after 40 steps, so a name that never turns up cannot keep it going.
    for (int guard = 0; w && guard < 40 && order.size() < expected.size(); ++guard) {
        if (w->focusPolicy() & Qt::TabFocus && expected.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(order, expected);
    auto *play = outlets(launcher).view1()->findChild<QPushButton *>(QStringLiteral("playButton"));
    QVERIFY(play->isDefault());
    // The default flag alone is not enough for this page: the object that handles the key must be
    // there as well.
    QVERIFY(outlets(launcher).view1()->findChild<DefaultButtonKey *>());
}

void WindowDescriptionTest::serverPageControls() {
    // The button reads the localized "Start" before any server was started or stopped.
    QCOMPARE(outlets(launcher).multiplayer()->text(),
             Bundle::main().localizedString(QStringLiteral("Start")));
    auto *password =
        outlets(launcher).view4()->findChild<QLineEdit *>(QStringLiteral("serverPassword"));
    QVERIFY(password);
    // What is typed is masked on screen, and the field is tied to its preference key like the
    // other bound controls.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->property("preference").toString(), QStringLiteral("server_password"));
}

void WindowDescriptionTest::duskHollowShowsItsPicture() {
    // Comes before the toolbar and the page are used, so that the image compared at the end can be
    // found by its name.
    ApplicationImages::makeMissingImages(Bundle::main());
    launcher->initToolBar();
    // Triggers the toolbar item as a click would, which is how the page with the picture is
    // brought into the window.
    launcher->toolbarItemForItemIdentifier(QStringLiteral("5"))->trigger();
    outlets(launcher).window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).window()));
    auto *picture = outlets(launcher).view5()->findChild<NamedImageLabel *>();
    QVERIFY(picture);
    // The label may get its picture only some time after the window is exposed, so the size is
    // polled; the pixels are compared once it is right.
    QTRY_COMPARE(picture->pixmap().size(), QSize(64, 64));
    // Images of different formats never compare equal, whatever they show, so both sides are
    // brought to the same one first.
    QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             Bundle::main()
                 .imageNamed(QStringLiteral("DuskHollow"))
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(WindowDescriptionTest)
#include "tst_windowdescription.moc"
