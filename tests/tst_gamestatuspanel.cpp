// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <sys/wait.h>

#include "core/launch/GameEnd.h"
#include "play/GameStatusPanel.h"

class GameStatusPanelTest : public QObject {
    Q_OBJECT
  private slots:
    // After a failure the window grows by the status and the log's last lines; on a page that
    // leaves no room for them on the screen, the log shows fewer lines rather than pushing the
    // window (and the buttons under the log) past the screen's bottom.
    void theLogsLastLinesFitOnTheScreen_data() {
        QTest::addColumn<int>("content");  // pixels of the page above the panel
        QTest::addColumn<bool>("wholeView");
        QTest::newRow("room to spare") << 200 << true;
        QTest::newRow("a page that nearly fills the screen") << 650 << false;
    }
    void theLogsLastLinesFitOnTheScreen() {
        QFETCH(int, content);
        QFETCH(bool, wholeView);
        QMainWindow window;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *filler = new QWidget(page);
        filler->setFixedHeight(content);
        column->addWidget(filler);
        auto *panel = new GameStatusPanel(page);
        column->addWidget(panel);
        window.setCentralWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int screenHeight = window.screen()->availableGeometry().height();
        QVERIFY(window.frameGeometry().height() < screenHeight);

        QStringList lines;
        for (int k = 1; k <= 20; ++k)
            lines << QStringLiteral("line %1").arg(k);
        panel->showEnded(GameEnd::from(W_EXITCODE(1, 0), 100), lines, QString(), true);
        QVERIFY(QTest::qWaitFor([&] { return window.height() >= page->minimumHeight(); }));
        const auto *view = panel->findChild<QPlainTextEdit *>(QStringLiteral("gameLogTail"));
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->toPlainText().split(u'\n'), lines);
        QVERIFY(window.frameGeometry().height() <= screenHeight);
        const int line = view->fontMetrics().lineSpacing();
        QVERIFY(view->height() >= 2 * line);
        QCOMPARE(view->height() > 6 * line, wholeView);
    }
};

QTEST_MAIN(GameStatusPanelTest)
#include "tst_gamestatuspanel.moc"
