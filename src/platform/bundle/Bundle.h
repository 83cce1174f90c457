// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <optional>

// An application bundle laid out as <name>.app/Contents/{Info.plist,MacOS/,Resources/}: its
// property list, its localized strings, its images, and the executable it names. main() is the
// launcher's own bundle, found from the running executable's location.
class Bundle {
  public:
    explicit Bundle(QString bundlePath);

    static Bundle &main();
    // Points main() at another bundle (tests); the next main() reads it afresh.
    static void setMainBundlePath(const QString &bundlePath);

    // The executable that the bundle at `bundlePath` names (Contents/MacOS/<CFBundleExecutable>),
    // or none when there is no bundle there.
    static std::optional<QString> executablePath(const QString &bundlePath);

    QString bundlePath() const { return path; }
    QString resourcePath() const { return path + QStringLiteral("/Contents/Resources"); }
    // The path of `name` in the folder that holds the bundle, beside it.
    QString pathBeside(const QString &name) const;

    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString &key) const;

    // The string for `key` in `table` (default "Localizable") of the user's language, else
    // English. A missing entry gives `value`, or the key itself when `value` is empty.
    QString localizedString(const QString &key, const QString &value = {},
                            const QString &table = {}) const;

    // An image registered under `name`, else Resources/<name>.png (or .jpg, .svg).
    // "NSApplicationIcon" names the bundle's icon (CFBundleIconFile). Null when there is none.
    QImage imageNamed(const QString &name) const;
    // Registers an image under a name, so that later look-ups by that name find it.
    void setImageNamed(const QString &name, const QImage &image);

    // The language folders tried for strings, most wanted first (e.g. "de_DE", "de", "en").
    static QStringList preferredLocalizations();

  private:
    const QHash<QString, QString> &stringsTable(const QString &table) const;

    const QString path;
    mutable QMutex mutex;
    mutable std::optional<QVariantMap> info;
    mutable QHash<QString, QHash<QString, QString>> tables;
    QHash<QString, QImage> images;
};
