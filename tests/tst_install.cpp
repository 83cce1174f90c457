// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <unistd.h>

#include "support/LaunchRecord.h"
#include "support/TestSupport.h"

namespace {

// Installs the built launcher with `cmake --install` into temporary folders and checks the result
// from the outside: the installed files, what they say about each other, and the launcher started
// through them. Most tests stage the install with DESTDIR, so a file lies at destdir + prefix
// while the texts inside must name the prefix alone. The tests that start the launcher give it a
// home of its own below the temporary folder. Whether the game was started, and with what, is read
// from the LaunchRecord awaited in the game folder.
const QString appId = QStringLiteral("org.vantamere.launcher");

// The code stays -1 when the program did not start, ran out of time or crashed, so comparing it
// with 0 covers those cases too. The output then holds the reason or whatever was printed.
struct Run {
    int code = -1;
    QString output;
};

// Blocks until the program ends, for two minutes at most after its start; a program still running
// then is killed when the QProcess goes out of scope. An empty working directory means the test's
// own.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        const QString &workingDirectory = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    // Error messages join the normal output, so a failed check can show both in one text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return {-1, program + QStringLiteral(" did not run: ") + process.errorString()};
    // After a crash the exit code means nothing, so it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// `cmake --install` of this build into DESTDIR `destdir` with `prefix`, as a package build does.
Run installStaged(const QString &destdir, const QString &prefix) {
    // Starts from the system environment so that PATH and the like remain. DESTDIR is put before
    // the absolute prefix: "/tmp/t/stage" and "/usr" give files below "/tmp/t/stage/usr".
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), destdir);
    return run(QStringLiteral(CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(LAUNCHER_BUILD_DIR),
                QStringLiteral("--prefix"), prefix},
               env);
}

// What a symbolic link holds, as written.
QString linkTarget(const QString &path) {
    char buffer[4096];
    // readlink() writes no closing zero byte, so the count it returns must bound the text. It
    // gives -1 for a path that is no link, which becomes an empty string; as that would pass for a
    // relative path, callers check for a link first.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// Gives an empty string when the program is not on PATH, so callers check for that before running
// it.
QString tool(const QString &name) {
    return QStandardPaths::findExecutable(name);
}

// The values of a desktop entry's main group, string escapes undone.
QHash<QString, QString> desktopEntry(const QString &path) {
    QHash<QString, QString> values;
    QFile file(path);
    // An unreadable file gives no values, so the comparisons that follow fail instead of the
    // helper.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inMain = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Each group header switches the flag, so an Exec in a later group, such as an action's,
        // does not replace the main one.
        if (line.startsWith(u'['))
            inMain = line == QLatin1String("[Desktop Entry]");
        // The first equals sign ends the key; later ones belong to the value. Lines without a key,
        // blank ones and headers among them, are dropped below.
        const qsizetype eq = line.indexOf(u'=');
        if (!inMain || eq <= 0 || line.startsWith(u'#'))
            continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // Taking the escaped character along with its backslash keeps the second of two
            // backslashes from starting another escape: `a\\sb` becomes `a\sb`, while `a\sb`
            // becomes `a b`. A lone backslash at the end is kept.
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                const QChar c = raw[++i];
                value += c == u's' ? u' ' : c == u'n' ? u'\n' : c == u't' ? u'\t' : c;
            } else {
                value += raw[i];
            }
        }
        // The key loses blanks around it but the value keeps its own. A key given twice ends up
        // with its last value.
        values.insert(line.left(eq).trimmed(), value);
    }
    return values;
}

// An Exec value split into its arguments: blanks separate them outside double quotes, and
// inside them a backslash takes the next " ` $ or \ literally; "%%" is a per cent sign.
QStringList execArguments(const QString &exec) {
    // For example `"/opt/a b/x" %U` gives `/opt/a b/x` and `%U`: the quotes keep the first blank,
    // the second one ends the argument, and a single per cent sign passes through as it is.
    QStringList out;
    QString current;
    // The second flag remembers that quotes were opened, so that `""` counts as an empty argument
    // instead of vanishing.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Tested before the quoting state, because the doubled sign is folded inside quotes as
        // well: `"100%%;e"` gives `100%;e`.
        if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            current += exec[++i];
        } else if (quoted) {
            if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                current += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u' ') {
            // Several blanks in a row add no empty arguments, since nothing has been gathered
            // between them.
            if (any || !current.isEmpty())
                out.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last argument has no blank after it to end it.
    if (any || !current.isEmpty())
        out.append(current);
    return out;
}

// Texts of the metainfo's elements with `name`.
QStringList metainfoTexts(const QString &path, const QString &name) {
    QStringList out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    // Malformed XML ends the loop too, as the reader reports its end after an error.
    // readElementText() accepts plain text only; a child element inside a wanted one counts as
    // such an error, so the list may then be short.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            out.append(xml.readElementText());
    return out;
}

}  // namespace

class InstallTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before the tests, and its failure stops them all, so only the validators are required
    // here. Tools that a single test needs are checked in that test.
    void initTestCase() {
        for (const char *name : {"desktop-file-validate", "appstreamcli"})
            QVERIFY2(!tool(QString::fromLatin1(name)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is not installed (scripts/deps lists it)")
                                    .arg(QString::fromLatin1(name))));
    }

    // A staged install (DESTDIR that does not exist yet) names the prefix installed to, and
    // everything it names is inside the staged tree.
    void stagedInstall_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("systemPrefix");
        QTest::newRow("system") << QStringLiteral("/usr") << true;
        QTest::newRow("space and non-ASCII") << QStringLiteral("/opt/Mein Spiel ä/ünd") << false;
        // These characters are special in an Exec value or in its quoting, so each must be escaped
        // on install and come back unchanged when the entry is read.
        QTest::newRow("quoting and field-code characters")
            << QStringLiteral("/opt/a $b \"c\" `d` 100%;e") << false;
    }
    void stagedInstall() {
        QFETCH(QString, prefix);
        QFETCH(bool, systemPrefix);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Neither of the two last folders exists, so the install has to create the whole path,
        // blanks included.
        const QString destdir = dir.path() + QStringLiteral("/not made yet/stage");
        const QString root = destdir + prefix;
        const Run install = installStaged(destdir, prefix);
        QVERIFY2(install.code == 0, qPrintable(install.output));

        const QString desktop = root + QStringLiteral("/share/applications/%1.desktop").arg(appId);
        const QString metainfo =
            root + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(appId);
        // The word "error" in the report fails the test even if the validator ends with 0.
        const Run desktopCheck = run(tool(QStringLiteral("desktop-file-validate")), {desktop});
        QVERIFY2(desktopCheck.code == 0 && !desktopCheck.output.contains(QLatin1String("error")),
                 qPrintable(desktopCheck.output));
        // Without network access the result does not depend on whether the linked pages can be
        // reached.
        const Run metainfoCheck = run(tool(QStringLiteral("appstreamcli")),
                                      {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                       QStringLiteral("--pedantic"), metainfo});
        QVERIFY2(metainfoCheck.code == 0, qPrintable(metainfoCheck.output));
        if (systemPrefix) {
            // The tree as a whole: the metainfo's desktop entry and icons are found in it.
            const Run treeCheck = run(tool(QStringLiteral("appstreamcli")),
                                      {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                                       QStringLiteral("--pedantic"), destdir});
            QVERIFY2(treeCheck.code == 0, qPrintable(treeCheck.output));
        }

        // The command is a relative link to the bundle's executable.
        const QString command = QStringLiteral("/bin/vantamere-launcher");
        const QFileInfo link(root + command);
        QVERIFY(link.isSymLink());
        const QString target = linkTarget(root + command);
        // An absolute target would name the prefix without the staging folder and so point out of
        // the staged tree.
        QVERIFY2(QDir::isRelativePath(target), qPrintable(target));
        QVERIFY(link.isExecutable());
        // Both sides are made canonical, so a symbolic link in the temporary folder's own path
        // makes no difference.
        QCOMPARE(
            link.canonicalFilePath(),
            QFileInfo(root + QStringLiteral(
                                 "/lib/vantamere-launcher/Launcher.app/Contents/MacOS/launcher"))
                .canonicalFilePath());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/lib/vantamere-launcher/README.html")));

        // The entry starts and names what the prefix holds.
        const auto entry = desktopEntry(desktop);
        // The whole path must come back as one argument, whatever blanks or quotes the prefix
        // holds, with the field code as a separate second one.
        QCOMPARE(execArguments(entry.value(QStringLiteral("Exec"))),
                 QStringList({prefix + command, QStringLiteral("%U")}));
        // TryExec holds a plain path, so it is compared without being split or unquoted.
        QCOMPARE(entry.value(QStringLiteral("TryExec")), prefix + command);
        const QString icon = entry.value(QStringLiteral("Icon"));
        // Under /usr the icon is found by name in the icon theme. Elsewhere the entry must give a
        // full path, which names the prefix; the staging folder is added to find the file.
        if (systemPrefix) {
            QCOMPARE(icon, appId);
        } else {
            // The added slash keeps a neighbour such as "/opt/xy" from counting as lying below
            // "/opt/x".
            QVERIFY2(icon.startsWith(prefix + QLatin1Char('/')), qPrintable(icon));
            QVERIFY2(QFileInfo(destdir + icon).isFile(), qPrintable(icon));
        }
        for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
            QVERIFY2(QFileInfo(root + QStringLiteral("/share/icons/hicolor/%1/apps/%2.png")
                                          .arg(QString::fromLatin1(size), appId))
                         .isFile(),
                     size);
        QVERIFY(
            QFileInfo(root + QStringLiteral("/share/icons/hicolor/scalable/apps/%1.svg").arg(appId))
                .isFile());

        // The metainfo's launchable, binary and media types are what the tree provides.
        QCOMPARE(metainfoTexts(metainfo, QStringLiteral("launchable")),
                 QStringList{QFileInfo(desktop).fileName()});
        for (const QString &binary : metainfoTexts(metainfo, QStringLiteral("binary")))
            QVERIFY2(QFileInfo(root + QStringLiteral("/bin/") + binary).isExecutable(),
                     qPrintable(binary));
        QFile mime(root + QStringLiteral("/share/mime/packages/%1.xml").arg(appId));
        QVERIFY(mime.open(QIODevice::ReadOnly));
        const QByteArray mimeXml = mime.readAll();
        // The list in a desktop entry usually ends with a semicolon, which would otherwise give an
        // empty last type.
        const QStringList entryTypes =
            entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
        const QStringList provided = metainfoTexts(metainfo, QStringLiteral("mediatype"));
        // Compares the order as well as the contents, so the two lists must be kept in step.
        QCOMPARE(provided, entryTypes);
        // Scheme handlers stand for kinds of address, not of file, so the MIME package is not
        // expected to define them.
        for (const QString &type : provided)
            if (!type.startsWith(QLatin1String("x-scheme-handler/")))
                QVERIFY2(mimeXml.contains(QStringLiteral("type=\"%1\"").arg(type).toUtf8()),
                         qPrintable(type));

        // The manual page names the game folder's place under the prefix.
        QFile manual(root + QStringLiteral("/share/man/man6/vantamere-launcher.6"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        // Searches the page's source, not its formatted text, so the path must stand there in one
        // piece.
        QVERIFY(QString::fromUtf8(manual.readAll())
                    .contains(prefix + QStringLiteral("/lib/vantamere-launcher/vantamere")));

        // A staged install leaves the caches to the package's scripts.
        for (const char *cache : {"/share/mime/mime.cache", "/share/applications/mimeinfo.cache",
                                  "/share/icons/hicolor/icon-theme.cache"})
            QVERIFY2(!QFileInfo::exists(root + QString::fromLatin1(cache)), cache);
    }

    // A relative prefix leaves the paths the desktop entry must name unknown: refused before
    // anything is copied.
    void relativePrefixRefused() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Run inside the temporary folder, because a relative prefix would be resolved from there;
        // anything copied would then show up in the listing below.
        const Run install = run(QStringLiteral(CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(LAUNCHER_BUILD_DIR),
                                 QStringLiteral("--prefix"), QStringLiteral("relative prefix")},
                                QProcessEnvironment::systemEnvironment(), dir.path());
        QVERIFY(install.code != 0);
        // Makes sure the install failed over the prefix and not for some other reason.
        QVERIFY2(install.output.contains(QLatin1String("absolute path")),
                 qPrintable(install.output));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The command on PATH finds its bundle, and so the game folder beside it, through its link.
    void installedCommandFindsItsBundle() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString prefix = QStringLiteral("/opt/Mein Spiel ä");
        const QString destdir = dir.path() + QStringLiteral("/stage");
        const QString root = destdir + prefix;
        const Run install = installStaged(destdir, prefix);
        QVERIFY2(install.code == 0, qPrintable(install.output));
        // This is the folder next to Launcher.app, reached from the command only by following its
        // link.
        const QString game = root + QStringLiteral("/lib/vantamere-launcher/vantamere");
        QVERIFY(copyTree(STANDIN_GAME_APP, game + QStringLiteral("/vantamere.app")));
        QVERIFY(QDir().mkpath(game + QStringLiteral("/packages")));

        const QString home = dir.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        // The runtime folder is meant to be open to its owner alone, and Qt complains about one
        // with wider permissions.
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment launcherEnv = QProcessEnvironment::systemEnvironment();
        // Keeps the user's own settings and data from steering the launcher, and the test from
        // changing them.
        launcherEnv.insert(QStringLiteral("HOME"), home);
        launcherEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        launcherEnv.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        launcherEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        launcherEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess launcher;
        launcher.setProcessEnvironment(launcherEnv);
        // Differs from the game folder, so the working directory recorded below must have been set
        // by the launcher.
        launcher.setWorkingDirectory(home);
        // Passes the launcher's messages on to the test's own output, with no pipe that has to be
        // read.
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        // Started through the link in bin, not by the path inside the bundle.
        launcher.start(root + QStringLiteral("/bin/vantamere-launcher"),
                       {QStringLiteral("vantamere://play.example.org")});
        QVERIFY(launcher.waitForStarted());
        const auto record = LaunchRecord::waitFor(game, 20000);
        QVERIFY(record);
        QCOMPARE(record->workingDirectory, game);
        // waitForFinished() returns false for a process that has already ended, so the state is
        // asked first.
        QVERIFY(launcher.state() == QProcess::NotRunning || launcher.waitForFinished(20000));
    }

    // A dock matches the window to its entry: the X11 class is the entry's StartupWMClass, the
    // entry's own id (the Wayland application id is the same name, from the desktop file name).
    void windowClassIsTheEntrysId() {
        // Only this test needs an X server and its tools, so a machine without them fails here
        // alone.
        for (const char *name : {"xvfb-run", "xdotool", "xprop"})
            QVERIFY2(!tool(QString::fromLatin1(name)).isEmpty(), name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString destdir = dir.path() + QStringLiteral("/stage");
        const Run install = installStaged(destdir, QStringLiteral("/usr"));
        QVERIFY2(install.code == 0, qPrintable(install.output));
        const auto entry =
            desktopEntry(destdir + QStringLiteral("/usr/share/applications/%1.desktop").arg(appId));
        QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), appId);

        const QString home = dir.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Together with the xcb platform this keeps the launcher on the virtual X server even when
        // the test runs in a Wayland session.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The shell receives the launcher as $0 and the id as $1. The launcher runs in the
        // background while xdotool waits, for 30 seconds at most, for a visible window of that
        // class; xprop prints the first one's class, and the launcher is then stopped and
        // collected.
        const QString script = QStringLiteral(
            "\"$0\" & pid=$!; "
            "id=$(timeout 30 xdotool search --sync --onlyvisible --class \"$1\" | head -n 1); "
            "xprop -id \"$id\" WM_CLASS; kill $pid; wait $pid");
        // The exit code is not checked: the script ends with the status of a launcher it has just
        // killed, which need not be 0. The `-a` option picks a free display number, so parallel
        // runs do not collide.
        const Run shown =
            run(tool(QStringLiteral("xvfb-run")),
                {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 destdir + QStringLiteral("/usr/bin/vantamere-launcher"), appId},
                env, home);
        // The property holds the instance name and the class name, and both must be the id. The
        // search above takes the id as a pattern, so this is the exact comparison.
        QVERIFY2(
            shown.output.contains(QStringLiteral("WM_CLASS(STRING) = \"%1\", \"%1\"").arg(appId)),
            qPrintable(shown.output));
    }

    // The desktop's openers start the installed launcher from its entry: xdg-open in its generic
    // mode (no desktop named, as on a bare window manager) and gio. The game is found through
    // VANTAMERE_GAME_DIR, since nothing lies beside the installed bundle.
    void openersStartTheInstalledLauncher_data() {
        QTest::addColumn<QStringList>("opener");
        QTest::addColumn<QString>("document");  // "~": the game folder
        QTest::addColumn<QString>("argument");  // what the game is given for it
        const QStringList xdgOpen{QStringLiteral("xdg-open")};
        const QStringList gioOpen{QStringLiteral("gio"), QStringLiteral("open")};
        // Two openers with three documents each give six rows. The first pair is spelled out so
        // that the type of the list can be deduced.
        for (const auto &[name, opener] : {std::pair{"xdg-open", xdgOpen}, {"gio", gioOpen}}) {
            // A map reaches the game as one option with its suffix removed, a demo as a command
            // with its path in quotes, an address as a connect command.
            QTest::addRow("%s, a map", name) << opener << "~/packages/arena.vmz"
                                             << "-l~/packages/arena";
            QTest::addRow("%s, a demo", name) << opener << "~/demos/duel.vdm"
                                              << "demo \"~/demos/duel\"";
            QTest::addRow("%s, an address", name) << opener << "vantamere://play.example.org"
                                                  << "connect play.example.org";
        }
    }
    void openersStartTheInstalledLauncher() {
        QFETCH(QStringList, opener);
        QFETCH(QString, document);
        QFETCH(QString, argument);
        QVERIFY2(!tool(opener.first()).isEmpty(), qPrintable(opener.first()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Installed for real (no DESTDIR), so the caches the openers read are made too.
        const QString prefix = dir.path() + QStringLiteral("/usr");
        const Run install = run(QStringLiteral(CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(LAUNCHER_BUILD_DIR),
                                 QStringLiteral("--prefix"), prefix});
        QVERIFY2(install.code == 0, qPrintable(install.output));
        const QString game = dir.path() + QStringLiteral("/games/vantamere");
        QVERIFY(copyTree(STANDIN_GAME_APP, game + QStringLiteral("/vantamere.app")));
        // Not empty: an empty file is "application/x-zerosize" to gio, whatever its name.
        QVERIFY(writeFile(game + QStringLiteral("/packages/arena.vmz"), "VMZ"));
        QVERIFY(writeFile(game + QStringLiteral("/demos/duel.vdm"), "VDM"));
        // The tilde is only a mark in the test data and no shell expands it. It is replaced in
        // both texts, so the expected argument names the same file as the document; the address
        // rows contain none.
        document.replace(u'~', game);
        argument.replace(u'~', game);

        const QString home = dir.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Clears what would tell xdg-open of a desktop or browser, or tie the openers to the
        // running session. This must come before the values are set, as XDG_DATA_DIRS is removed
        // here and given anew below.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP", "BROWSER",
                                 "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_DIRS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        // The test's prefix comes first, so its entry and caches take precedence; the system
        // folders still supply the general MIME definitions.
        env.insert(QStringLiteral("XDG_DATA_DIRS"),
                   prefix + QStringLiteral("/share:/usr/local/share:/usr/share"));
        // xdg-open's generic mode opens only with a display named; the launcher itself draws
        // offscreen.
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":no-such-display"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VANTAMERE_GAME_DIR"), game);
        // Into a file: gio leaves the launcher running after it ends, and a pipe read by no one
        // would end the launcher at its first line.
        QProcess openerProcess;
        openerProcess.setProcessEnvironment(env);
        openerProcess.setWorkingDirectory(home);
        openerProcess.setProcessChannelMode(QProcess::MergedChannels);
        const QString log = home + QStringLiteral("/opener.log");
        openerProcess.setStandardOutputFile(log);
        // For gio the remaining word "open" goes before the document; for xdg-open nothing remains
        // and the document is the only argument.
        openerProcess.start(tool(opener.first()), opener.mid(1) + QStringList{document});
        // Waits for the opener alone; the launcher it started may still be running, which is why
        // the record is awaited separately below.
        QVERIFY(openerProcess.waitForFinished(60000));
        // Reads the log afresh at each call, since the launcher may go on writing after the opener
        // has ended.
        const auto output = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QVERIFY2(openerProcess.exitCode() == 0, qPrintable(output()));
        const auto record = LaunchRecord::waitFor(game, 30000);
        QVERIFY2(record, qPrintable(output()));
        QCOMPARE(record->workingDirectory, game);
        bool given = false;
        // The expected text may be an argument by itself, as the map's is, or one of several
        // commands joined by semicolons behind -x: "-xa;connect play.example.org" is split into
        // "a" and "connect play.example.org", and the second matches.
        for (const QString &a : record->arguments)
            given = given || a == argument ||
                    (a.startsWith(QLatin1String("-x")) && a.mid(2).split(u';').contains(argument));
        QVERIFY2(given, qPrintable(record->arguments.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
