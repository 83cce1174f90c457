// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/profiles/ProfileDesktopEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ProfileDesktopEntry {

namespace {

// A string value of a desktop entry: backslash and the line-break escapes.
QString escapedValue(const QString &text) {
    QString out;
    // Each character is looked at once, so a backslash added for one escape is not escaped a
    // second time.
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString quotedWord(const QString &word) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = !word.isEmpty();
    for (const QChar c : word)
        if (reserved.contains(c))
            plain = false;
    QString out;
    // A percent sign is doubled whether or not the word is quoted, and calls for no quotes by
    // itself: 100% becomes 100%%.
    for (const QChar c : word) {
        if (c == u'%')
            out += QStringLiteral("%%");  // a field code otherwise
        else if (!plain && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return plain ? out : u'"' + out + u'"';
}

}  // namespace

QString fileName(const QString &profileName) {
    QString letters;
    // A run of other characters becomes one hyphen, and none is put at the start: "Café 2!" gives
    // "caf-2" once the last hyphen is chopped.
    for (const QChar c : profileName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            letters += c;
        else if (!letters.endsWith(u'-') && !letters.isEmpty())
            letters += u'-';
        if (letters.size() >= 32)
            break;
    }
    // The loop can end on a hyphen, which has to go because the digest is joined on with a hyphen
    // of its own.
    while (letters.endsWith(u'-'))
        letters.chop(1);
    // Hashed from the name as given, not from the lower-cased letters, so "Laptop" and "laptop"
    // get different files. For a name without ASCII letters or digits the digest alone tells the
    // file apart.
    const QByteArray digest =
        QCryptographicHash::hash(profileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return QStringLiteral("vantamere-launcher-profile-") +
           (letters.isEmpty() ? QString() : letters + u'-') + QString::fromLatin1(digest) +
           QStringLiteral(".desktop");
}

QString execValue(const QStringList &words) {
    QStringList quoted;
    for (const QString &word : words)
        quoted.append(quotedWord(word));
    // Quoting comes first and escaping second, because a reader undoes them the other way round:
    // the string value first, then its words.
    return escapedValue(quoted.join(u' '));
}

QString text(const QString &profileName, const QString &command, const QString &icon) {
    QString out = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.4\n");
    out += QStringLiteral("Name=") + escapedValue(profileName) + u'\n';
    out +=
        QStringLiteral("Exec=") +
        execValue({command, QStringLiteral("--profile"), profileName, QStringLiteral("--play")}) +
        u'\n';
    if (!icon.isEmpty())
        out += QStringLiteral("Icon=") + escapedValue(icon) + u'\n';
    out += QStringLiteral(
        "Terminal=false\n"
        "Categories=Game;ActionGame;\n"
        "StartupNotify=true\n");
    return out;
}

QString write(const QString &folder, const QString &profileName, const QString &command,
              const QString &icon) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 could not be made").arg(folder);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so an older entry of
    // this name stays whole if anything fails.
    QSaveFile file(QDir(folder).filePath(fileName(profileName)));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(text(profileName, command, icon).toUtf8());
    // commit() also fails when the write before it did, so this one check covers both.
    if (!file.commit())
        return file.errorString();
    return QString();
}

Removal remove(const QString &folder, const QString &profileName) {
    QFile entry(QDir(folder).filePath(fileName(profileName)));
    // An entry that is not there is no error: the result has wasThere false and an empty error.
    if (!entry.exists())
        return {};
    if (entry.remove())
        return {true, QString()};
    return {true, entry.errorString()};
}

}  // namespace ProfileDesktopEntry
