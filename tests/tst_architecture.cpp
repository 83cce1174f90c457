// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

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

// The project's own includes ("...") and the library headers (<...>) of every C++ file below
// `folder` (relative to the tree), by file.
struct Include {
    QString file;  // relative to the tree
    QString target;
    bool quoted = false;
};

QList<Include> includesBelow(const QString &folder) {
    static const QRegularExpression line(
        QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
        QRegularExpression::MultilineOption);
    QList<Include> found;
    QDirIterator it(root() + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root()).relativeFilePath(path);
        const QString text = QString::fromUtf8(read(relative));
        for (const QRegularExpressionMatch &m : line.globalMatch(text))
            found.append({relative, m.captured(2), m.captured(1) == QLatin1String("\"")});
    }
    return found;
}

// Whether <name> is a header of Qt Widgets.
bool isWidgetsHeader(const QString &name) {
    if (name.startsWith(QLatin1String("QtWidgets")))
        return true;
    static const QString widgets =
        QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets/");
    return !name.contains(u'/') && name.startsWith(u'Q') && QFileInfo::exists(widgets + name);
}

// The subsystem folder of core/ a path lies in ("catalogue" for core/catalogue/...), or "".
QString coreFolderOf(const QString &path) {
    static const QRegularExpression folder(QStringLiteral("(?:^|/)core/([^/]+)/"));
    const QRegularExpressionMatch m = folder.match(path);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A loop in `graph` (folder -> folders it includes), as the folders along it, or empty.
QStringList loopIn(const QHash<QString, QSet<QString>> &graph) {
    QHash<QString, int> state;  // 1 on the path, 2 done
    QStringList path;
    std::function<QStringList(const QString &)> visit = [&](const QString &node) {
        state[node] = 1;
        path.append(node);
        QStringList next(graph.value(node).cbegin(), graph.value(node).cend());
        next.sort();
        for (const QString &to : next) {
            if (state.value(to) == 1)
                return path.mid(path.indexOf(to)) << to;
            if (state.value(to) == 0)
                if (const QStringList loop = visit(to); !loop.isEmpty())
                    return loop;
        }
        path.removeLast();
        state[node] = 2;
        return QStringList();
    };
    QStringList nodes = graph.keys();
    nodes.sort();
    for (const QString &node : nodes)
        if (state.value(node) == 0)
            if (const QStringList loop = visit(node); !loop.isEmpty())
                return loop;
    return {};
}

// The build's own files: every CMakeLists.txt below the folders of ours, and cmake/*.cmake.
QStringList buildFiles() {
    QStringList files{QStringLiteral("CMakeLists.txt")};
    for (const char *folder : {"src", "tests", "bench", "fuzz"}) {
        QDirIterator it(root() + u'/' + QLatin1String(folder), {QStringLiteral("CMakeLists.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root()).relativeFilePath(it.next());
    }
    for (const QString &name : QDir(root() + QStringLiteral("/cmake")).entryList({"*.cmake"}))
        files << QStringLiteral("cmake/") + name;
    files.sort();
    return files;
}

// The words of a CMake file, comments left out: what it names.
QSet<QString> cmakeWords(const QString &text) {
    static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
    static const QRegularExpression separators(QStringLiteral("[\\s()\"]+"));
    QString code = text;
    code.remove(comment);
    const QStringList words = code.split(separators, Qt::SkipEmptyParts);
    return QSet<QString>(words.cbegin(), words.cend());
}

// Whether `file` (relative to the tree) is named by the CMakeLists.txt of its nearest folder
// that has one: by its path from there, or, for a test, a benchmark or a fuzz target, by its
// name in a list (tests/tst_<name>.cpp as <name>, bench/bench_<name>.cpp as <name>,
// fuzz/fuzz_<name>.cpp as itself without .cpp). A word that ends in the path counts, so that
// ${PROJECT_SOURCE_DIR}/... and ${CMAKE_CURRENT_SOURCE_DIR}/... do.
bool listedInTheBuild(const QString &file) {
    QString folder = QFileInfo(file).path();
    while (!QFileInfo::exists(root() + u'/' + folder + QStringLiteral("/CMakeLists.txt")))
        folder = QFileInfo(folder).path();
    const QString listing = folder + QStringLiteral("/CMakeLists.txt");
    const QSet<QString> words = cmakeWords(QString::fromUtf8(read(listing)));
    const QString relative = QDir(root() + u'/' + folder).relativeFilePath(root() + u'/' + file);
    static const QRegularExpression listedByName(
        QStringLiteral("^(?:tests/tst_|bench/bench_|fuzz/(?=fuzz_))([a-z0-9_]+)\\.cpp$"));
    if (const QRegularExpressionMatch m = listedByName.match(file); m.hasMatch())
        return words.contains(m.captured(1));
    for (const QString &word : words)
        if (word == relative || word.endsWith(u'/' + relative))
            return true;
    return false;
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

    // Includes run downward only: the platform knows nothing of the launcher, its services
    // nothing of widgets, and the launcher's logic nothing of widgets or of the controller.
    void platformIncludesOnlyThePlatform() {
        QStringList upward;
        for (const Include &i : includesBelow(QStringLiteral("src/platform"))) {
            const bool service = !i.file.startsWith(QLatin1String("src/platform/widgets/"));
            const bool ours = i.target.startsWith(QLatin1String("platform/")) &&
                              !(service && i.target.startsWith(QLatin1String("platform/widgets/")));
            if (i.quoted ? !ours : service && isWidgetsHeader(i.target))
                upward << i.file + QStringLiteral(": ") + i.target;
        }
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(u'\n')));
    }
    void coreIncludesNoWidgetNorController() {
        QStringList upward;
        for (const Include &i : includesBelow(QStringLiteral("src/launcher/core"))) {
            const bool ours = i.target.startsWith(QLatin1String("core/")) ||
                              (i.target.startsWith(QLatin1String("platform/")) &&
                               !i.target.startsWith(QLatin1String("platform/widgets/")));
            if (i.quoted ? !ours : isWidgetsHeader(i.target))
                upward << i.file + QStringLiteral(": ") + i.target;
        }
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(u'\n')));
    }
    void coreFoldersIncludeOneAnotherWithoutALoop() {
        QHash<QString, QSet<QString>> graph;
        for (const Include &i : includesBelow(QStringLiteral("src/launcher/core"))) {
            const QString from = coreFolderOf(i.file);
            if (i.quoted && i.target.startsWith(QLatin1String("core/")))
                graph[from].insert(coreFolderOf(i.target));
        }
        for (auto &targets : graph)
            targets.remove(QString());
        for (auto it = graph.begin(); it != graph.end(); ++it)
            it.value().remove(it.key());
        const QStringList loop = loopIn(graph);
        QVERIFY2(loop.isEmpty(), qPrintable(loop.join(QStringLiteral(" -> "))));
    }
    // The check itself: it finds a loop, and a widget header.
    void theChecksSeeWhatTheyLookFor() {
        QHash<QString, QSet<QString>> graph{
            {QStringLiteral("catalogue"), {QStringLiteral("launch")}},
            {QStringLiteral("launch"), {QStringLiteral("settings")}},
            {QStringLiteral("settings"), {QStringLiteral("catalogue")}}};
        QCOMPARE(loopIn(graph), (QStringList{"catalogue", "launch", "settings", "catalogue"}));
        graph[QStringLiteral("settings")].clear();
        QCOMPARE(loopIn(graph), QStringList());
        QVERIFY(isWidgetsHeader(QStringLiteral("QWidget")));
        QVERIFY(isWidgetsHeader(QStringLiteral("QtWidgets/QLabel")));
        QVERIFY(!isWidgetsHeader(QStringLiteral("QString")));
        QVERIFY(!isWidgetsHeader(QStringLiteral("QImage")));
    }

    // The build lists its files, so that what it builds is what the notes and the lists say; a
    // file left out of its list would go unbuilt, a test unrun.
    void noBuildFileGlobs() {
        static const QRegularExpression glob(QStringLiteral("file\\s*\\(\\s*GLOB"),
                                             QRegularExpression::CaseInsensitiveOption);
        QStringList globbing;
        for (const QString &file : buildFiles())
            if (QString::fromUtf8(read(file)).contains(glob))
                globbing << file;
        QVERIFY2(globbing.isEmpty(), qPrintable(globbing.join(u'\n')));
    }
    void everySourceIsListed() {
        QStringList unlisted;
        for (const char *folder : {"src", "tests", "bench", "fuzz"}) {
            QDirIterator it(root() + u'/' + QLatin1String(folder),
                            {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = QDir(root()).relativeFilePath(it.next());
                if (!listedInTheBuild(file))
                    unlisted << file;
            }
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(u'\n')));
    }
    // The check itself: a test is listed by its name, a source by its path, and a comment lists
    // nothing.
    void theListingCheckReadsNamesAndPaths() {
        const QSet<QString> words = cmakeWords(
            QStringLiteral("core_tests(\n    consolelines # not gameend\n)\n"
                           "add_library(x STATIC ${CMAKE_CURRENT_SOURCE_DIR}/a/B.cpp \"c/D.h\")"));
        QVERIFY(words.contains(QStringLiteral("consolelines")));
        QVERIFY(!words.contains(QStringLiteral("gameend")));
        QVERIFY(words.contains(QStringLiteral("${CMAKE_CURRENT_SOURCE_DIR}/a/B.cpp")));
        QVERIFY(words.contains(QStringLiteral("c/D.h")));
        QVERIFY(listedInTheBuild(QStringLiteral("tests/tst_architecture.cpp")));
        QVERIFY(listedInTheBuild(QStringLiteral("src/platform/widgets/Alerts.h")));
        QVERIFY(!listedInTheBuild(QStringLiteral("tests/tst_nosuchtest.cpp")));
        QVERIFY(!listedInTheBuild(QStringLiteral("src/launcher/core/launch/NoSuchUnit.cpp")));
    }

    void readmeLinksTheNotes() {
        QVERIFY(read(QStringLiteral("README.md")).contains(document.toUtf8()));
    }
};

QTEST_MAIN(ArchitectureTest)
#include "tst_architecture.moc"
