// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTemporaryDir>
#include <QTest>

#include "core/launch/LogTail.h"
#include "support/TestSupport.h"

// Checks the function that returns the last lines of a log file, both its result and its error
// text. A table of raw bytes, a line limit and the expected lines feeds one test body, which
// writes the bytes to a real file in a temporary folder and reads them back. Paths that cannot be
// read have a test of their own.
class LogTailTest : public QObject {
    Q_OBJECT
  private slots:
    void lastLines_data();
    void lastLines();
    void aFileThatCannotBeRead();
};

void LogTailTest::lastLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << 20 << QStringList();
    QTest::newRow("fewer than asked") << QByteArray("a\nb\n") << 20 << QStringList{"a", "b"};
    QTest::newRow("the last of many") << QByteArray("1\n2\n3\n4\n") << 2 << QStringList{"3", "4"};
    QTest::newRow("no final line feed") << QByteArray("1\n2") << 5 << QStringList{"1", "2"};
    QTest::newRow("carriage returns") << QByteArray("a\r\nb\r\n") << 5 << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << 5 << QStringList{"a", "", "b"};
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9\n") << 5 << QStringList{"caf\ufffd"};
    // Only the end is read: the line cut by the budget goes.
    QByteArray big(LogTail::budgetBytes + 100, 'x');
    // The run of x is longer than the budget on its own, so a read of the end starts inside it.
    // Only the whole line after it may come back, although 20 are allowed.
    big += "\nlast one\n";
    QTest::newRow("larger than the budget") << big << 20 << QStringList{"last one"};
}

void LogTailTest::lastLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.log"));
    QVERIFY(writeFile(path, bytes));
    QString error;
    QTEST(LogTail::lastLines(path, count, &error), "lines");
    // The empty row gives no lines either, so the error text is what tells an empty log from a
    // failed read.
    QVERIFY(error.isEmpty());
}

void LogTailTest::aFileThatCannotBeRead() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(LogTail::lastLines(dir.filePath(QStringLiteral("missing.log")), 20, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // A folder where the log should be.
    error.clear();
    QVERIFY(LogTail::lastLines(dir.path(), 20, &error).isEmpty());
}

QTEST_APPLESS_MAIN(LogTailTest)
#include "tst_logtail.moc"
