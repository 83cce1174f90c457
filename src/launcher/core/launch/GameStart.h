// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/launch/RunThrough.h"

// One start of the game as it will be made: which kind, the program, its arguments after the
// program name, its environment and its working folder. The start itself and the command shown
// to the user are both made from it, so the two cannot differ.
struct GameStart {
    enum class Kind { Client, Server };

    // What the player set for the client's start: the command it runs through and the lines of
    // its extra environment (EnvironmentLines), as typed.
    struct ClientExtras {
        QString runThrough;
        QString environment;
    };

    Kind kind = Kind::Client;
    // None when the game's bundle names no executable. With a "Run through" command, the
    // command's program, and the game's executable is among the arguments.
    std::optional<QString> program;
    QStringList arguments;
    // The client's whole environment ("NAME=value"). A server inherits the launcher's own, and
    // this stays empty.
    QList<QByteArray> environment;
    QString workingDirectory;
    // The "Run through" command as resolved; a start whose wrapper has a problem is not made.
    RunThrough::Wrapper wrapper;

    // Every field: what a command shown is made of, so a display is rebuilt only when it changes.
    bool operator==(const GameStart &) const = default;

    // The start of `arguments`: a server when they hold "-d" anywhere, else a client with the
    // environment made from `launcherEnvironment` (an environ-style array ending with null) and
    // the player's `extras`. A wrapper's program is looked up on the launcher's PATH.
    static GameStart describe(const QString &gameFolder, std::optional<QString> program,
                              const QStringList &arguments, const char *const *launcherEnvironment,
                              const ClientExtras &extras = {});
};
