// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/storage/BlockWriterThread.h"

class BlockWriterThreadTest : public QObject {
    Q_OBJECT
  private slots:
    void blocksArriveWholeInOrderWithinTheBound();
    void aFailedWriteStopsItAndIsToldOnce();
};

// Through a pipe nobody reads at first: the producer is held up once the queue is full, and every
// byte arrives, in order, before the pipe is closed.
void BlockWriterThreadTest::blocksArriveWholeInOrderWithinTheBound() {
    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    constexpr int blocks = 24;
    // Each block larger than the pipe holds, its bytes telling which block and where.
    QByteArray expected;
    QList<QByteArray> made;
    for (int b = 0; b < blocks; ++b) {
        QByteArray block;
        for (int i = 0; block.size() < 70000 + b * 517; ++i)
            block += QByteArray::number(b) + ':' + QByteArray::number(i) + '\n';
        made << block;
        expected += block;
    }
    std::atomic<int> handedOver = 0;
    std::atomic<bool> leftEmpty = true;
    auto *writer = new BlockWriterThread(pipeEnds[1]);
    std::thread producer([&] {
        for (QByteArray block : made) {
            writer->write(block);
            leftEmpty = leftEmpty && block.isEmpty();
            ++handedOver;
        }
        // Returns once everything is written, and closes the pipe.
        delete writer;
    });
    QTest::qWait(300);
    const int heldAt = handedOver;
    QByteArray received;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    producer.join();
    ::close(pipeEnds[0]);
    // Out of the producer's hands while nothing was read: the block being written and the queue.
    QVERIFY2(heldAt <= BlockWriterThread::queuedBlocks + 1, qPrintable(QString::number(heldAt)));
    QCOMPARE(handedOver.load(), blocks);
    QVERIFY(leftEmpty);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

void BlockWriterThreadTest::aFailedWriteStopsItAndIsToldOnce() {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(full >= 0);
    std::atomic<int> told = 0;
    BlockWriterThread writer(full, [&] { ++told; });
    QString error;
    QVERIFY(!writer.hasFailed(&error));
    for (int i = 0; i < 3 * BlockWriterThread::queuedBlocks; ++i) {
        QByteArray block(4096, 'x');
        writer.write(block);
    }
    QVERIFY(!writer.wait(&error));
    QCOMPARE(error, qt_error_string(ENOSPC));
    QCOMPARE(told.load(), 1);
    QString again;
    QVERIFY(writer.hasFailed(&again));
    QCOMPARE(again, error);
    // Later blocks are dropped at once.
    QByteArray late(4096, 'y');
    writer.write(late);
    QVERIFY(late.isEmpty());
    QVERIFY(!writer.wait(&error));
    QCOMPARE(told.load(), 1);
}

QTEST_GUILESS_MAIN(BlockWriterThreadTest)
#include "tst_blockwriterthread.moc"
