#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include <unistd.h>

#include "platform/desktop/OpenRequests.h"

using Request = OpenRequests::Request;
using Kind = OpenRequests::Request::Kind;

namespace {

// Points XDG_RUNTIME_DIR at a private folder for one test.
struct RuntimeFolder {
    QTemporaryDir dir;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    RuntimeFolder() {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", saved); }
};

// Another launcher process, as far as the channel can tell: claim() blocks until the running
// one answers, so it runs on a thread of its own while this one serves.
OpenRequests::Role claimFromAnotherLauncher(const QList<Request> &requests) {
    std::atomic<OpenRequests::Role> role = OpenRequests::Role::Failed;
    std::atomic<bool> done = false;
    std::thread other([&] {
        OpenRequests second;
        role = second.claim(requests);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done.load(); }, 30000))
        qWarning("the other launcher is still waiting for an answer");
    other.join();
    return role;
}

}  // namespace

class OpenRequestsTest : public QObject {
    Q_OBJECT
  private slots:
    void fromArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");  // "file:PATH" or "address:TEXT"; ~ = base
        QTest::newRow("address kept as written")
            << QStringList{"VANTAMERE://Play.Example.org:28785/x?y"}
            << QStringList{"address:VANTAMERE://Play.Example.org:28785/x?y"};
        QTest::newRow("relative file made absolute")
            << QStringList{"packages/a.vmz"} << QStringList{"file:~/packages/a.vmz"};
        QTest::newRow("dot-dot taken out")
            << QStringList{"packages/../packages/./a.vmz"} << QStringList{"file:~/packages/a.vmz"};
        QTest::newRow("absolute file")
            << QStringList{"~/packages/a.vmz"} << QStringList{"file:~/packages/a.vmz"};
        QTest::newRow("file address")
            << QStringList{"file://~/packages/a.vmz"} << QStringList{"file:~/packages/a.vmz"};
        QTest::newRow("folder") << QStringList{"packages"} << QStringList{"file:~/packages"};
        QTest::newRow("missing file left out") << QStringList{"packages/b.vmz"} << QStringList{};
        QTest::newRow("other address left out")
            << QStringList{"https://example.org/a.vmz"} << QStringList{};
        QTest::newRow("empty and options left out") << QStringList{"", "--help"} << QStringList{};
        QTest::newRow("order kept")
            << QStringList{"vantamere://a", "packages/a.vmz", "vantamere://b"}
            << QStringList{"address:vantamere://a", "file:~/packages/a.vmz",
                           "address:vantamere://b"};
    }
    void fromArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir base;
        QVERIFY(QDir().mkpath(base.path() + "/packages"));
        QFile file(base.path() + "/packages/a.vmz");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (QString &argument : arguments)
            argument.replace("~", base.path());

        QStringList got;
        for (const Request &r : OpenRequests::fromArguments(arguments, base.path()))
            got.append((r.kind == Kind::File ? "file:" : "address:") + r.text);
        for (QString &e : expected)
            e.replace("~", base.path());
        QCOMPARE(got, expected);
    }

    // A runtime folder others can enter, or that is another's, is not used for the channel.
    void channelFolderIsOursAlone() {
        RuntimeFolder runtime;
        QCOMPARE(OpenRequests::channelFolder(), runtime.dir.path());
        QVERIFY(OpenRequests::channelPath().startsWith(runtime.dir.path() + "/"));
        QFile::setPermissions(runtime.dir.path(), QFile::permissions(runtime.dir.path()) |
                                                      QFile::ReadOther | QFile::ExeOther);
        QVERIFY(OpenRequests::channelFolder() != runtime.dir.path());
    }

    // Requests handed over wait for the end of launching, then go out in order; one with
    // nothing to open brings the running launcher forward.
    void handOver() {
        RuntimeFolder runtime;
        OpenRequests first;
        QSignalSpy files(&first, &OpenRequests::fileOpened);
        QSignalSpy addresses(&first, &OpenRequests::addressOpened);
        QSignalSpy activations(&first, &OpenRequests::activationRequested);
        QCOMPARE(first.claim({{Kind::File, "/own/a.vmz"}}), OpenRequests::Role::First);

        const QList<Request> handed{{Kind::Address, "vantamere://host"},
                                    {Kind::File, "/x/line\nbreak \"q\".vdm"}};
        QCOMPARE(claimFromAnotherLauncher(handed), OpenRequests::Role::HandedOver);
        QTest::qWait(50);
        QCOMPARE(files.size() + addresses.size(), 0);

        first.launchingFinished();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).at(0).toString(), QString("/own/a.vmz"));
        QCOMPARE(files.at(1).at(0).toString(), QString("/x/line\nbreak \"q\".vdm"));
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(activations.size(), 0);

        QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return activations.size() == 1; }, 5000));
    }

    // Whatever a peer sends, the running launcher neither crashes nor takes it for a request,
    // and it still serves the next launcher.
    void garbageIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("hello\n");
        QTest::newRow("huge length") << QByteArray(
            "\x7f\xff\xff\xff"
            "abc",
            7);
        QTest::newRow("wrong tag") << QByteArray(
            "\x00\x00\x00\x08"
            "\x00\x00\x00\x01\x00\x00\x00\x00",
            12);
        QTest::newRow("count beyond body") << QByteArray(
            "\x00\x00\x00\x08"
            "VLO1\x00\x00\x10\x00",
            12);
    }
    void garbageIsRefused() {
        QFETCH(QByteArray, bytes);
        RuntimeFolder runtime;
        OpenRequests first;
        QSignalSpy files(&first, &OpenRequests::fileOpened);
        QSignalSpy activations(&first, &OpenRequests::activationRequested);
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        first.launchingFinished();

        QLocalSocket peer;
        peer.connectToServer(OpenRequests::channelPath());
        QVERIFY(peer.waitForConnected(2000));
        peer.write(bytes);
        QVERIFY(peer.waitForBytesWritten(2000));
        QTest::qWait(100);
        QVERIFY(!peer.bytesAvailable());
        peer.abort();
        QCOMPARE(files.size(), 0);
        QCOMPARE(activations.size(), 0);

        QCOMPARE(claimFromAnotherLauncher({{Kind::File, "/x/a.vmz"}}),
                 OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return files.size() == 1; }, 5000));
    }

    // A socket left behind by a launcher that died is taken over, not handed to.
    void staleSocketIsReplaced() {
        RuntimeFolder runtime;
        QFile stale(OpenRequests::channelPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        OpenRequests first;
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
    }
};

QTEST_GUILESS_MAIN(OpenRequestsTest)
#include "tst_openrequests.moc"
