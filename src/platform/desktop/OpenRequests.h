// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Documents and game addresses opened from the desktop. They come as launcher arguments, or
// from a later launcher process of the same user, which hands its arguments over through a
// per-user local stream socket and ends. Requests are held until launching has finished, then
// delivered in the order they came. One per process; it owns its socket server.
class OpenRequests : public QObject {
    Q_OBJECT
  public:
    struct Request {
        enum class Kind { File, Address };
        Kind kind;
        QString text;
        bool operator==(const Request &) const = default;
    };

    enum class Role {
        // This process is the user's launcher (with a channel, or alone when none could be made).
        First,
        // Another launcher runs and has taken the requests: this process is done.
        HandedOver,
        // Another launcher runs but did not take them.
        Failed,
    };

    explicit OpenRequests(QObject *parent = nullptr);
    ~OpenRequests() override;

    // An argument that names nothing to open.
    struct Unusable {
        enum class Reason { Missing, Folder };
        QString argument;
        Reason reason;
        bool operator==(const Unusable &) const = default;
    };

    // The requests among the launcher arguments' operands: game addresses as written, existing
    // files (also as file: addresses) as clean absolute paths against `workingDirectory`. Anything
    // else is left out, and named in `unusable` when given: a missing file (or an empty argument,
    // or an address of another kind) and a folder.
    static QList<Request> fromArguments(const QStringList &arguments,
                                        const QString &workingDirectory,
                                        QList<Unusable> *unusable = nullptr);

    // The folder the channel lives in: $XDG_RUNTIME_DIR, else a folder of ours under the
    // temporary folder; none when neither is ours alone (owned by us, closed to everyone else).
    static QString channelFolder();
    static QString channelPath();

    // Hands `requests` to the launcher that runs, or becomes it and keeps them for delivery.
    Role claim(const QList<Request> &requests);

    // Delivers what has arrived so far, and from now on each request as it comes.
    void launchingFinished();

    // This launcher is ending: what is queued is dropped, nothing more is delivered, and the
    // channel is given up at once, so that a launcher started from now on serves its own
    // requests instead of handing them to one that will not act on them.
    void close();

    // The desktop's activation token this process was started with ("" when none).
    static QString activationToken();

  signals:
    void fileOpened(const QString &path);
    void addressOpened(const QString &address);
    // A later launcher handed its requests over (or had none): the running one should come
    // forward, using the desktop's token the later one was started with ("" when none).
    void activationRequested(const QString &token);

  private:
    class Peer;

    void listen(const QString &path);
    void stopListening();
    void accept();
    void readFrom(Peer *peer);
    void drop(Peer *peer);
    void enqueue(const QList<Request> &requests);
    void deliver();

    int listener = -1;
    QString listeningPath;
    std::unique_ptr<QSocketNotifier> listenerNotifier;
    // Connected later launchers whose message is not complete yet, oldest first.
    QList<Peer *> peers;
    QList<Request> pending;
    bool ready = false;
    bool closed = false;
};
