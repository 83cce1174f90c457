// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

QString root() {
    return QDir::cleanPath(QStringLiteral(SOURCE_DIR));
}

// Files that cannot say their licence in their first lines, and why; the package's copyright
// file covers them (its "Files: *").
struct Exemption {
    const char *path;  // a file, or a folder ending in "/"
    const char *reason;
};
const Exemption exemptions[] = {
    {"LICENSE", "the licence's own text"},
    {"CMakePresets.json", "JSON takes no comment, and presets of this CMake no comment field"},
    {"translations/", "lupdate rewrites the catalogues and keeps no comment"},
    {"packaging/debian/changelog", "Debian's changelog format takes no comment"},
    {"packaging/debian/copyright", "the licence statement itself, in a format without comments"},
    {"fuzz/corpus/", "inputs replayed byte for byte"},
    {"fuzz/findings/", "inputs replayed byte for byte"},
    {"tests/fixtures/sample-game/", "a game folder's files, as the game has them"},
};

bool exempt(const QString &path) {
    if (path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String(".jpg")))
        return true;  // images; the scalable icon, a text file, says its licence
    for (const Exemption &exemption : exemptions) {
        const QString rule = QLatin1String(exemption.path);
        if (rule.endsWith(u'/') ? path.startsWith(rule) : path == rule)
            return true;
    }
    return false;
}

// The tree's own files: not the build folders, nor what .gitignore keeps out.
QStringList treeFiles() {
    QStringList files;
    QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(root().size() + 1);
        const QString top = path.section(u'/', 0, 0);
        if (path == QLatin1String(".git") || top == QLatin1String(".git") ||
            (top != path &&
             (top.startsWith(QLatin1String("build")) || top == QLatin1String("out"))) ||
            path.endsWith(QLatin1String(".swp")))
            continue;
        files.append(path);
    }
    files.sort();
    return files;
}

// The software-centre metadata is under its own licence, as the copyright file says.
QByteArray licenceOf(const QString &path) {
    return path == QLatin1String("resources/desktop/org.vantamere.launcher.metainfo.xml.in")
               ? QByteArrayLiteral("CC0-1.0")
               : QByteArrayLiteral("GPL-3.0-or-later");
}

bool saysItsLicence(const QString &path) {
    QFile file(root() + u'/' + path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = "SPDX-License-Identifier: " + licenceOf(path);
    for (int n = 0; n < 4 && !file.atEnd(); ++n)
        if (file.readLine(4096).contains(line))
            return true;
    return false;
}

}  // namespace

class LicenceTest : public QObject {
    Q_OBJECT
  private slots:
    // Each file of the tree says its licence in its first lines, but for those that cannot.
    void everyFileSaysItsLicence() {
        const QStringList files = treeFiles();
        QVERIFY(files.contains(QStringLiteral("CMakeLists.txt")));
        QVERIFY(files.contains(QStringLiteral("src/launcher/main.cpp")));
        QStringList silent;
        for (const QString &path : files)
            if (!exempt(path) && !saysItsLicence(path))
                silent.append(path);
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(u'\n')));
    }

    // Where a player or a packager reads the licence, it is the same one.
    void everyPlaceSaysTheSameLicence_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("sayings");  // blanks and line ends as one blank
        const QString gpl = QStringLiteral(
            "GNU General Public License, version 3 or (at your option) any later version");
        QTest::newRow("the licence")
            << "LICENSE" << QStringList{"GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007"};
        QTest::newRow("README") << "README.md" << QStringList{gpl, "[LICENSE](LICENSE)"};
        QTest::newRow("manual page")
            << "resources/desktop/vantamere-launcher.6.in" << QStringList{".SH COPYRIGHT", gpl};
        QTest::newRow("software-centre metadata")
            << "resources/desktop/org.vantamere.launcher.metainfo.xml.in"
            << QStringList{"<metadata_license>CC0-1.0</metadata_license>",
                           "<project_license>GPL-3.0-or-later</project_license>"};
        QTest::newRow("the package's copyright")
            << "packaging/debian/copyright"
            << QStringList{"Files: * Copyright: 2026 The vantamere developers License: GPL-3+",
                           "/usr/share/common-licenses/GPL-3"};
    }
    void everyPlaceSaysTheSameLicence() {
        QFETCH(QString, path);
        QFETCH(QStringList, sayings);
        QFile file(root() + u'/' + path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll()).simplified();
        for (const QString &saying : sayings)
            QVERIFY2(text.contains(saying), qPrintable(saying));
    }

    // The exemptions name what is there, so that none outlives its file.
    void exemptionsNameWhatIsThere() {
        for (const Exemption &exemption : exemptions)
            QVERIFY2(QFile::exists(root() + u'/' + QLatin1String(exemption.path)), exemption.path);
    }
};

QTEST_GUILESS_MAIN(LicenceTest)
#include "tst_licence.moc"
