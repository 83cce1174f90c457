// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include "platform/widgets/Alerts.h"

class AlertsTest : public QObject {
    Q_OBJECT
  private slots:
    // The title is said once, as the box's text, and the message once after it; the title bar
    // names the window the alert belongs to (or the application when it belongs to none), so
    // a long title is neither read twice nor cut short there.
    void titleAndMessageOnceEach_data() {
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<QString>("windowTitle");
        QTest::newRow("on the window") << true << "vantamere";
        QTest::newRow("without a window") << false << "Alerts Test";
    }
    void titleAndMessageOnceEach() {
        QFETCH(bool, withWindow);
        QFETCH(QString, windowTitle);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Alerts Test"));
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("vantamere"));
        window.show();
        const QString title = QStringLiteral(
            "The game vantamere could not be found beside the "
            "launcher, in any of the places it looks");
        const QString message = QStringLiteral("Choose the folder that holds it.");
        int answer = -1;
        Alerts().beginCriticalAlertSheet(withWindow ? &window : nullptr, title, {}, {}, message,
                                         [&answer](int code) { answer = code; });
        QMessageBox *box = nullptr;
        QVERIFY(QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return box != nullptr;
        }));
        QCOMPARE(box->windowTitle(), windowTitle);
        QCOMPARE(box->text(), title);
        QCOMPARE(box->informativeText(), message);
        int titles = 0;
        int messages = 0;
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            titles += label->text().count(title);
            messages += label->text().count(message);
        }
        QCOMPARE(titles, 1);
        QCOMPARE(messages, 1);
        box->button(QMessageBox::Ok)->click();
        QTRY_COMPARE(answer, Alerts::defaultReturn);
    }
};

QTEST_MAIN(AlertsTest)
#include "tst_alerts.moc"
