// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "documents/MisplacedFileAlert.h"
#include "support/FakeAlerts.h"

class MisplacedFileAlertTest : public QObject {
    Q_OBJECT
  private slots:
    // One alert at a time: documents while it is on show get none of their own; once answered,
    // with either button, the next document gets its own again.
    void oneAtATime() {
        auto alerts = std::make_shared<FakeAlerts>();
        QList<int> answers;
        MisplacedFileAlert alert(nullptr, alerts, [&](int code) { answers.append(code); });
        QVERIFY(alert.show());
        QVERIFY(!alert.show());
        QCOMPARE(alerts->shown.size(), 1);
        alerts->shown.last().didEnd(0);
        QVERIFY(alert.show());
        QVERIFY(!alert.show());
        alerts->shown.last().didEnd(1);
        QCOMPARE(answers, (QList<int>{0, 1}));
        QCOMPARE(alerts->shown.size(), 2);
    }

    // An answer that comes once the alert's owner is gone (the window closing with it on show)
    // is acted on by no one.
    void anAnswerAfterItIsGoneIsDropped() {
        auto alerts = std::make_shared<FakeAlerts>();
        int answers = 0;
        auto alert = std::make_unique<MisplacedFileAlert>(nullptr, alerts, [&](int) { ++answers; });
        QVERIFY(alert->show());
        alert.reset();
        alerts->shown.last().didEnd(1);
        QCOMPARE(answers, 0);
    }
};

QTEST_GUILESS_MAIN(MisplacedFileAlertTest)
#include "tst_misplacedfilealert.moc"
