// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/OpenRequests.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/desktop/HandOverMessage.h"
#include "platform/diagnostics/LauncherLog.h"

namespace {

// Unfinished messages held at once, and the bytes they may hold together: enough for two of the
// largest messages. Beyond either bound the oldest unfinished sender is cut off first, since a
// sender that has not finished by then is most likely stuck.
constexpr int maxPeers = 8;
constexpr qint64 maxHeldBytes = 2 * (HandOverMessage::maxSizeBytes + 4);
constexpr int connectTimeoutMilliseconds = 2000;
constexpr int replyTimeoutMilliseconds = 10000;

// A folder only we can enter: our own, a real folder (no link), no access for group or others.
bool isPrivateFolder(const QString &path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The peer at the other end runs as our own user. The folder check keeps others out already;
// this also covers a socket file passed in some other way.
bool peerIsUs(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool addressOf(const QString &path, sockaddr_un &address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Connects to the socket at `path`, giving the descriptor, or -errno. A full queue (EAGAIN) is
// tried again until the timeout: the launcher behind it is busy, not gone.
int connectTo(const QString &path) {
    sockaddr_un address;
    if (!addressOf(path, address))
        return -ENAMETOOLONG;
    QDeadlineTimer deadline(connectTimeoutMilliseconds);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -errno;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN && error != EINTR)
            return -error;
        if (deadline.hasExpired())
            return -EAGAIN;
        QThread::msleep(20);
    }
}

// Waits until `fd` is ready for `events`, at most until `deadline`.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(deadline.remainingTime()));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Sends all of `bytes` on the non-blocking `fd` before `deadline`.
bool sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (errno == EAGAIN ? !waitFor(fd, POLLOUT, deadline) : errno != EINTR)
            return false;
    }
    return true;
}

// The body framed as the channel carries it: its length (big-endian, 32 bits), then the body.
QByteArray framed(const QByteArray &body) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), bytes.data());
    return bytes + body;
}

// Asks the running launcher behind `fd` to take `body`: true when it says it has.
bool handOver(int fd, const QByteArray &body) {
    if (!sendAll(fd, framed(body), QDeadlineTimer(replyTimeoutMilliseconds)))
        return false;
    const QDeadlineTimer deadline(replyTimeoutMilliseconds);
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n >= 0)
            return n == 1 && answer == 'k';
        if (errno == EAGAIN ? !waitFor(fd, POLLIN, deadline) : errno != EINTR)
            return false;
    }
}

// Held while a launcher decides whether it is the first. The kernel lets go of it when the
// process ends, so one that died leaves nothing stale, and taking it writes nothing to disk.
class ClaimLock {
  public:
    explicit ClaimLock(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                    0600)) {
        if (fd < 0) {
            qCWarning(launcherLog) << "Could not open" << path << ":" << qt_error_string(errno);
            return;
        }
        // Past the timeout the other launcher is stuck; deciding alone is better than never.
        const QDeadlineTimer deadline(replyTimeoutMilliseconds);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               !deadline.hasExpired())
            QThread::msleep(20);
    }
    ~ClaimLock() {
        if (fd >= 0)
            ::close(fd);
    }
    ClaimLock(const ClaimLock &) = delete;
    ClaimLock &operator=(const ClaimLock &) = delete;

  private:
    const int fd;
};

}  // namespace

// A later launcher connected to this one, and what it has sent so far.
class OpenRequests::Peer : public QObject {
  public:
    Peer(int fd, QObject *parent) : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read) {}
    ~Peer() override { ::close(fd); }

    const int fd;
    QSocketNotifier notifier;
    // The framing's length, then the body: never more than its announced length.
    QByteArray received;
};

OpenRequests::OpenRequests(QObject *parent) : QObject(parent) {}

OpenRequests::~OpenRequests() {
    stopListening();
}

QList<OpenRequests::Request> OpenRequests::fromArguments(const QStringList &arguments,
                                                         const QString &workingDirectory,
                                                         QList<Unusable> *unusable) {
    QList<Request> out;
    const QDir base(workingDirectory);
    const auto refuse = [unusable](const QString &argument, Unusable::Reason reason) {
        if (unusable)
            unusable->append({argument, reason});
    };
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("vantamere:"), Qt::CaseInsensitive)) {
            out.append({Request::Kind::Address, argument});
            continue;
        }
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            path = url.isLocalFile() ? url.toLocalFile() : QString();
        }
        if (path.isEmpty()) {
            refuse(argument, Unusable::Reason::Missing);
            continue;
        }
        path = QDir::cleanPath(base.absoluteFilePath(path));
        const QFileInfo info(path);
        // A folder is no map or demo, even one named like them.
        if (info.isDir())
            refuse(argument, Unusable::Reason::Folder);
        else if (info.exists() || info.isSymLink())
            out.append({Request::Kind::File, path});
        else
            refuse(argument, Unusable::Reason::Missing);
    }
    return out;
}

QString OpenRequests::channelFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    const QString ours =
        QDir::tempPath() + QStringLiteral("/vantamere-launcher-%1").arg(::getuid());
    if (::mkdir(QFile::encodeName(ours).constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        qCWarning(launcherLog) << "Could not make" << ours << ":" << qt_error_string(error);
        return QString();
    }
    return isPrivateFolder(ours) ? ours : QString();
}

QString OpenRequests::channelPath() {
    const QString folder = channelFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/vantamere-launcher-%1.socket").arg(::getuid());
}

QString OpenRequests::activationToken() {
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

OpenRequests::Role OpenRequests::claim(const QList<Request> &requests) {
    const QString path = channelPath();
    if (path.isEmpty()) {
        qCWarning(launcherLog) << "No private folder for the launcher's socket: documents opened "
                                  "later start a launcher of their own.";
        enqueue(requests);
        return Role::First;
    }

    // Two launchers started at once must not both decide to be the first.
    const ClaimLock lock(path + QStringLiteral(".lock"));

    const int fd = connectTo(path);
    if (fd >= 0) {
        const bool ours = peerIsUs(fd);
        const bool taken =
            ours && handOver(fd, HandOverMessage::encode({requests, activationToken()}));
        ::close(fd);
        if (!ours)
            qCWarning(launcherLog)
                << "The launcher's socket is held by another user; not handing anything over.";
        else if (!taken)
            qCWarning(launcherLog) << "The running launcher did not take the request.";
        return taken ? Role::HandedOver : Role::Failed;
    }

    switch (-fd) {
        case ECONNREFUSED:
            // Nobody listens there: the socket was left behind by a launcher that died.
            if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
                qCWarning(launcherLog)
                    << "Could not remove the stale socket" << path << ":" << qt_error_string(errno);
            break;
        case ENOENT:
            break;
        case EAGAIN:
            // A launcher runs but is too busy to take a connection; its socket stays.
            qCWarning(launcherLog)
                << "The running launcher did not answer in time:" << qt_error_string(EAGAIN);
            return Role::Failed;
        default:
            qCWarning(launcherLog)
                << "Could not reach a running launcher at" << path << ":" << qt_error_string(-fd);
            break;
    }
    listen(path);
    enqueue(requests);
    return Role::First;
}

void OpenRequests::listen(const QString &path) {
    sockaddr_un address;
    if (!addressOf(path, address)) {
        qCWarning(launcherLog) << "Could not listen on" << path << ":"
                               << qt_error_string(ENAMETOOLONG);
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool bound = false;
    // The folder is ours alone already; the socket itself is closed to others as well.
    if (fd < 0 ||
        !(bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        qCWarning(launcherLog) << "Could not listen on" << path << ":" << qt_error_string(error);
        if (bound)
            ::unlink(address.sun_path);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    listener = fd;
    listeningPath = path;
    listenerNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listenerNotifier.get(), &QSocketNotifier::activated, this, &OpenRequests::accept);
}

void OpenRequests::stopListening() {
    if (listener < 0)
        return;
    listenerNotifier.reset();
    ::close(std::exchange(listener, -1));
    ::unlink(QFile::encodeName(std::exchange(listeningPath, {})).constData());
}

void OpenRequests::accept() {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN)
                qCWarning(launcherLog)
                    << "Could not take a launcher's connection:" << qt_error_string(errno);
            return;
        }
        if (closed || !peerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        if (peers.size() >= maxPeers)
            drop(peers.first());
        auto *peer = new Peer(fd, this);
        peers.append(peer);
        connect(&peer->notifier, &QSocketNotifier::activated, this,
                [this, peer] { readFrom(peer); });
        // A peer that never finishes its message is not kept waiting on.
        QTimer::singleShot(replyTimeoutMilliseconds, peer, [this, peer] { drop(peer); });
        readFrom(peer);
    }
}

void OpenRequests::drop(Peer *peer) {
    if (!peers.removeOne(peer))
        return;
    // Cut off at once; the descriptor goes with the peer, which may be inside its own signal.
    peer->notifier.setEnabled(false);
    ::shutdown(peer->fd, SHUT_RDWR);
    peer->deleteLater();
}

void OpenRequests::readFrom(Peer *peer) {
    if (!peers.contains(peer))
        return;
    QByteArray &received = peer->received;
    // No more than the message announced: the kernel holds the rest of a flood.
    for (;;) {
        const qint64 wanted =
            received.size() < 4 ? 4 : 4 + qint64(qFromBigEndian<quint32>(received.constData()));
        if (received.size() == 4 &&
            wanted - 4 > HandOverMessage::maxSizeBytes) {  // also 0xffffffff
            drop(peer);
            return;
        }
        if (received.size() == wanted)
            break;
        const qsizetype had = received.size();
        received.resize(qsizetype(wanted));
        const ssize_t n = ::recv(peer->fd, received.data() + had, size_t(wanted - had), 0);
        const int error = errno;
        received.resize(had + std::max<qsizetype>(n, 0));
        if (n > 0 || (n < 0 && error == EINTR))
            continue;
        if (n == 0 || error != EAGAIN) {  // gone before its message was complete
            drop(peer);
            return;
        }
        qint64 held = 0;
        for (const Peer *p : std::as_const(peers))
            held += p->received.size();
        while (held > maxHeldBytes && !peers.isEmpty()) {
            Peer *oldest = peers.first();
            held -= oldest->received.size();
            drop(oldest);
        }
        return;  // wait for the rest
    }
    const std::optional<HandOverMessage::Contents> message =
        HandOverMessage::decode(received.sliced(4));
    if (message)
        ::send(peer->fd, "k", 1, MSG_NOSIGNAL);
    drop(peer);
    if (!message)
        return;
    enqueue(message->requests);
    // Coming forward is moot once a request has started the game and this launcher is ending.
    if (!closed)
        emit activationRequested(message->activationToken);
}

void OpenRequests::enqueue(const QList<Request> &requests) {
    if (closed)
        return;
    pending.append(requests);
    if (ready)
        deliver();
}

void OpenRequests::launchingFinished() {
    ready = true;
    deliver();
}

void OpenRequests::close() {
    closed = true;
    pending.clear();
    stopListening();
    while (!peers.isEmpty())
        drop(peers.first());
}

void OpenRequests::deliver() {
    // A handler may start the game and close this; take each request off before delivering it.
    while (!closed && !pending.isEmpty()) {
        const Request next = pending.takeFirst();
        if (next.kind == Request::Kind::File)
            emit fileOpened(next.text);
        else
            emit addressOpened(next.text);
    }
}
