// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/desktop/HandOverMessage.h"
#include "platform/desktop/OpenRequests.h"

using Request = OpenRequests::Request;
using Kind = OpenRequests::Request::Kind;

namespace {

// Points XDG_RUNTIME_DIR at a private folder for one test.
struct RuntimeFolder {
    // Members are built in this order before the constructor body and destroyed after the
    // destructor body, so the folder exists while the variable names it and is removed only once
    // the old value is back.
    QTemporaryDir dir;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    RuntimeFolder() {
        // Owner-only rights are a precondition: channelFolder() passes over a folder that others
        // may read and enter, and the tests would then use a channel outside this folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", saved); }
};

// The desktop's activation variables, cleared for a test and put back afterwards.
struct ActivationVariables {
    // A null array here means the variable was not set at all, which is different from set but
    // empty; the destructor relies on that difference.
    QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    QByteArray startup = qgetenv("DESKTOP_STARTUP_ID");
    // A token inherited from the desktop that started the test run would otherwise travel with a
    // hand-over and upset the cases that expect an empty one.
    ActivationVariables() {
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
    }
    ~ActivationVariables() {
        // Putting an empty value back for a variable that was unset would leave the process in a
        // different state, so null leads to unsetting instead.
        wayland.isNull() ? qunsetenv("XDG_ACTIVATION_TOKEN")
                         : qputenv("XDG_ACTIVATION_TOKEN", wayland);
        startup.isNull() ? qunsetenv("DESKTOP_STARTUP_ID") : qputenv("DESKTOP_STARTUP_ID", startup);
    }
};

// Another launcher process, as far as the channel can tell: claim() blocks until the running
// one answers, so it runs on a thread of its own while this one serves.
OpenRequests::Role claimFromAnotherLauncher(const QList<Request> &requests) {
    // Both variables are written on the other thread and read on this one, hence atomic. The
    // lambda holds references to them, so the thread has to be joined before this function
    // returns.
    std::atomic<OpenRequests::Role> role = OpenRequests::Role::Failed;
    std::atomic<bool> done = false;
    // The second OpenRequests is built, used and destroyed on the new thread, so the two launchers
    // share no object, only the channel's path and the process environment.
    std::thread other([&] {
        OpenRequests second;
        role = second.claim(requests);
        done = true;
    });
    // Waiting this way keeps this thread's event loop running, which the first launcher needs to
    // accept the connection and answer. Joining straight away would block both sides: claim()
    // waiting for an answer, and this thread waiting for claim().
    if (!QTest::qWaitFor([&] { return done.load(); }, 30000))
        qWarning("the other launcher is still waiting for an answer");
    // No events are handled during the join, so after a timeout it returns only when claim() gives
    // up on its own.
    other.join();
    return role;
}

// This process's resident memory, from /proc/self/status.
qint64 residentBytes() {
    // Gives -1 when there is no figure to read. The value in the file is in kB: a line with 1234
    // kB yields 1234 after the label is cut off and the rest split at spaces, and so 1263616
    // bytes.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

}  // namespace

class OpenRequestsTest : public QObject {
    Q_OBJECT
  private slots:
    void fromArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        // "file:PATH" or "address:TEXT", then "missing:ARGUMENT" or "folder:ARGUMENT" for each
        // one left out; ~ = base
        QTest::addColumn<QStringList>("expected");
        // The scheme is recognised whatever its case, yet the text is passed on unchanged,
        // capitals in the host included.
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
        QTest::newRow("folder left out")
            << QStringList{"packages"} << QStringList{"folder:packages"};
        QTest::newRow("missing file left out")
            << QStringList{"packages/b.vmz"} << QStringList{"missing:packages/b.vmz"};
        QTest::newRow("other address left out") << QStringList{"https://example.org/a.vmz"}
                                                << QStringList{"missing:https://example.org/a.vmz"};
        QTest::newRow("file address of another host left out")
            << QStringList{"file://elsewhere/a.vmz"}
            << QStringList{"missing:file://elsewhere/a.vmz"};
        QTest::newRow("empty left out") << QStringList{""} << QStringList{"missing:"};
        // The expected list is not in input order throughout: usable requests come first, then the
        // ones left out, because the test collects them in two passes. So "nothing", third on the
        // input, comes last here.
        QTest::newRow("order kept")
            << QStringList{"vantamere://a", "packages/a.vmz", "nothing", "vantamere://b"}
            << QStringList{"address:vantamere://a", "file:~/packages/a.vmz",
                           "address:vantamere://b", "missing:nothing"};
    }
    // Relative arguments are resolved against the folder passed in, not the process's working
    // directory, so the test can run from anywhere. Only packages/a.vmz exists below it, which
    // makes packages/b.vmz a file that cannot be found.
    void fromArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir base;
        QVERIFY(QDir().mkpath(base.path() + "/packages"));
        QFile file(base.path() + "/packages/a.vmz");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The temporary path is known only now, so the data rows carry ~ and it is replaced here
        // in the arguments and later in the expected texts.
        for (QString &argument : arguments)
            argument.replace("~", base.path());

        QStringList got;
        QList<OpenRequests::Unusable> unusable;
        for (const Request &r : OpenRequests::fromArguments(arguments, base.path(), &unusable))
            got.append((r.kind == Kind::File ? "file:" : "address:") + r.text);
        for (const auto &u : unusable)
            got.append(
                (u.reason == OpenRequests::Unusable::Reason::Folder ? "folder:" : "missing:") +
                u.argument);
        for (QString &e : expected)
            e.replace("~", base.path());
        QCOMPARE(got, expected);
    }

    // A runtime folder others can enter, or that is another's, is not used for the channel.
    void channelFolderIsOursAlone() {
        // The folder is looked up again on each call: the same path is accepted at first and
        // refused once its permissions change, within one process.
        RuntimeFolder runtime;
        QCOMPARE(OpenRequests::channelFolder(), runtime.dir.path());
        QVERIFY(OpenRequests::channelPath().startsWith(runtime.dir.path() + "/"));
        QFile::setPermissions(runtime.dir.path(), QFile::permissions(runtime.dir.path()) |
                                                      QFile::ReadOther | QFile::ExeOther);
        QVERIFY(OpenRequests::channelFolder() != runtime.dir.path());
    }

    // Requests handed over wait for the end of launching, then go out in order; every hand-over
    // brings the running launcher forward.
    void handOver() {
        RuntimeFolder runtime;
        ActivationVariables variables;
        OpenRequests first;
        QSignalSpy files(&first, &OpenRequests::fileOpened);
        QSignalSpy addresses(&first, &OpenRequests::addressOpened);
        QSignalSpy activations(&first, &OpenRequests::activationRequested);
        // The launcher's own request is queued just like those handed over later; nothing is
        // emitted until launchingFinished().
        QCOMPARE(first.claim({{Kind::File, "/own/a.vmz"}}), OpenRequests::Role::First);

        // The line break and the quotes in the path check that the message format does not depend
        // on separators or quoting.
        const QList<Request> handed{{Kind::Address, "vantamere://host"},
                                    {Kind::File, "/x/line\nbreak \"q\".vdm"}};
        QCOMPARE(claimFromAnotherLauncher(handed), OpenRequests::Role::HandedOver);
        // The other launcher already has its answer, so a signal sent too early would have had
        // time to show up by the end of this pause.
        QTest::qWait(50);
        QCOMPARE(files.size() + addresses.size(), 0);

        // The signals go out during this call, which is why the counts are checked straight after
        // it without waiting. The launcher's own file comes before the one handed over.
        first.launchingFinished();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).at(0).toString(), QString("/own/a.vmz"));
        QCOMPARE(files.at(1).at(0).toString(), QString("/x/line\nbreak \"q\".vdm"));
        QCOMPARE(addresses.size(), 1);
        // One activation, although two claims have been made: the launcher's own claim asks for
        // none, only the hand-over does.
        QCOMPARE(activations.size(), 1);

        // A launcher started without arguments hands over an empty list. That adds no file but
        // still raises the activation count from 1 to 2.
        QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return activations.size() == 2; }, 5000));
        QCOMPARE(files.size(), 2);
    }

    // The later launcher's activation token reaches the running one with its hand-over.
    void activationTokenIsCarried_data() {
        // An unusable token is replaced by an empty one and the hand-over itself still succeeds,
        // so the last rows expect an activation with empty text rather than none.
        QTest::addColumn<QByteArray>("waylandToken");
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<QString>("carried");
        QTest::newRow("Wayland token") << QByteArray("a1b2c3") << QByteArray() << "a1b2c3";
        QTest::newRow("startup id")
            << QByteArray() << QByteArray("host-42-x_TIME123") << "host-42-x_TIME123";
        QTest::newRow("both: the Wayland token") << QByteArray("w") << QByteArray("x_TIME1") << "w";
        QTest::newRow("none") << QByteArray() << QByteArray() << "";
        QTest::newRow("control character: none") << QByteArray("a\nb") << QByteArray() << "";
        QTest::newRow("too long: none") << QByteArray(2000, 'a') << QByteArray() << "";
    }
    void activationTokenIsCarried() {
        QFETCH(QByteArray, waylandToken);
        QFETCH(QByteArray, startupId);
        QFETCH(QString, carried);
        RuntimeFolder runtime;
        ActivationVariables variables;
        OpenRequests first;
        QSignalSpy activations(&first, &OpenRequests::activationRequested);
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        first.launchingFinished();
        // Set only after the first launcher has claimed, so the token can belong only to the later
        // one, and before its thread starts, so no environment change runs alongside its reading.
        // Empty values leave the variable unset.
        if (!waylandToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", waylandToken);
        if (!startupId.isEmpty())
            qputenv("DESKTOP_STARTUP_ID", startupId);
        QCOMPARE(claimFromAnotherLauncher({{Kind::File, "/x/a.vmz"}}),
                 OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return activations.size() == 1; }, 5000));
        QCOMPARE(activations.at(0).at(0).toString(), carried);
    }

    // Bodies as older and newer launchers write them read the same; anything else is refused.
    void decode_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("token");
        // Builds a body in wire order: four bytes of tag, four of count, then for each request a
        // kind byte and a string, then an optional token and any tail. QDataStream writes
        // big-endian by default, so the count occupies bytes 4 to 7. The stream version is pinned
        // to keep the string encoding stable.
        const auto body = [](qint32 count, bool withToken, const QByteArray &tail = {}) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << quint32(0x564c4f31) << count;
            for (qint32 i = 0; i < count; ++i)
                out << quint8(0) << QString("/x/a.vmz");
            if (withToken)
                out << QString("tok");
            return bytes + tail;
        };
        QTest::newRow("without a token, as older launchers send") << body(2, false) << true << "";
        QTest::newRow("with a token") << body(2, true) << true << "tok";
        QTest::newRow("more after the token, as newer ones may send")
            << body(1, true, "\x01\x02\x03") << true << "tok";
        // One byte is too short even for the four-byte length that starts a string, so the token
        // reads as empty while the requests before it still count.
        QTest::newRow("a tail that is no token") << body(1, false, "\x01") << true << "";
        QTest::newRow("nothing at all") << QByteArray() << false << "";
        // The loop writes no request for -1, so the body ends right after the count and the sign
        // alone is what is tested.
        QTest::newRow("negative count") << body(-1, false) << false << "";
        // Byte 7 is the lowest byte of the count, so the count becomes 127. Only 8 bytes follow,
        // while a request takes at least 5, one for the kind and four for the string length.
        QTest::newRow("count beyond the body")
            << body(0, false, QByteArray(8, 0)).replace(7, 1, "\x7f") << false << "";
        // The count is patched from 0 to 1, then one request follows by hand: kind 2 and a string
        // of length 0. The explicit size of 5 keeps the zero bytes, which would otherwise end the
        // literal.
        QTest::newRow("unknown kind")
            << body(0, false).replace(7, 1, "\x01") + QByteArray("\x02\x00\x00\x00\x00", 5) << false
            << "";
        // The eight header bytes come on top of a tail that is already as long as the limit, so
        // the body exceeds it by 8.
        QTest::newRow("above the size limit")
            << body(0, false, QByteArray(HandOverMessage::maxSizeBytes, 0)) << false << "";
    }
    void decode() {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(QString, token);
        const auto contents = HandOverMessage::decode(body);
        QCOMPARE(contents.has_value(), read);
        if (contents)
            QCOMPARE(contents->activationToken, token);
    }
    // Compares whole contents, so the order of requests, their kinds and the token all have to
    // survive the round trip.
    void encodeReadsBack() {
        const HandOverMessage::Contents contents{
            {{Kind::File, "/x/\"a\".vdm"}, {Kind::Address, "vantamere://h"}}, "token-1"};
        QCOMPARE(HandOverMessage::decode(HandOverMessage::encode(contents)), contents);
    }

    // Whatever a peer sends, the running launcher neither crashes nor takes it for a request,
    // and it still serves the next launcher.
    void garbageIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("hello\n");
        // The first four bytes are the length prefix, here 2147483647, with three bytes of body
        // after it. The literal is split because "a" would otherwise be read as another digit of
        // the last hex escape.
        QTest::newRow("huge length") << QByteArray(
            "\x7f\xff\xff\xff"
            "abc",
            7);
        // The prefix of 8 matches the body exactly, so the message is complete and gets as far as
        // the tag check.
        QTest::newRow("wrong tag") << QByteArray(
            "\x00\x00\x00\x08"
            "\x00\x00\x00\x01\x00\x00\x00\x00",
            12);
        // Tag and length are right, but the count is 0x1000, or 4096 requests, with no bytes left
        // to hold them.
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
        // The peer lives on the launcher's own thread, so this wait is what lets the launcher read
        // the bytes. Afterwards nothing may have come back, since an answer would tell a real
        // launcher that its requests were taken.
        QTest::qWait(100);
        QVERIFY(!peer.bytesAvailable());
        peer.abort();
        QCOMPARE(files.size(), 0);
        QCOMPARE(activations.size(), 0);

        QCOMPARE(claimFromAnotherLauncher({{Kind::File, "/x/a.vmz"}}),
                 OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return files.size() == 1; }, 5000));
    }

    // Senders that go away in the middle of their message (a later launcher killed while it
    // hands over) are forgotten; more of them than the channel keeps at once, and then one that
    // finishes, must not bring the running launcher down.
    void sendersThatVanishMidMessage() {
        RuntimeFolder runtime;
        OpenRequests first;
        QSignalSpy files(&first, &OpenRequests::fileOpened);
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        first.launchingFinished();
        // A peer announces 16 bytes and sends 4 of them. The first pause lets the launcher accept
        // it and read that part, the second lets it notice the loss, so the connection ends with a
        // message half received.
        for (int i = 0; i < 20; ++i) {
            QLocalSocket peer;
            peer.connectToServer(OpenRequests::channelPath());
            QVERIFY(peer.waitForConnected(2000));
            peer.write(QByteArray("\x00\x00\x00\x10VLO1", 8));
            QVERIFY(peer.waitForBytesWritten(2000));
            QTest::qWait(5);
            peer.abort();
            QTest::qWait(5);
        }
        QCOMPARE(claimFromAnotherLauncher({{Kind::File, "/x/a.vmz"}}),
                 OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return files.size() == 1; }, 5000));
    }

    // Many later launchers that never finish their message hold a bounded amount of memory in
    // the running one, and one more launcher still hands over.
    void unfinishedSendersAreBounded() {
        RuntimeFolder runtime;
        OpenRequests first;
        QSignalSpy files(&first, &OpenRequests::fileOpened);
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        first.launchingFinished();
        // Taken once the launcher is listening, so its own start-up cost is not counted as growth.
        const qint64 before = residentBytes();

        const QByteArray path = QFile::encodeName(OpenRequests::channelPath());
        // Zeroed first so that the copied path is followed by a terminating zero; the path has to
        // be shorter than sun_path for that to hold.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // Each announces a message of the largest size and sends all of it but its last byte.
        const qint64 announced = HandOverMessage::maxSizeBytes;
        struct Sender {
            int fd;
            qint64 sent;
        };
        std::vector<Sender> senders;
        // Plain non-blocking sockets let one thread play all senders and still serve the launcher
        // between calls; a blocking send would stop the very event loop that has to drain it.
        for (int i = 0; i < 100; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                // The connect can fail while the launcher's queue is full. The pause lets it
                // accept some, and stepping the counter back makes this attempt not count towards
                // the 100.
                QTest::qWait(5);
                --i;
                continue;
            }
            const quint32 length = qToBigEndian(quint32(announced));
            QCOMPARE(::send(fd, &length, 4, MSG_NOSIGNAL), ssize_t(4));
            senders.push_back({fd, 0});
            QCoreApplication::processEvents();
        }
        const QByteArray chunk(64 * 1024, 'x');
        // Stops after 20 rounds in a row in which no sender got a byte through, or after 2000
        // rounds in all. Senders may stall for good when the launcher stops reading from them, so
        // reaching the full size cannot be the condition.
        for (int round = 0, idle = 0; round < 2000 && idle < 20; ++round) {
            bool progress = false;
            for (Sender &sender : senders) {
                // Holding back one byte keeps the message incomplete: of 1000 announced bytes, at
                // most 999 would go out. The smaller of this and the chunk size is sent below, so
                // a chunk cannot overshoot.
                const qint64 left = announced - 1 - sender.sent;
                if (sender.fd < 0 || left <= 0)
                    continue;
                // MSG_NOSIGNAL turns writing to a closed connection into an error return; without
                // it SIGPIPE would end the test process.
                const ssize_t n =
                    ::send(sender.fd, chunk.constData(),
                           size_t(std::min<qint64>(left, chunk.size())), MSG_NOSIGNAL);
                if (n > 0) {
                    sender.sent += n;
                    progress = true;
                } else if (errno != EAGAIN) {
                    ::close(sender.fd);  // cut off by the running launcher
                    // Marks the sender as finished, so that later rounds skip it and the clean-up
                    // does not close a descriptor number that may be in use again.
                    sender.fd = -1;
                }
            }
            idle = progress ? 0 : idle + 1;
            QTest::qWait(progress ? 0 : 10);
        }
        const qint64 grown = residentBytes() - before;
        QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QString("grew by %1 bytes").arg(grown)));

        // The senders that were not cut off are still connected at this point, so the new launcher
        // has to get through alongside them.
        QCOMPARE(claimFromAnotherLauncher({{Kind::File, "/x/a.vmz"}}),
                 OpenRequests::Role::HandedOver);
        QVERIFY(QTest::qWaitFor([&] { return files.size() == 1; }, 5000));
        for (const Sender &sender : senders)
            if (sender.fd >= 0)
                ::close(sender.fd);
    }

    // A socket is given up as stale only when nothing listens on it; a launcher too busy to
    // take a connection keeps its socket.
    void socketLeftAloneWhenBusy_data() {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<OpenRequests::Role>("role");
        QTest::addColumn<bool>("kept");
        // The roles differ because connect fails differently: with nobody listening it is refused
        // and the path can be taken over, with a full queue the owner is still alive and claim()
        // has to report Failed.
        QTest::newRow("left behind: refused, taken over")
            << false << OpenRequests::Role::First << false;
        QTest::newRow("queue full: kept") << true << OpenRequests::Role::Failed << true;
    }
    void socketLeftAloneWhenBusy() {
        QFETCH(bool, listening);
        QFETCH(OpenRequests::Role, role);
        QFETCH(bool, kept);
        RuntimeFolder runtime;
        const QByteArray path = QFile::encodeName(OpenRequests::channelPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        // Binding creates the socket file, and closing the descriptor does not remove it, which is
        // how the left-behind case comes about.
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        std::vector<int> queued;
        if (listening) {
            // Never accepted: the queue fills and further connects are told to try again.
            QCOMPARE(::listen(listener, 0), 0);
            // With a backlog of 0 the queue fills after very few connections, and 64 is just an
            // upper bound. The descriptors stay open in the list to keep the queue full while
            // claim() is tried.
            for (int i = 0; i < 64; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                    QCOMPARE(errno, EAGAIN);
                    ::close(fd);
                    break;
                }
                queued.push_back(fd);
            }
        } else {
            ::close(listener);  // the file stays, nobody listens
        }
        {
            // The inner scope ends this launcher before the queue is released, so the later check
            // also covers its destructor, which must not remove a socket that belongs to someone
            // else.
            OpenRequests second;
            QCOMPARE(second.claim({}), role);
            struct stat st;
            QVERIFY(::stat(path.constData(), &st) == 0);
            // Either the busy launcher's socket, or a new one of our own.
            QCOMPARE(S_ISSOCK(st.st_mode), true);
            // A socket at the path proves little by itself, as the old one was a socket too. A
            // successful hand-over shows that the new launcher is the one serving it.
            if (!kept)
                QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
        }
        for (int fd : queued)
            ::close(fd);
        if (listening) {
            QVERIFY(QFileInfo::exists(QFile::decodeName(path)));
            ::close(listener);
        }
    }

    // A socket left behind by a launcher that died is taken over, not handed to.
    void staleSocketIsReplaced() {
        RuntimeFolder runtime;
        // An ordinary empty file stands in the socket's place: connecting to it fails as well, and
        // claim() has to clear it away before it can listen there.
        QFile stale(OpenRequests::channelPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        OpenRequests first;
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
    }

    // The lock file of a launcher that died while deciding holds no later launcher back.
    void lockLeftBehindIsNoHindrance() {
        RuntimeFolder runtime;
        // The file is written and closed, and no process holds it. Neither its presence nor its
        // contents may count as a lock in use, otherwise claim() would not reach First.
        QFile lock(OpenRequests::channelPath() + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("1\nlauncher\nhost\n");
        lock.close();
        OpenRequests first;
        QCOMPARE(first.claim({}), OpenRequests::Role::First);
        QCOMPARE(claimFromAnotherLauncher({}), OpenRequests::Role::HandedOver);
    }
};

// Sets up a QCoreApplication, which gives the tests their event loop without needing a display.
QTEST_GUILESS_MAIN(OpenRequestsTest)
#include "tst_openrequests.moc"
