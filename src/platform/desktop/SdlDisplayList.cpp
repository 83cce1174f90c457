// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/SdlDisplayList.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "platform/diagnostics/LauncherLog.h"

namespace {

// The helper's exit code when SDL has no real display to offer.
constexpr int noRealDisplay = 3;
// A video driver that takes longer than this is given up on; Qt's screens answer instead.
constexpr int helperTimeoutMilliseconds = 10000;
// More than any machine has; the rest of an answer is not looked at.
constexpr int maxDisplays = 64;

// One mode per screen: its full size in device pixels, which is what a full-screen game gets.
QList<QList<DisplayMode>> qtScreenModes() {
    QList<QList<DisplayMode>> out;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return out;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QSize size = screen->size();
        out.append({DisplayMode{int(std::lround(size.width() * ratio)),
                                int(std::lround(size.height() * ratio))}});
    }
    return out;
}

std::optional<int> dimension(const QByteArray &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

SdlDisplayList::SdlDisplayList(QString h) : helper(std::move(h)) {}

SdlDisplayList::~SdlDisplayList() {
    if (!preparing)
        return;
    preparing->disconnect();  // its end, as it is killed, is no answer for anyone
    preparing->kill();
    preparing->waitForFinished(1000);
}

QString SdlDisplayList::defaultHelper() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/display-modes");
}

std::optional<QList<QList<DisplayMode>>> SdlDisplayList::parseHelperOutput(const QByteArray &text) {
    if (text.isEmpty() || !text.endsWith('\n'))
        return std::nullopt;  // cut short
    QList<QList<DisplayMode>> out;
    for (const QByteArray &line : text.chopped(1).split('\n')) {
        if (out.size() == maxDisplays)
            break;
        QList<DisplayMode> display;
        for (const QByteArray &token : line.split(' ')) {
            const qsizetype x = token.indexOf('x');
            if (x < 0)
                continue;
            const auto width = dimension(token.first(x));
            const auto height = dimension(token.sliced(x + 1));
            if (width && height)
                display.append(DisplayMode{width, height});
        }
        out.append(display);
    }
    return out;
}

std::unique_ptr<QProcess> SdlDisplayList::startHelper() {
    auto process = std::make_unique<QProcess>();
    process->setProgram(helper);
    process->setStandardInputFile(QProcess::nullDevice());
    // What SDL says goes into our warning when no answer comes, and nowhere otherwise.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    return process;
}

void SdlDisplayList::takeSnapshotFrom(QProcess &process) {
    std::optional<QList<QList<DisplayMode>>> fromSdl;
    const bool ended = process.state() == QProcess::NotRunning &&
                       process.exitStatus() == QProcess::NormalExit &&
                       process.error() == QProcess::UnknownError;
    if (ended && process.exitCode() == 0)
        fromSdl = parseHelperOutput(process.readAllStandardOutput());
    if (!fromSdl && !(ended && process.exitCode() == noRealDisplay))
        qCWarning(launcherLog) << "display modes: no answer from" << helper << "("
                               << (ended ? QStringLiteral("exit code %1").arg(process.exitCode())
                                         : process.errorString())
                               << "):" << process.readAllStandardError().trimmed().left(500)
                               << "; the screens' own sizes are offered";
    modes = fromSdl ? std::move(*fromSdl) : qtScreenModes();
    taken = true;
}

std::optional<QList<quint32>> SdlDisplayList::activeDisplays(int max) {
    waitUntilPrepared();
    if (!prepared) {
        const auto process = startHelper();
        process->start();
        if (!process->waitForFinished(helperTimeoutMilliseconds)) {
            process->kill();
            process->waitForFinished(1000);
        }
        takeSnapshotFrom(*process);
    }
    prepared = false;
    QList<quint32> ids;
    for (int d = 0; d < modes.size() && d < max; ++d)
        ids.append(quint32(d));
    return ids;
}

std::optional<QList<DisplayMode>> SdlDisplayList::availableModes(quint32 display) {
    if (!taken)
        activeDisplays(0);
    if (display >= quint32(modes.size()))
        return std::nullopt;
    return modes.at(qsizetype(display));
}

void SdlDisplayList::prepare(std::function<void()> ready) {
    // A second request while one runs is answered by the same snapshot.
    onPrepared = [earlier = std::move(onPrepared), ready = std::move(ready)] {
        if (earlier)
            earlier();
        if (ready)
            ready();
    };
    if (preparing)
        return;
    preparing = startHelper();
    QProcess *process = preparing.get();
    QObject::connect(process, &QProcess::finished, process, [this] { finishPreparing(); });
    QObject::connect(process, &QProcess::errorOccurred, process, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finishPreparing();
    });
    QTimer::singleShot(helperTimeoutMilliseconds, process, [process] { process->kill(); });
    process->start();
}

void SdlDisplayList::waitUntilPrepared() {
    if (!preparing)
        return;
    if (!preparing->waitForFinished(helperTimeoutMilliseconds) && preparing) {
        preparing->kill();
        preparing->waitForFinished(1000);
    }
    finishPreparing();
}

void SdlDisplayList::finishPreparing() {
    if (!preparing)
        return;
    std::unique_ptr<QProcess> done = std::move(preparing);
    done->disconnect();
    takeSnapshotFrom(*done);
    // It may be in the middle of telling us it finished; it goes once that is over.
    done.release()->deleteLater();
    prepared = true;
    const auto ready = std::move(onPrepared);
    onPrepared = nullptr;
    if (ready)
        ready();
}
