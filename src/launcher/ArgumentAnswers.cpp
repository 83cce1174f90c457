// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArgumentAnswers.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "core/documents/LauncherArguments.h"
#include "core/launch/GameFolderSearch.h"
#include "core/settings/Extras.h"
#include "gamefolder/GameFolderPlaces.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/DisplayProbe.h"

namespace ArgumentAnswers {

namespace {

// Looks the key up in the main bundle's strings table. Places such as %1 are still open in the
// result, and the callers fill them with arg().
QString text(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

// Takes the last path component, so "/opt/game/start" gives "start". An empty list, an empty first
// argument or one that ends in a slash leaves no name, and "launcher" stands in.
QString programName(const QStringList &arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("launcher") : name;
}

// Adds the closing newline itself, so callers put u'\n' only between lines. The flush sends the
// text out at once, whether or not the launcher goes on running.
void print(FILE *stream, const QString &lines) {
    std::fputs((lines + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A line for a game folder given among the launcher arguments or in the environment that holds no
// game.
void reportGameFolder(const QString &program, const QString &where, const QString &folder) {
    // The verdict only decides whether a line is printed. Nothing goes back to the caller, which
    // keeps the folder either way.
    const GameFolderSearch::Verdict verdict = GameFolderSearch::check(folder);
    // One arg() call with four values fills the places in a single pass, so a folder whose name
    // contains "%1" is printed as it is. Chained calls would replace that part of the name.
    if (verdict != GameFolderSearch::Verdict::HoldsGame)
        print(stderr, text("GameFolderArgumentMesg")
                          .arg(program, where, folder, GameFolderPlaces::reason(verdict)));
}

}  // namespace

std::optional<int> answerAlone(const QStringList &arguments) {
    const QString program = programName(arguments);
    // mid(1) leaves out the program name and is empty for an empty list, so a start without
    // arguments is parsed as having none.
    const LauncherArguments::Parsed parsed = LauncherArguments::parse(arguments.mid(1));
    switch (parsed.action) {
        case LauncherArguments::Parsed::Action::Help:
            // HelpText is joined on after arg() has run, so a percent sign in it is printed
            // unchanged.
            print(stdout, text("UsageText").arg(program) + u'\n' + text("HelpText"));
            return 0;
        case LauncherArguments::Parsed::Action::Version: {
            const QString version =
                Bundle::main()
                    .objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))
                    .toString();
            print(stdout, text("VersionText").arg(version));
            return 0;
        }
        case LauncherArguments::Parsed::Action::BadOption:
            print(stderr, text("UnknownOptionMesg").arg(program, parsed.badOption) + u'\n' +
                              text("UsageText").arg(program) + u'\n' +
                              text("TryHelpMesg").arg(program));
            return 2;
        case LauncherArguments::Parsed::Action::MissingValue:
            print(stderr, text("MissingValueMesg").arg(program, parsed.badOption) + u'\n' +
                              text("UsageText").arg(program) + u'\n' +
                              text("TryHelpMesg").arg(program));
            return 2;
        // Help, version and option errors have returned by now, so they work without a display;
        // only a real start goes on to the display check.
        case LauncherArguments::Parsed::Action::Run:
            break;
    }
    // The platform and display options are handed over from the parsed arguments, because no
    // application object exists yet that could have taken them in.
    if (!DisplayProbe::canOpenWindow(parsed.qtOptions.value(QStringLiteral("platform")),
                                     parsed.qtOptions.value(QStringLiteral("display")))) {
        print(stderr, text("NoDisplayMesg").arg(program));
        return 1;
    }
    return std::nullopt;
}

QList<OpenRequests::Request> read(const QStringList &arguments, const QString &workingDirectory) {
    const QString program = programName(arguments);
    const LauncherArguments::Parsed parsed = LauncherArguments::parse(arguments.mid(1));
    QList<OpenRequests::Unusable> unusable;
    // Arguments that cannot be opened land in the second list and are only reported. The usable
    // ones are still returned, so one wrong name does not hold back the others.
    QList<OpenRequests::Request> requests =
        OpenRequests::fromArguments(parsed.operands, workingDirectory, &unusable);
    for (const auto &u : unusable)
        print(stderr, text(u.reason == OpenRequests::Unusable::Reason::Folder ? "FolderArgumentMesg"
                                                                              : "NoSuchFileMesg")
                          .arg(program, u.argument));
    return requests;
}

// The result has three cases: none when the option was not given, an empty string when it was
// given empty, and otherwise a clean absolute path.
std::optional<QString> gameFolder(const QStringList &arguments, const QString &workingDirectory) {
    const QString program = programName(arguments);
    const LauncherArguments::Parsed parsed = LauncherArguments::parse(arguments.mid(1));
    std::optional<QString> folder;
    // A relative --game-folder is taken from where the command was given; the variable must be
    // absolute, as the base-directory variables must, since no one place is "here" for it.
    if (parsed.gameFolder) {
        // From /home/p/docs, "../games/x" becomes /home/p/docs/../games/x and then
        // /home/p/games/x; an absolute path ignores the working directory. Empty is handled apart
        // because absoluteFilePath() would turn it into the working directory itself.
        folder = parsed.gameFolder->isEmpty()
                     ? QString()
                     : QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(*parsed.gameFolder));
        reportGameFolder(program, QStringLiteral("--game-folder"), *folder);
    }
    // The variable is only checked here and never changes the returned folder. Unset and empty
    // count as the same and print nothing.
    const QString variable = qEnvironmentVariable("VANTAMERE_GAME_DIR");
    if (!variable.isEmpty())
        reportGameFolder(program, QStringLiteral("VANTAMERE_GAME_DIR"), variable);
    return folder;
}

void warn(const QStringList &arguments, const char *key, const QString &detail) {
    // arg() fills the lowest-numbered place left, so the program's name goes in first and `detail`
    // into the next one. A null `detail` is for texts with no second place; an empty one that is
    // not null still fills it.
    const QString line = text(key).arg(programName(arguments));
    print(stderr, detail.isNull() ? line : line.arg(detail));
}

}  // namespace ArgumentAnswers
