#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/desktop/SdlDisplayList.h"

namespace {

QList<QList<QSize>> sizesOf(SdlDisplayList &list) {
    QList<QList<QSize>> out;
    const auto displays = list.activeDisplays(16);
    if (!displays)
        return out;
    for (quint32 display : *displays) {
        QList<QSize> sizes;
        for (const DisplayMode &mode : list.availableModes(display).value_or(QList<DisplayMode>{}))
            sizes.append(QSize(mode.width.value_or(-1), mode.height.value_or(-1)));
        out.append(sizes);
    }
    return out;
}

}  // namespace

class SdlDisplayListTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { qunsetenv("SDL_VIDEODRIVER"); }

    // SDL's stand-in drivers know no real screen: Qt's screens answer instead, one mode each.
    void stubDriversFallBackToQtScreens_data() {
        QTest::addColumn<QByteArray>("driver");
        QTest::newRow("dummy") << QByteArray("dummy");
        QTest::newRow("offscreen") << QByteArray("offscreen");
        QTest::newRow("driver that does not exist") << QByteArray("no-such-driver");
    }
    void stubDriversFallBackToQtScreens() {
        QFETCH(QByteArray, driver);
        qputenv("SDL_VIDEODRIVER", driver);
        QList<QList<QSize>> expected;
        for (const QScreen *screen : QGuiApplication::screens())
            expected.append({screen->size() * screen->devicePixelRatio()});
        QVERIFY(!expected.isEmpty());
        SdlDisplayList list;
        QCOMPARE(sizesOf(list), expected);
    }

    // Whatever driver SDL picks here, each display offers sizes, and asking again gives the same.
    void defaultDriverGivesSizes() {
        SdlDisplayList list;
        const auto first = sizesOf(list);
        QVERIFY(!first.isEmpty());
        for (const auto &sizes : first) {
            QVERIFY(!sizes.isEmpty());
            for (const QSize &size : sizes)
                QVERIFY2(size.width() > 0 && size.height() > 0,
                         qPrintable(QString::number(size.width())));
        }
        QCOMPARE(sizesOf(list), first);
    }

    void unknownDisplayHasNoModes() {
        qputenv("SDL_VIDEODRIVER", "dummy");
        SdlDisplayList list;
        QVERIFY(list.activeDisplays(16));
        QVERIFY(!list.availableModes(99));
        QCOMPARE(list.activeDisplays(0)->size(), 0);
    }
};

QTEST_MAIN(SdlDisplayListTest)
#include "tst_sdldisplaylist.moc"
