// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <memory>

#include "platform/bundle/PlainPng.h"
#include "platform/bundle/PreferredLanguages.h"
#include "platform/bundle/PropertyList.h"
#include "platform/bundle/StringsFile.h"
#include "platform/diagnostics/LauncherLog.h"

namespace {

// Finds a bundle's files on disk and answers from them on demand. The property list and each
// strings table are read at the first request and kept as long as the object lives; an image read
// from disk is decoded again each time, and only registered ones are kept. The mutex here guards
// the shared main bundle and its path, while each Bundle has its own for its stored data. Neither
// is recursive, so code holding one must not call a method that locks it again.
QMutex mainMutex;
std::unique_ptr<Bundle> mainBundle;
QString mainPath;

QString runningExecutable() {
    // Resolves the link to the real binary; the result is empty when that fails, for instance
    // without /proc, and Qt's own answer serves instead.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return self;
    return QCoreApplication::applicationFilePath();
}

// <bundle>/Contents/MacOS/<exe>, or the executable's own folder when it runs outside a bundle.
QString bundleOfExecutable(const QString &exe) {
    QDir dir = QFileInfo(exe).absoluteDir();
    if (dir.dirName() == QLatin1String("MacOS")) {
        // Climbs on a copy, so that a MacOS folder outside any Contents still gives the
        // executable's own folder. "/opt/A.app/Contents/MacOS/a" gives "/opt/A.app", "/usr/bin/a"
        // gives "/usr/bin".
        QDir contents = dir;
        if (contents.cdUp() && contents.dirName() == QLatin1String("Contents") && contents.cdUp())
            return contents.absolutePath();
    }
    return dir.absolutePath();
}

}  // namespace

namespace {
QString withoutTrailingSlash(QString p) {
    // Stops at one character, so that "/" stays the root and does not become empty.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}
}  // namespace

Bundle::Bundle(QString bundlePath) : path(withoutTrailingSlash(std::move(bundlePath))) {}

Bundle &Bundle::main() {
    QMutexLocker lock(&mainMutex);
    if (!mainBundle)
        mainBundle = std::make_unique<Bundle>(
            mainPath.isEmpty() ? bundleOfExecutable(runningExecutable()) : mainPath);
    return *mainBundle;
}

void Bundle::setMainBundlePath(const QString &bundlePath) {
    QMutexLocker lock(&mainMutex);
    mainPath = bundlePath;
    // This destroys the old object: a reference taken from main() earlier must not be used after
    // this call.
    mainBundle.reset();
}

std::optional<QString> Bundle::executablePath(const QString &bundlePath) {
    if (!QFileInfo(bundlePath).isDir())
        return std::nullopt;
    const QVariantMap plist =
        PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist")).toMap();
    QString name = plist.value(QStringLiteral("CFBundleExecutable")).toString();
    // Without a name in the list the bundle's own serves: "My.Game.app" gives "My.Game". A path
    // ending in a slash has no last part, so it gives none here.
    if (name.isEmpty())
        name = QFileInfo(bundlePath).completeBaseName();
    // A slash could lead out of Contents/MacOS.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    const QString exe = bundlePath + QStringLiteral("/Contents/MacOS/") + name;
    if (!QFileInfo(exe).isFile())
        return std::nullopt;
    return exe;
}

QVariantMap Bundle::infoDictionary() const {
    QMutexLocker lock(&mutex);
    // A list that is missing or unreadable is kept as an empty map, so it is not tried again.
    if (!info)
        info = PropertyList::readFile(path + QStringLiteral("/Contents/Info.plist")).toMap();
    return *info;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const {
    return infoDictionary().value(key);
}

QStringList Bundle::preferredLocalizations() {
    QStringList out;
    const auto add = [&out](const QString &name) {
        if (!name.isEmpty() && !out.contains(name))
            out.append(name);
    };
    for (const QString &lang : PreferredLanguages::fromEnvironment())
        add(lang);
    // Fallbacks after the user's languages: "de_DE" gives de_DE, de, en, English, Base. A name
    // already present keeps its earlier, more wanted place.
    add(QStringLiteral("en"));
    add(QStringLiteral("English"));
    add(QStringLiteral("Base"));
    return out;
}

// The reference points into the hash of tables, where a later insert may move things, so it is
// good only while the mutex stays held. A table with no file at all is stored empty and not
// searched for again.
const QHash<QString, QString> &Bundle::stringsTable(const QString &table) const {
    // Caller holds the mutex.
    auto it = tables.find(table);
    if (it != tables.end())
        return *it;
    // Key by key: a text the wanted language lacks comes from the next language that has it.
    QHash<QString, QString> entries;
    const QStringList languages = preferredLocalizations();
    // Runs from least to most wanted, because insert() replaces: a key found in both "en" and "de"
    // ends with the German text when "de" comes first in the list.
    for (auto lang = languages.crbegin(); lang != languages.crend(); ++lang) {
        const QString file =
            QStringLiteral("%1/%2.lproj/%3.strings").arg(resourcePath(), *lang, table);
        if (!QFileInfo::exists(file))
            continue;
        const QHash<QString, QString> more = StringsFile::readFile(file);
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            entries.insert(it.key(), it.value());
    }
    return *tables.insert(table, entries);
}

QString Bundle::pathBeside(const QString &name) const {
    return QFileInfo(QDir::cleanPath(path)).dir().filePath(name);
}

QString Bundle::localizedString(const QString &key, const QString &value,
                                const QString &table) const {
    QMutexLocker lock(&mutex);
    const auto &entries = stringsTable(table.isEmpty() ? QStringLiteral("Localizable") : table);
    const auto it = entries.constFind(key);
    if (it != entries.cend())
        return *it;
    return value.isEmpty() ? key : value;
}

QImage Bundle::imageNamed(const QString &name) const {
    {
        // Held for this look-up only: objectForInfoDictionaryKey() below takes the same mutex and
        // would deadlock.
        QMutexLocker lock(&mutex);
        const auto it = images.constFind(name);
        if (it != images.cend())
            return *it;
    }
    QString file = name;
    if (name == QLatin1String("NSApplicationIcon")) {
        file = objectForInfoDictionaryKey(QStringLiteral("CFBundleIconFile")).toString();
        if (file.isEmpty())
            return {};
    }
    if (file.contains(u'/'))
        return {};
    const QString base = resourcePath() + u'/' + file;
    // "Logo" tries Logo.png, Logo.jpg and Logo.svg in that order; "Logo.png" tries just itself,
    // and so does "Logo.v2", whose "v2" counts as a suffix.
    const QStringList candidates =
        QFileInfo(file).suffix().isEmpty()
            ? QStringList{base + QStringLiteral(".png"), base + QStringLiteral(".jpg"),
                          base + QStringLiteral(".svg")}
            : QStringList{base};
    for (const QString &candidate : candidates) {
        if (!QFileInfo(candidate).isFile())
            continue;
        const QByteArray suffix = QFileInfo(candidate).suffix().toLower().toLatin1();
        if (suffix == "png") {
            // No result here is no error: the file goes on to Qt's reader below.
            QFile file(candidate);
            if (file.open(QIODevice::ReadOnly))
                if (std::optional<QImage> plain = PlainPng::decode(file.readAll()))
                    return *plain;
        }
        // Named by its suffix first: reading by content would load every image plugin there is.
        QImage image = QImageReader(candidate, suffix).read();
        if (!image.isNull())
            return image;
        // Catches a file whose suffix does not match its content, such as a JPEG named .png.
        QImageReader byContent(candidate);
        image = byContent.read();
        if (!image.isNull())
            return image;
        qCWarning(launcherLog) << "Could not read the image" << candidate << ":"
                               << byContent.errorString();
    }
    return {};
}

void Bundle::setImageNamed(const QString &name, const QImage &image) {
    QMutexLocker lock(&mutex);
    // Replaces an earlier image of that name and wins over a file, the application icon included,
    // since imageNamed() looks here first.
    images.insert(name, image);
}
