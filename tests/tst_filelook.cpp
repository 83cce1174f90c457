// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "platform/storage/FileLook.h"
#include "support/TestSupport.h"

namespace {

bool exists(const QString &path) {
    struct stat status {};
    return FileLook::stat(path, &status);
}

off_t sizeOf(const QString &path) {
    struct stat status {};
    return FileLook::stat(path, &status) ? status.st_size : -1;
}

}  // namespace

class FileLookTest : public QObject {
    Q_OBJECT
  private slots:
    // Within a look each path is looked at once: a change on the disk after that is seen by the
    // next look, and by anything asking outside one, at once.
    void aPathIsLookedAtOncePerLook() {
        QTemporaryDir dir;
        const QString file = dir.filePath("file");
        const QString later = dir.filePath("later");
        QVERIFY(writeFile(file, "12345"));
        {
            const FileLook look;
            QCOMPARE(sizeOf(file), off_t(5));
            QVERIFY(writeFile(file, "1234567"));
            QVERIFY(writeFile(later, ""));
            QCOMPARE(sizeOf(file), off_t(5));
            // Not asked before: looked at now.
            QVERIFY(exists(later));
            QVERIFY(QFile::remove(later));
            QVERIFY(exists(later));
            QCOMPARE(sizeOf(dir.filePath("missing")), off_t(-1));
            QVERIFY(writeFile(dir.filePath("missing"), "1"));
            QCOMPARE(sizeOf(dir.filePath("missing")), off_t(-1));
            {
                // A look inside another shares it, and leaves it in place when it ends.
                const FileLook inner;
                QCOMPARE(sizeOf(file), off_t(5));
            }
            QCOMPARE(sizeOf(file), off_t(5));
            QVERIFY(exists(later));
        }
        QCOMPARE(sizeOf(file), off_t(7));
        QVERIFY(!exists(later));
        QCOMPARE(sizeOf(dir.filePath("missing")), off_t(1));
        const FileLook next;
        QCOMPARE(sizeOf(file), off_t(7));
    }

    // A look belongs to its thread: another thread asks the disk.
    void aLookIsItsThreadsOwn() {
        QTemporaryDir dir;
        const QString file = dir.filePath("file");
        QVERIFY(writeFile(file, "12345"));
        const FileLook look;
        QCOMPARE(sizeOf(file), off_t(5));
        QVERIFY(writeFile(file, "123"));
        off_t elsewhere = 0;
        std::thread([&] { elsewhere = sizeOf(file); }).join();
        QCOMPARE(elsewhere, off_t(3));
        QCOMPARE(sizeOf(file), off_t(5));
    }
};

QTEST_GUILESS_MAIN(FileLookTest)
#include "tst_filelook.moc"
