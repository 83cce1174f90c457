#include "platform/desktop/OpenRequests.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QUrl>
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 magic = 0x564c4f31;  // "VLO1"
// More than any desktop hands over at once; a peer sending more is cut off.
constexpr qint64 maxMessage = 4 * 1024 * 1024;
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

QByteArray encode(const QList<OpenRequests::Request> &requests) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << qint32(requests.size());
    for (const auto &r : requests)
        out << quint8(r.kind == OpenRequests::Request::Kind::File ? 0 : 1) << r.text;
    return body;
}

}  // namespace

OpenRequests::OpenRequests(QObject *parent) : QObject(parent) {}

OpenRequests::~OpenRequests() {
    if (server)
        server->close();  // removes the socket file
}

QList<OpenRequests::Request> OpenRequests::fromArguments(const QStringList &arguments,
                                                         const QString &workingDirectory) {
    QList<Request> out;
    const QDir base(workingDirectory);
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("vantamere:"), Qt::CaseInsensitive)) {
            out.append({Request::Kind::Address, argument});
            continue;
        }
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        if (path.isEmpty())
            continue;
        path = QDir::cleanPath(base.absoluteFilePath(path));
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            out.append({Request::Kind::File, path});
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

OpenRequests::Role OpenRequests::claim(const QList<Request> &requests) {
    const QString path = channelPath();
    if (path.isEmpty()) {
        qWarning(
            "No private folder for the launcher's socket: documents opened later start a "
            "launcher of their own.");
        enqueue(requests);
        return Role::First;
    }

    // Two launchers started at once must not both decide to be the first.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    lock.tryLock(replyTimeout);

    QLocalSocket peer;
    peer.connectToServer(path);
    if (peer.waitForConnected(connectTimeout)) {
        if (!peerIsUs(peer)) {
            qWarning("The launcher's socket is held by another user; not handing anything over.");
            return Role::Failed;
        }
        const QByteArray body = encode(requests);
        QDataStream framing(&peer);
        framing.setVersion(QDataStream::Qt_6_0);
        framing << body;
        peer.flush();
        while (peer.bytesToWrite() > 0 && peer.waitForBytesWritten(replyTimeout)) {
        }
        if (peer.waitForReadyRead(replyTimeout) && peer.read(1) == "k")
            return Role::HandedOver;
        qWarning("The running launcher did not take the request.");
        return Role::Failed;
    }

    // Nobody answers: whatever socket file is left there is stale.
    QLocalServer::removeServer(path);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning("Could not listen on %s: %s", qPrintable(path), qPrintable(server->errorString()));
        server.reset();
    } else {
        connect(server.get(), &QLocalServer::newConnection, this, &OpenRequests::accept);
    }
    enqueue(requests);
    return Role::First;
}

void OpenRequests::accept() {
    while (QLocalSocket *peer = server->nextPendingConnection()) {
        peer->setParent(this);
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!peerIsUs(*peer)) {
            peer->abort();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        // A peer that never finishes its message is not kept waiting on.
        QTimer::singleShot(replyTimeout, peer, [peer] { peer->abort(); });
        readFrom(peer);
    }
}

void OpenRequests::readFrom(QLocalSocket *peer) {
    if (peer->bytesAvailable() > maxMessage + 16) {
        peer->abort();
        return;
    }
    QDataStream in(peer);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    QByteArray body;
    in >> body;
    if (!in.commitTransaction())
        return;  // wait for the rest

    QDataStream message(body);
    message.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    qint32 count = -1;
    message >> tag >> count;
    QList<Request> requests;
    bool ok = tag == magic && count >= 0 && message.status() == QDataStream::Ok;
    for (qint32 i = 0; ok && i < count; ++i) {
        quint8 kind = 0;
        QString text;
        message >> kind >> text;
        ok = message.status() == QDataStream::Ok && kind <= 1;
        if (ok)
            requests.append({kind == 0 ? Request::Kind::File : Request::Kind::Address, text});
    }
    if (!ok) {
        peer->abort();
        return;
    }
    peer->write("k");
    peer->flush();
    peer->disconnectFromServer();
    if (requests.isEmpty())
        emit activationRequested();
    enqueue(requests);
}

void OpenRequests::enqueue(const QList<Request> &requests) {
    pending.append(requests);
    if (ready)
        deliver();
}

void OpenRequests::launchingFinished() {
    ready = true;
    deliver();
}

void OpenRequests::deliver() {
    // A handler may start the game and quit; take each request off before delivering it.
    while (!pending.isEmpty()) {
        const Request next = pending.takeFirst();
        if (next.kind == Request::Kind::File)
            emit fileOpened(next.text);
        else
            emit addressOpened(next.text);
    }
}
