// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QFileInfo>
#include <cstdio>

#include "core/documents/LauncherArguments.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/DisplayProbe.h"

namespace CommandLine {

namespace {

// The text comes back with its numbered places unfilled; each caller supplies the program's name,
// an option or a version through arg().
QString text(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

// Only the file name is kept, so "./bin/start" is reported as "start". When no name can be had,
// messages still begin with a word, "launcher".
QString programName(const QStringList &arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("launcher") : name;
}

// The bytes from toLocal8Bit() are a temporary that lives until the end of the statement, long
// enough for fputs(). The text must therefore be written in this same expression.
void print(FILE *stream, const QString &lines) {
    std::fputs((lines + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

// A value is the exit code to end with, 0 for an answered question, 2 for a bad option and 1 for
// no display; none means that the start goes on.
std::optional<int> answerAlone(const QStringList &arguments) {
    const QString program = programName(arguments);
    const LauncherArguments::Parsed parsed = LauncherArguments::parse(arguments.mid(1));
    switch (parsed.action) {
        case LauncherArguments::Parsed::Action::Help:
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
            // Each text is filled by its own arg() call before the joining, so the numbering of
            // places starts afresh in each of them.
            print(stderr, text("UnknownOptionMesg").arg(program, parsed.badOption) + u'\n' +
                              text("UsageText").arg(program) + u'\n' +
                              text("TryHelpMesg").arg(program));
            return 2;
        case LauncherArguments::Parsed::Action::Run:
            break;
    }
    // This comes after the switch so that --help and --version can answer where no window could be
    // opened.
    if (!DisplayProbe::canOpenWindow(parsed.qtOptions.value(QStringLiteral("platform")),
                                     parsed.qtOptions.value(QStringLiteral("display")))) {
        print(stderr, text("NoDisplayMesg").arg(program));
        return 1;
    }
    return std::nullopt;
}

// Parses the raw arguments again rather than relying on an earlier answerAlone() call; nothing is
// kept between the two.
QList<OpenRequests::Request> read(const QStringList &arguments, const QString &workingDirectory) {
    const QString program = programName(arguments);
    const LauncherArguments::Parsed parsed = LauncherArguments::parse(arguments.mid(1));
    QList<OpenRequests::Unusable> unusable;
    QList<OpenRequests::Request> requests =
        OpenRequests::fromArguments(parsed.operands, workingDirectory, &unusable);
    // A folder gets a text of its own; any other reason is reported as a file that does not exist.
    for (const auto &u : unusable)
        print(stderr, text(u.reason == OpenRequests::Unusable::Reason::Folder ? "FolderArgumentMesg"
                                                                              : "NoSuchFileMesg")
                          .arg(program, u.argument));
    return requests;
}

}  // namespace CommandLine
