// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"

// Provides the files, environment and process queries that tests build on. `TestHome` saves the
// environment, redirects it into its temporary folder, fills that folder through `copyTree` and
// only then points the bundle and preferences there; its destructor undoes the redirection before
// the folder is removed. Since these settings belong to the whole process, lifetimes of two homes
// should not overlap.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

namespace {

// Whether a user who is neither the owner nor in the group may read `path`: it, and every folder
// above it searchable. Root's own checks pass over the mode bits, so they are read here.
bool othersMayRead(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !(st.st_mode & S_IROTH))
        return false;
    for (QString folder = QFileInfo(path).absolutePath();; folder = QFileInfo(folder).path()) {
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (folder == QLatin1String("/"))
            return true;
    }
}

// A folder any user may read, holding a copy of each shared library this test has loaded that
// an unprivileged user could not read where it lies (a build of shared libraries in a checkout
// under a folder of mode 0700, as mktemp -d makes): that user's loader finds them there. Empty
// when every library can be read as it is. Made once, kept until the test ends.
QString librariesOthersMayRead() {
    static QTemporaryDir copies;
    static const QString folder = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return QString();
        QSet<QString> libraries;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash < 0)
                continue;
            const QString path = QFile::decodeName(line.mid(slash));
            if (QFileInfo(path).fileName().contains(QLatin1String(".so")) && !othersMayRead(path))
                libraries.insert(path);
        }
        if (libraries.isEmpty() || !copies.isValid())
            return QString();
        for (const QString &library : std::as_const(libraries))
            QFile::copy(library, copies.filePath(QFileInfo(library).fileName()));
        ::chmod(QFile::encodeName(copies.path()).constData(), 0755);
        return copies.path();
    }();
    return folder;
}

}  // namespace

void startAsNobody(QProcess &child, const QStringList &arguments) {
    if (const QString libraries = librariesOthersMayRead(); !libraries.isEmpty()) {
        QProcessEnvironment environment = child.processEnvironment();
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        const QString before = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           before.isEmpty() ? libraries : libraries + u':' + before);
        child.setProcessEnvironment(environment);
    }
    child.start(
        QStringLiteral("setpriv"),
        QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                    QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath()} +
            arguments);
}

bool copyTree(const QString &from, const QString &to) {
    const QFileInfo source(from);
    if (source.isFile()) {
        QDir().mkpath(QFileInfo(to).path());
        // `QFile::copy` does not overwrite, so an existing target has to go first.
        QFile::remove(to);
        return QFile::copy(from, to) && QFile::setPermissions(to, QFile(from).permissions());
    }
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        // The copy stands before `&& ok`, so after one failure the remaining entries are still
        // copied and the result stays false.
        ok = copyTree(it.filePath(), to + u'/' + it.fileName()) && ok;
    }
    return ok;
}

// The old values are saved in the initializers, before the body overwrites them; `dir` is declared
// first, so `path()` is usable here.
TestHome::TestHome()
    : savedHome(qgetenv("HOME")),
      savedConfig(qgetenv("XDG_CONFIG_HOME")),
      savedData(qgetenv("XDG_DATA_HOME")),
      savedState(qgetenv("XDG_STATE_HOME")) {
    QDir().mkpath(path() + QStringLiteral("/config"));
    QDir().mkpath(path() + QStringLiteral("/data"));
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path() + QStringLiteral("/data")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(path() + QStringLiteral("/state")));
    copyTree(QStringLiteral(LAUNCHER_BUNDLE "/Contents/Info.plist"),
             bundlePath() + QStringLiteral("/Contents/Info.plist"));
    copyTree(QStringLiteral(LAUNCHER_BUNDLE "/Contents/Resources"),
             bundlePath() + QStringLiteral("/Contents/Resources"));
    // Servers start through their supervisor, as from the built bundle.
    copyTree(QStringLiteral(LAUNCHER_BUNDLE "/Contents/MacOS/server-supervisor"),
             bundlePath() + QStringLiteral("/Contents/MacOS/server-supervisor"));
    Bundle::setMainBundlePath(bundlePath());
    Preferences::setStandardFile(preferencesFile());
}

TestHome::~TestHome() {
    // The empty paths drop the references into the temporary folder, which goes when `dir` is
    // destroyed after this body.
    Bundle::setMainBundlePath(QString());
    Preferences::setStandardFile(QString());
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_STATE_HOME", savedState);
}

void TestHome::installGame() {
    QDir().mkpath(gameFolder());
    copyTree(QStringLiteral(STANDIN_GAME_APP), gameFolder() + QStringLiteral("/vantamere.app"));
}

QList<int> processesInGroup(int group) {
    QList<int> members;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const int pid = it.fileName().toInt(&number);
        // Entries of /proc that are not numbers are not processes.
        if (!number)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        // A process may end between the listing and this open, so a failure just skips it.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid pgrp ...: the name may hold spaces, so count from its end.
        const QByteArray line = stat.readAll();
        // For "42 (a b) S 1 40 ..." the text after ") " splits into "S", "1", "40", so index 0 is
        // the state and index 2 the group.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields.at(0) != "Z" && fields.at(2).toInt() == group)
            members.append(pid);
    }
    return members;
}
