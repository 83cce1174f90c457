// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <QTest>

#include "core/launch/DisplayModesWait.h"
#include "platform/desktop/DisplayList.h"

namespace {

// Displays that answer when the test says so, or at once.
class LateDisplays : public DisplayList {
  public:
    explicit LateDisplays(bool atOnce = false) : atOnce(atOnce) {}
    std::optional<QList<quint32>> activeDisplays(int) override { return QList<quint32>{}; }
    std::optional<QList<DisplayMode>> availableModes(quint32) override { return std::nullopt; }
    void prepare(std::function<void()> ready) override {
        if (atOnce)
            ready();
        else
            pending = std::move(ready);
    }
    void answer() { std::exchange(pending, {})(); }

    bool atOnce;
    std::function<void()> pending;
};

using Request = DisplayModesWait::Request;

}  // namespace

class DisplayModesWaitTest : public QObject {
    Q_OBJECT
  private slots:
    // Requests made while the displays are asked wait, each said; once they answer the modes are
    // known first, then the requests go on in the order made, and later ones are not kept.
    void requestsWaitForTheAnswerInOrder() {
        DisplayModesWait wait;
        QVERIFY(!wait.defer(std::nullopt));  // nothing asked yet: nothing to wait for

        LateDisplays displays;
        wait.start(displays);
        QVERIFY(wait.isWaiting());
        QSignalSpy deferred(&wait, &DisplayModesWait::deferred);
        QStringList said;
        connect(&wait, &DisplayModesWait::known, this, [&] { said << "known"; });
        connect(&wait, &DisplayModesWait::play, this,
                [&](const Request &request) { said << "play:" + request.value_or("-"); });
        QVERIFY(wait.defer(std::nullopt));
        QVERIFY(wait.defer(QStringLiteral("-rpg")));
        QVERIFY(wait.defer(QStringLiteral("-xconnect host")));
        QCOMPARE(deferred.size(), 3);
        QVERIFY(said.isEmpty());

        displays.answer();
        QCOMPARE(said, (QStringList{"known", "play:-", "play:-rpg", "play:-xconnect host"}));
        QVERIFY(!wait.isWaiting());
        QVERIFY(!wait.defer(std::nullopt));
        QCOMPARE(said.size(), 4);
    }

    // Displays that answer at once leave nothing to wait for.
    void anAnswerAtOnceWaitsForNothing() {
        LateDisplays displays(true);
        DisplayModesWait wait;
        QSignalSpy known(&wait, &DisplayModesWait::known);
        wait.start(displays);
        QCOMPARE(known.size(), 1);
        QVERIFY(!wait.isWaiting());
        QVERIFY(!wait.defer(std::nullopt));
    }

    // The answer may come after the wait is gone, or the wait may go while it hands the requests
    // on (the launcher ending with the first start): what is left is dropped.
    void aWaitGoneBeforeOrDuringTheAnswer() {
        LateDisplays displays;
        {
            DisplayModesWait gone;
            gone.start(displays);
            QVERIFY(gone.defer(std::nullopt));
        }
        displays.answer();

        auto *wait = new DisplayModesWait;
        wait->start(displays);
        QVERIFY(wait->defer(QStringLiteral("first")));
        QVERIFY(wait->defer(QStringLiteral("second")));
        QStringList played;
        connect(wait, &DisplayModesWait::play, this, [&](const Request &request) {
            played << request.value_or("-");
            delete wait;
        });
        displays.answer();
        QCOMPARE(played, QStringList{"first"});
    }
};

QTEST_GUILESS_MAIN(DisplayModesWaitTest)
#include "tst_displaymodeswait.moc"
