// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "Launcher.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "support/TestSupport.h"

// The window description against the controller it is built for: every control that names an
// operation names one that exists.
class WindowActionsTest : public QObject {
    Q_OBJECT
  private slots:
    void everyDeclaredActionResolves() {
        TestHome home;
        LauncherServices services;
        // The launcher's terminate hook does nothing here, so a call to it cannot end the test
        // process.
        services.terminate = [] {};
        Launcher launcher(WindowDescription::load(), services);

        // A second load, separate from the description the launcher was built with; the binder
        // below is bound to these roots.
        const WindowDescription description = WindowDescription::load();
        QStringList declared;
        for (QWidget *root : description.roots()) {
            // findChildren() gives descendants only, so the root is put in first to have its own
            // action read too.
            QList<QObject *> objects{root};
            objects += root->findChildren<QObject *>();
            for (const QObject *object : objects) {
                const QString action = object->property("action").toString();
                if (!action.isEmpty())
                    declared.append(action);
            }
        }
        // Without these names the check below could pass on nothing: a description that had lost
        // its action properties would leave no action unresolved either.
        for (const char *operation : {"playAction", "playRpg", "playMap", "multiplayerAction",
                                      "showForum", "openUserdir", "console.delete_"})
            QVERIFY2(declared.contains(operation), operation);

        WindowBinder binder(&launcher, Preferences::standard(), Bundle::main(), {});
        binder.bind(description.roots());
        QCOMPARE(binder.unresolvedActions(), QStringList());
    }
};

QTEST_MAIN(WindowActionsTest)
#include "tst_windowactions.moc"
