#include "platform/desktop/OpenRequests.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <cerrno>
#include <cstring>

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
constexpr qint64 maxHeld = 2 * (HandOverMessage::maxSize + 4);
constexpr int connectTimeout = 2000;
constexpr int replyTimeout = 10000;

// A folder only we can enter: our own, a real folder (no link), no access for group or others.
bool isPrivateFolder(const QString &path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The peer at the other end runs as our own user. The folder check keeps others out already;
// this also covers a socket file passed in some other way.
bool peerIsUs(const QLocalSocket &socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                     &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

// Connects to the socket at `path`, giving the descriptor, or -errno. A full queue (EAGAIN) is
// tried again until the timeout: the launcher behind it is busy, not gone.
int connectTo(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return -ENAMETOOLONG;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    QDeadlineTimer deadline(connectTimeout);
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

// A bounded read of the framing's length: none until four bytes are there.
std::optional<quint32> framedLength(QLocalSocket *peer) {
    char bytes[4];
    if (peer->peek(bytes, 4) != 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes);
}

}  // namespace

OpenRequests::OpenRequests(QObject *parent) : QObject(parent) {}

OpenRequests::~OpenRequests() {
    if (server)
        server->close();  // removes the socket file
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
    if (::mkdir(QFile::encodeName(ours).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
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
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    lock.tryLock(replyTimeout);

    const int fd = connectTo(path);
    if (fd >= 0) {
        QLocalSocket peer;
        peer.setSocketDescriptor(fd);
        if (!peerIsUs(peer)) {
            qCWarning(launcherLog)
                << "The launcher's socket is held by another user; not handing anything over.";
            return Role::Failed;
        }
        QDataStream framing(&peer);
        framing.setVersion(QDataStream::Qt_6_0);
        framing << HandOverMessage::encode({requests, activationToken()});
        peer.flush();
        while (peer.bytesToWrite() > 0 && peer.waitForBytesWritten(replyTimeout)) {
        }
        if (peer.waitForReadyRead(replyTimeout) && peer.read(1) == "k")
            return Role::HandedOver;
        qCWarning(launcherLog) << "The running launcher did not take the request.";
        return Role::Failed;
    }

    switch (-fd) {
        case ECONNREFUSED:
            // Nobody listens there: the socket was left behind by a launcher that died.
            QLocalServer::removeServer(path);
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
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(launcherLog) << "Could not listen on" << path << ":" << server->errorString();
        server.reset();
        return;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &OpenRequests::accept);
}

void OpenRequests::accept() {
    while (QLocalSocket *peer = server->nextPendingConnection()) {
        peer->setParent(this);
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (closed || !peerIsUs(*peer)) {
            peer->abort();
            continue;
        }
        // A peer that went away mid-message is deleted, and its entry here is null.
        peers.removeAll(nullptr);
        if (peers.size() >= maxPeers)
            drop(peers.first());
        peers.append(peer);
        // Qt reads no more than one message ahead; the kernel holds the rest of a flood.
        peer->setReadBufferSize(HandOverMessage::maxSize + 4);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        // A peer that never finishes its message is not kept waiting on.
        QTimer::singleShot(replyTimeout, peer, [this, peer] { drop(peer); });
        readFrom(peer);
    }
}

void OpenRequests::drop(QLocalSocket *peer) {
    peers.removeAll(peer);
    if (peer)
        peer->abort();
}

void OpenRequests::readFrom(QLocalSocket *peer) {
    if (!peers.contains(peer))
        return;
    const std::optional<quint32> length = framedLength(peer);
    if (!length)
        return;                                // wait for the rest
    if (*length > HandOverMessage::maxSize) {  // also a null array, 0xffffffff
        drop(peer);
        return;
    }
    if (peer->bytesAvailable() < 4 + qint64(*length)) {
        qint64 held = 0;
        for (const auto &p : std::as_const(peers))
            held += p ? p->bytesAvailable() : 0;
        while (held > maxHeld && !peers.isEmpty()) {
            QLocalSocket *oldest = peers.first();
            held -= oldest ? oldest->bytesAvailable() : 0;
            drop(oldest);
        }
        return;  // wait for the rest
    }
    peer->skip(4);
    const std::optional<HandOverMessage::Contents> message =
        HandOverMessage::decode(peer->read(*length));
    peers.removeAll(peer);
    if (!message) {
        peer->abort();
        return;
    }
    peer->write("k");
    peer->flush();
    peer->disconnectFromServer();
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
    if (server)
        server->close();  // removes the socket file
    for (const auto &peer : std::exchange(peers, {}))
        if (peer)
            peer->abort();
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
