// SPDX-License-Identifier: GPL-3.0-or-later
#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/catalogue/PreviewCache.h"
#include "core/catalogue/map_record.h"
#include "support/TestSupport.h"

namespace {

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::shared_ptr<const Map::Fallbacks> fallbacks() {
    return std::make_shared<const Map::Fallbacks>(
        Map::Fallbacks{filled(64, 64, Qt::blue), filled(64, 64, Qt::green)});
}

// The record as a scan makes it: what stands beside it known.
Map scanned(const QString &path, bool demo, bool hasImage) {
    Map::Companions companions;
    companions.image = hasImage;
    return Map(path, false, demo, fallbacks(), companions);
}

}  // namespace

class PreviewCacheTest : public QObject {
    Q_OBJECT
  private slots:
    // A picture of its own is decoded off the caller's thread and fitted, aspect kept; a record
    // without one shows its fallback at once; one that does not decode shows its fallback too.
    void previews_data() {
        QTest::addColumn<QByteArray>("file");  // "" for none beside the record
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("own");
        QTest::newRow("own picture")
            << QByteArray("picture") << false << false << QSize(64, 32) << QColor(Qt::red) << true;
        QTest::newRow("no picture, map")
            << QByteArray() << false << true << QSize(32, 32) << QColor(Qt::green) << false;
        QTest::newRow("no picture, demo")
            << QByteArray() << true << true << QSize(32, 32) << QColor(Qt::blue) << false;
        QTest::newRow("broken picture") << QByteArray("not a picture") << true << false
                                        << QSize(32, 32) << QColor(Qt::blue) << false;
    }
    void previews() {
        QFETCH(QByteArray, file);
        QFETCH(bool, demo);
        QFETCH(bool, immediate);
        QFETCH(QSize, size);
        QFETCH(QColor, color);
        QFETCH(bool, own);
        QTemporaryDir dir;
        const QString base = dir.filePath("harbor");
        if (file == "picture")
            QVERIFY(filled(200, 100, Qt::red).save(base + ".jpg", "PNG"));
        else if (!file.isEmpty())
            QVERIFY(writeFile(base + ".jpg", file));
        const Map map = scanned(base + (demo ? ".vdm" : ".vmz"), demo, !file.isEmpty());

        PreviewCache cache;
        QSignalSpy ready(&cache, &PreviewCache::ready);
        std::optional<QImage> preview = cache.preview(map, QSize(64, 32));
        QCOMPARE(preview.has_value(), immediate);
        if (!immediate) {
            QCOMPARE(cache.showsOwn(map), true);  // a picture stands there: as far as is known
            QVERIFY(ready.wait(10000));
            preview = cache.preview(map, QSize(64, 32));
            QVERIFY(preview.has_value());
        }
        QCOMPARE(preview->size(), size);
        QCOMPARE(preview->pixelColor(size.width() / 2, size.height() / 2), color);
        QCOMPARE(cache.showsOwn(map), own);
        QVERIFY(cache.bytesHeld() > 0);
        cache.clear();
        QCOMPARE(cache.bytesHeld(), 0);
    }

    // However many records are shown, the cache keeps no more than its budget.
    void keepsToItsBudget() {
        QTemporaryDir dir;
        const qsizetype budget = 64 * 1024;
        PreviewCache cache(budget);
        QSignalSpy ready(&cache, &PreviewCache::ready);
        QList<Map> maps;
        for (int i = 0; i < 40; ++i) {
            const QString base = dir.filePath(QStringLiteral("m%1").arg(i));
            QVERIFY(filled(64, 48, Qt::red).save(base + ".jpg", "PNG"));
            maps.append(scanned(base + ".vmz", false, true));
            cache.preview(maps.last(), QSize(64, 48));
        }
        QTRY_VERIFY_WITH_TIMEOUT(cache.bytesHeld() >= budget / 2, 10000);
        QTest::qWait(300);  // the rest of the pictures asked for
        QVERIFY(cache.bytesHeld() <= budget);
    }
};

QTEST_GUILESS_MAIN(PreviewCacheTest)
#include "tst_previewcache.moc"
