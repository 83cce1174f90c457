// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/GameStart.h"

#include <QDir>

#include "core/launch/ClientEnvironment.h"
#include "core/launch/EnvironmentLines.h"

namespace {

// The launcher's PATH, or null when it has none.
QString pathOf(const char *const *environment) {
    for (const char *const *entry = environment; entry && *entry; ++entry)
        if (qstrncmp(*entry, "PATH=", 5) == 0)
            return QString::fromLocal8Bit(*entry + 5);
    return QString();
}

}  // namespace

GameStart GameStart::describe(const QString &gameFolder, std::optional<QString> program,
                              const QStringList &arguments, const char *const *launcherEnvironment,
                              const ClientExtras &extras) {
    GameStart start;
    start.kind = arguments.contains(QStringLiteral("-d")) ? Kind::Server : Kind::Client;
    start.program = std::move(program);
    start.arguments = arguments;
    start.workingDirectory = gameFolder;
    if (start.kind == Kind::Server)
        return start;

    start.environment = ClientEnvironment::entries(
        launcherEnvironment, EnvironmentLines::parse(extras.environment).entries);
    if (!start.program)
        return start;
    // Nothing to run through needs neither PATH nor the launcher's folder: asked for, the folder
    // would cost a system call at every change of the command shown.
    const bool none = extras.runThrough.isEmpty();
    start.wrapper =
        RunThrough::resolve(extras.runThrough, none ? QString() : pathOf(launcherEnvironment),
                            none ? QString() : QDir::currentPath());
    if (start.wrapper.isEmpty())
        return start;
    QString game = *start.program;
    // A wrapper such as env takes a word holding '=' for a variable; below the working folder
    // the game can be named without the part of its path that holds it.
    const QString folder = gameFolder + u'/';
    if (game.contains(u'=') && game.startsWith(folder))
        game = QStringLiteral("./") + game.mid(folder.size());
    start.arguments = start.wrapper.words.mid(1) + QStringList{game} + arguments;
    start.program = start.wrapper.problem == RunThrough::Wrapper::Problem::None
                        ? start.wrapper.program
                        : start.wrapper.words.value(0, extras.runThrough);
    return start;
}
