// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameStart.h"

#include "core/launch/ClientEnvironment.h"

GameStart GameStart::describe(const QString &gameFolder, std::optional<QString> program,
                              const QStringList &arguments,
                              const char *const *launcherEnvironment) {
    GameStart start;
    start.kind = arguments.contains(QStringLiteral("-d")) ? Kind::Server : Kind::Client;
    start.program = std::move(program);
    start.arguments = arguments;
    if (start.kind == Kind::Client)
        start.environment = ClientEnvironment::entries(launcherEnvironment);
    start.workingDirectory = gameFolder;
    return start;
}
