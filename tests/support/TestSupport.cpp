#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"

bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool copyTree(const QString &from, const QString &to) {
    const QFileInfo source(from);
    if (source.isFile()) {
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        return QFile::copy(from, to) && QFile::setPermissions(to, QFile(from).permissions());
    }
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        ok = copyTree(it.filePath(), to + u'/' + it.fileName()) && ok;
    }
    return ok;
}

TestHome::TestHome()
    : savedHome(qgetenv("HOME")),
      savedConfig(qgetenv("XDG_CONFIG_HOME")),
      savedData(qgetenv("XDG_DATA_HOME")) {
    QDir().mkpath(path() + QStringLiteral("/config"));
    QDir().mkpath(path() + QStringLiteral("/data"));
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path() + QStringLiteral("/data")));
    copyTree(QStringLiteral(LAUNCHER_BUNDLE "/Contents/Info.plist"),
             bundlePath() + QStringLiteral("/Contents/Info.plist"));
    copyTree(QStringLiteral(LAUNCHER_BUNDLE "/Contents/Resources"),
             bundlePath() + QStringLiteral("/Contents/Resources"));
    Bundle::setMainBundlePath(bundlePath());
    Preferences::setStandardFile(preferencesFile());
}

TestHome::~TestHome() {
    Bundle::setMainBundlePath(QString());
    Preferences::setStandardFile(QString());
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_DATA_HOME", savedData);
}

void TestHome::installGame() {
    QDir().mkpath(gameFolder());
    copyTree(QStringLiteral(STANDIN_GAME_APP), gameFolder() + QStringLiteral("/vantamere.app"));
}
