// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>

#include "core/settings/Extras.h"
#include "gamefolder/GameFolderChooser.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "support/FakeAlerts.h"
#include "support/TestSupport.h"

namespace {

// Checks which folders the game folder chooser accepts and what its alerts lead to. The tests hand
// the chooser a FakeAlerts, which records each alert, and then play the user by calling the
// recorded didEnd themselves. File dialogs, in contrast, are real widgets, looked up among the
// application's top-level windows. Expected texts are read from the main bundle by key, so
// rewording an alert does not break the tests.
QString text(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

// Goes by visibility and object name. If the dialog's name changed, the test that expects no
// dialog would pass without proving anything, so the name here must follow the chooser's.
QList<QFileDialog *> dialogsShown() {
    QList<QFileDialog *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == "gameFolderDialog")
            shown.append(dialog);
    return shown;
}

// The loop runs over a list made beforehand, so hiding a dialog does not disturb it.
void closeDialogs() {
    for (QFileDialog *dialog : dialogsShown())
        dialog->reject();
}

}  // namespace

class GameFolderChooserTest : public QObject {
    Q_OBJECT
  private slots:
    // A folder is taken only when it holds the game; any other is refused with its reason and
    // left unstored, and the refusal offers the dialog again.
    void takesOnlyAFolderThatHoldsTheGame_data() {
        QTest::addColumn<QString>("place");   // below the test's folder
        QTest::addColumn<QString>("reason");  // the refusal's reason, "": taken
        QTest::newRow("nothing there") << "nowhere"
                                       << "GameFolderMissing";
        QTest::newRow("a file") << "file"
                                << "GameFolderNotAFolder";
        QTest::newRow("a folder without the game") << "empty"
                                                   << "GameFolderNoGame";
        QTest::newRow("the game") << "apps/vantamere"
                                  << "";
    }
    void takesOnlyAFolderThatHoldsTheGame() {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        TestHome home;
        home.installGame();
        QVERIFY(writeFile(home.path() + "/file", ""));
        QVERIFY(QDir().mkpath(home.path() + "/empty"));
        auto alerts = std::make_shared<FakeAlerts>();
        GameFolderChooser chooser(nullptr, alerts);
        const QString folder = home.path() + "/" + place;

        // "nowhere" is created by nothing above, while "apps/vantamere" relies on installGame()
        // putting the game there.
        QCOMPARE(chooser.take(folder), reason.isEmpty());
        if (reason.isEmpty()) {
            QCOMPARE(Preferences::standard().stringForKey("gameFolder"), std::optional(folder));
            QVERIFY(alerts->shown.isEmpty());
            return;
        }
        QVERIFY(!Preferences::standard().stringForKey("gameFolder"));
        QCOMPARE(alerts->shown.size(), 1);
        const FakeAlerts::Alert refused = alerts->shown.first();
        QCOMPARE(refused.title, text("GameFolderRefusedTitle"));
        QCOMPARE(refused.message,
                 text("GameFolderRefusedMesg").arg(folder, text(qPrintable(reason))));
        QCOMPARE(refused.defaultButton, text("ChooseGameFolder"));
        // Answer 1 is the button that opens the dialog; 0, in the next test, is Cancel.
        refused.didEnd(1);
        // Polled, since the dialog may need the event loop to run before it is visible.
        QTRY_COMPARE(dialogsShown().size(), 1);
        closeDialogs();
    }

    // Cancel offers nothing; an answer that comes once the chooser is gone (the window closing
    // with the alert on show) opens nothing either.
    void anAlertAnsweredLateOrCancelledOpensNothing() {
        TestHome home;
        auto alerts = std::make_shared<FakeAlerts>();
        auto chooser = std::make_unique<GameFolderChooser>(nullptr, alerts);
        // Two alerts, one for each case: the first is cancelled while the chooser lives, the
        // second answered after it is destroyed.
        chooser->showMissingGameAlert();
        chooser->showMissingGameAlert();
        QCOMPARE(alerts->shown.size(), 2);
        QCOMPARE(alerts->shown.first().title, text("InitAlertTitle"));
        alerts->shown.first().didEnd(0);
        chooser.reset();
        alerts->shown.last().didEnd(1);
        // Gives a wrongly opened dialog time to appear; checked at once, the list could be empty
        // merely because it was too early.
        QTest::qWait(50);
        QVERIFY(dialogsShown().isEmpty());
    }
};

QTEST_MAIN(GameFolderChooserTest)
#include "tst_gamefolderchooser.moc"
