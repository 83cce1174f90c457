// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the stand-in game recorded about its own start as a client ("launch-record.txt" in its
// working directory): its program name, arguments, environment and working directory.
struct LaunchRecord {
    QString argv0;
    QStringList arguments;
    QList<QByteArray> environment;  // "NAME=value", in the order the game saw them
    QString workingDirectory;
    QList<int> descriptors;  // open above standard error
    QList<int> blockedSignals;
    QList<int> ignoredSignals;
    qint64 mainEntered = 0;  // when its main() began: CLOCK_MONOTONIC, nanoseconds

    static QString fileIn(const QString &folder) {
        return folder + QStringLiteral("/launch-record.txt");
    }
    // The record in `folder`, or none when there is none (yet) or it is not a record.
    static std::optional<LaunchRecord> read(const QString &folder);
    // Waits up to `timeoutMilliseconds` for a record to appear in `folder`.
    static std::optional<LaunchRecord> waitFor(const QString &folder,
                                               int timeoutMilliseconds = 10000);
};
