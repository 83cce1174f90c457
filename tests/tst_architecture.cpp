// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The architecture notes name files and folders; each must exist, so that the notes move with
// the code. A name in backquotes counts when it starts at one of the tree's top-level entries
// (a placeholder such as `tests/tst_<name>.cpp` does not), or when it is a bare file name, which
// must then exist somewhere in the tree; a `*` in the last part must match at least one file.
namespace {

const QString document = QStringLiteral("docs/ARCHITECTURE.md");

QString root() {
    return QDir(QStringLiteral(RESOURCES_DIR "/..")).canonicalPath();
}

QByteArray read(const QString &relative) {
    QFile file(root() + u'/' + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isTreePath(const QString &name) {
    static const QStringList tops{
        "src/", "tests/",         "bench/",    "scripts/",          "resources/",   "docs/",
        ".ci/", "CMakeLists.txt", "README.md", "CMakePresets.json", ".clang-format"};
    for (const QString &top : tops)
        if (name.startsWith(top))
            return true;
    return false;
}

bool isBareFileName(const QString &name) {
    static const QRegularExpression file(
        QStringLiteral("^[A-Za-z0-9_.-]+\\.(h|cpp|ui|md|json|plist|strings|txt|in|xml)$"));
    return file.match(name).hasMatch();
}

bool existsSomewhere(const QString &fileName) {
    const QDir top(root());
    for (const char *folder : {"src", "tests", "bench", "scripts", "resources", "docs"}) {
        QDirIterator it(top.filePath(QLatin1String(folder)), {fileName}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext())
            return true;
    }
    return false;
}

bool treePathExists(const QString &name) {
    const QString path = root() + u'/' + name;
    if (!name.contains(u'*'))
        return QFileInfo::exists(path);
    const QFileInfo pattern(path);
    return !QDir(pattern.path()).entryList({pattern.fileName()}).isEmpty();
}

}  // namespace

class ArchitectureTest : public QObject {
    Q_OBJECT
  private slots:
    void namedPathsExist_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        const QString text = QString::fromUtf8(read(document));
        QTest::newRow(qPrintable(document)) << document << false;
        QSet<QString> seen;
        static const QRegularExpression quoted(QStringLiteral("`([^`\\s]+)`"));
        for (const QRegularExpressionMatch &m : quoted.globalMatch(text)) {
            const QString name = m.captured(1);
            if (name.contains(u'<') || seen.contains(name))
                continue;
            const bool tree = isTreePath(name);
            if (!tree && !isBareFileName(name))
                continue;
            seen.insert(name);
            QTest::newRow(qPrintable(name)) << name << !tree;
        }
    }
    void namedPathsExist() {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QVERIFY2(bare ? existsSomewhere(name) : treePathExists(name), qPrintable(name));
    }

    void readmeLinksTheNotes() {
        QVERIFY(read(QStringLiteral("README.md")).contains(document.toUtf8()));
    }
};

QTEST_MAIN(ArchitectureTest)
#include "tst_architecture.moc"
