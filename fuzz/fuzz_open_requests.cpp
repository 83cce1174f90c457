// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "core/documents/LauncherArguments.h"
#include "platform/desktop/HandOverMessage.h"
#include "platform/desktop/OpenRequests.h"

// What a later launcher (or any program of the user) hands over, and what launcher arguments hold.
// The first byte picks what is fed: 0 a message body to the decoder, which must give back what
// it reads when encoded again; 1 the same body framed and sent over the channel's socket; 2 raw
// bytes on the socket; 3 launcher arguments, one a line, to the option parser and to the
// request reader.
namespace {

struct Channel {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<OpenRequests> requests;

    Channel() {
        static int argc = 1;
        static char name[] = "fuzz_open_requests";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // Odd paths make Qt warn once an input; the fuzzer's own output is what counts.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        char folder[] = "/tmp/fuzz-open-requests-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        qputenv("XDG_RUNTIME_DIR", folder);
        requests = std::make_unique<OpenRequests>();
        if (requests->claim({}) != OpenRequests::Role::First)
            std::abort();
        requests->launchingFinished();
    }
};

void send(const QByteArray &bytes) {
    QLocalSocket peer;
    peer.connectToServer(OpenRequests::channelPath());
    if (!peer.waitForConnected(1000))
        std::abort();
    peer.write(bytes);
    // Let the launcher side read, answer or cut the peer off; an unfinished message is left
    // when the peer goes.
    for (int round = 0; round < 200 && peer.state() == QLocalSocket::ConnectedState; ++round) {
        peer.flush();
        QCoreApplication::processEvents();
        if (peer.bytesToWrite() == 0 && peer.bytesAvailable() > 0)
            break;
    }
    peer.abort();
    QCoreApplication::processEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Channel channel;
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
        case 0: {
            const std::optional<HandOverMessage::Contents> message = HandOverMessage::decode(input);
            if (message && HandOverMessage::decode(HandOverMessage::encode(*message)) != message)
                std::abort();
            break;
        }
        case 1: {
            QByteArray framed;
            QDataStream out(&framed, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << input;
            send(framed);
            break;
        }
        case 2:
            send(input);
            break;
        default: {
            const QStringList arguments = QString::fromUtf8(input).split(u'\n');
            (void)LauncherArguments::parse(arguments);
            QList<OpenRequests::Unusable> unusable;
            (void)OpenRequests::fromArguments(arguments, QStringLiteral("/nonexistent"), &unusable);
            break;
        }
    }
    return 0;
}
