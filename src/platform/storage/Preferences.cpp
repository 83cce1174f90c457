#include "platform/storage/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

QMutex standardMutex;
std::unique_ptr<Preferences> standardStore;
QString standardPath;

// QSettings accepts almost anything; a line that is none of the INI forms means the file is not
// one we wrote, and it must not be rewritten without keeping the original.
bool looksLikeIni(const QByteArray &contents) {
    for (const QByteArray &raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
            continue;
        if (line.indexOf('=') > 0)
            continue;
        return false;
    }
    return true;
}

QString textOf(const QVariant &v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

}  // namespace

Preferences::Preferences(QString filePath, QObject *parent)
    : QObject(parent), path(std::move(filePath)) {
    load();
}

QString Preferences::defaultFilePath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vantamere/launcher.ini");
}

Preferences &Preferences::standard() {
    QMutexLocker lock(&standardMutex);
    if (!standardStore)
        standardStore = std::make_unique<Preferences>(standardPath.isEmpty() ? defaultFilePath()
                                                                             : standardPath);
    return *standardStore;
}

void Preferences::setStandardFile(const QString &filePath) {
    QMutexLocker lock(&standardMutex);
    standardPath = filePath;
    standardStore.reset();
}

void Preferences::load() {
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        broken = true;
        return;
    }
    const QByteArray contents = file.readAll();
    file.close();
    broken = !looksLikeIni(contents);

    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        broken = true;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
}

QVariant Preferences::objectForKey(const QString &key) const {
    QMutexLocker lock(&mutex);
    return values.value(key);
}

int Preferences::integerForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    const QString text = textOf(v).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return 1;
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

bool Preferences::boolForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = textOf(v).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    return integerForKey(key) != 0;
}

std::optional<QString> Preferences::stringForKey(const QString &key) const {
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            return textOf(v);
        default:
            return std::nullopt;
    }
}

void Preferences::setObject(const QString &key, const QVariant &value) {
    QHash<QString, QVariant> snapshot;
    {
        QMutexLocker lock(&mutex);
        if (value.isValid())
            values.insert(key, value);
        else
            values.remove(key);
        snapshot = values;
    }
    const bool ok = save(snapshot);
    {
        QMutexLocker lock(&mutex);
        writeFailed = !ok;
    }
    emit changed(key);
}

void Preferences::removeObject(const QString &key) {
    setObject(key, QVariant());
}

bool Preferences::loadedBrokenFile() const {
    QMutexLocker lock(&mutex);
    return broken;
}

bool Preferences::lastWriteFailed() const {
    QMutexLocker lock(&mutex);
    return writeFailed;
}

bool Preferences::save(const QHash<QString, QVariant> &snapshot) {
    // Only one writer at a time: QSettings shares one cache per file within the process.
    static QMutex writeMutex;
    QMutexLocker lock(&writeMutex);

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;

    {
        QMutexLocker stateLock(&mutex);
        if (broken) {
            // Keep what the user had; never overwrite an earlier copy.
            const QString stamp =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            QString aside = path + QStringLiteral(".unreadable-") + stamp;
            for (int n = 1; QFileInfo::exists(aside); ++n)
                aside = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
            if (QFileInfo::exists(path) && !QFile::rename(path, aside))
                return false;
            broken = false;
        }
    }

    // The file holds the server password: owner only. QSettings rewrites it through a temporary
    // file renamed over the old one, which keeps the existing file's mode and never leaves a
    // truncated file behind.
    if (!QFileInfo::exists(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QSettings settings(path, QSettings::IniFormat);
    settings.clear();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}
