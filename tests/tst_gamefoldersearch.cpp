// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/launch/GameFolderSearch.h"
#include "support/TestSupport.h"

using GameFolderSearch::Candidate;
using GameFolderSearch::Source;
using GameFolderSearch::Verdict;

Q_DECLARE_METATYPE(GameFolderSearch::Verdict)

namespace {

// A folder laid out as `kind` says: "game" (the stand-in game), "no executable" (the bundle
// without its program), "not executable" (the program without an execute bit), "empty", "file".
QString makeFolder(const QString &path, const QString &kind) {
    // In check() the parent of this path does not exist yet, so the row for a file relies on
    // writeFile() making it.
    if (kind == QLatin1String("file")) {
        writeFile(path, "not a folder");
        return path;
    }
    QDir().mkpath(path);
    if (kind == QLatin1String("empty"))
        return path;
    // Reached by "game", the two damaged kinds and any word not known here, so a mistyped kind
    // yields a complete game.
    copyTree(QStringLiteral(STANDIN_GAME_APP), path + QStringLiteral("/vantamere.app"));
    const QString exe = path + QStringLiteral("/vantamere.app/Contents/MacOS/vantamere");
    if (kind == QLatin1String("no executable"))
        QFile::remove(exe);
    else if (kind == QLatin1String("not executable"))
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    return path;
}

}  // namespace

class GameFolderSearchTest : public QObject {
    Q_OBJECT
  private slots:
    void check_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("the game") << "game" << Verdict::HoldsGame;
        QTest::newRow("nothing there") << "missing" << Verdict::Missing;
        QTest::newRow("a file") << "file" << Verdict::NotAFolder;
        QTest::newRow("an empty folder") << "empty" << Verdict::NoGame;
        QTest::newRow("the bundle without its program") << "no executable" << Verdict::NoGame;
        QTest::newRow("a program that may not run") << "not executable" << Verdict::NotExecutable;
        QTest::newRow("a relative path") << "relative" << Verdict::Relative;
    }
    void check() {
        QFETCH(QString, kind);
        QFETCH(Verdict, verdict);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The blank and the non-ASCII letter make sure the path survives conversion to the file
        // system's encoding.
        QString folder = dir.path() + QStringLiteral("/Spiele ä/vantamere");
        if (kind == QLatin1String("relative"))
            folder = QStringLiteral("games/vantamere");
        else if (kind != QLatin1String("missing"))
            makeFolder(folder, kind);
        QCOMPARE(GameFolderSearch::check(folder), verdict);
    }

    // Asked again and again for the same folder, as the command shown does, the verdict follows
    // what happens to the bundle between the questions.
    void verdictFollowsTheFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = makeFolder(dir.filePath("vantamere"), "game");
        const QString contents = folder + QStringLiteral("/vantamere.app/Contents");
        QCOMPARE(GameFolderSearch::check(folder), Verdict::HoldsGame);
        // With the program renamed the bundle names a file that is gone. The Info.plist written
        // next names "renamed", which makes the bundle whole again; a verdict working from a
        // remembered plist would stay at NoGame.
        QVERIFY(QFile::rename(contents + "/MacOS/vantamere", contents + "/MacOS/renamed"));
        QCOMPARE(GameFolderSearch::check(folder), Verdict::NoGame);
        QVERIFY(writeFile(contents + "/Info.plist",
                          "<plist><dict><key>CFBundleExecutable</key><string>renamed</string>"
                          "</dict></plist>"));
        QCOMPARE(GameFolderSearch::check(folder), Verdict::HoldsGame);
        // Leaves the owner's read bit alone, so the program is present but has no execute bit.
        QVERIFY(QFile::setPermissions(contents + "/MacOS/renamed", QFile::ReadOwner));
        QCOMPARE(GameFolderSearch::check(folder), Verdict::NotExecutable);
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(GameFolderSearch::check(folder), Verdict::Missing);
    }

    // The first candidate holding the game wins, whatever lies after it; those that hold none,
    // or name nothing, are passed over.
    void firstHoldingTheGame_data() {
        QTest::addColumn<QStringList>("kinds");  // one a candidate, in order
        QTest::addColumn<int>("chosen");         // index, -1: none
        QTest::newRow("beside the bundle first") << QStringList{"game", "game", "game"} << 0;
        // Indexes 0 to 3 are an empty folder, an empty path, a file kind and a program without an
        // execute bit; 4 and 5 both hold the game, so 4 shows that the earlier one wins.
        QTest::newRow("passes over what holds no game")
            << QStringList{"empty", "unset", "file", "not executable", "game", "game"} << 4;
        QTest::newRow("none") << QStringList{"missing", "empty", "relative"} << -1;
    }
    void firstHoldingTheGame() {
        QFETCH(QStringList, kinds);
        QFETCH(int, chosen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<Candidate> candidates;
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            const QString &kind = kinds[i];
            QString folder = dir.path() + QStringLiteral("/%1/").arg(i);
            if (kind == QLatin1String("unset"))
                folder.clear();
            else if (kind == QLatin1String("relative"))
                folder = QStringLiteral("vantamere");
            else if (kind != QLatin1String("missing"))
                makeFolder(folder, kind);
            // Numbers the sources 0 to 6 in turn. With at most six candidates a row, each has its
            // own source, so comparing the source tells which candidate was picked.
            candidates.append({Source(i % 7), folder});
        }
        const auto found = GameFolderSearch::first(candidates);
        // An index of -1 stands for no result and must not be used to look up a candidate.
        if (chosen < 0) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->source, candidates[chosen].source);
        // Given with a trailing slash, named without one.
        QCOMPARE(found->folder, QDir::cleanPath(candidates[chosen].folder));
    }

    void installedPlaces() {
        QCOMPARE(GameFolderSearch::installedPlaces(QStringLiteral("/home/u/.local/share/vantamere"))
                     .size(),
                 3);
        const auto places = GameFolderSearch::installedPlaces(QStringLiteral("/d/vantamere"));
        QCOMPARE(places[0].folder, QStringLiteral("/d/vantamere/game"));
        QCOMPARE(places[1].folder, QStringLiteral("/usr/local/share/games/vantamere"));
        QCOMPARE(places[2].folder, QStringLiteral("/usr/share/games/vantamere"));
        // Without a data folder its place is left out of the list, not listed with an empty path,
        // so the local games folder moves up to first.
        QCOMPARE(GameFolderSearch::installedPlaces(std::nullopt).first().source,
                 Source::LocalGames);
    }
};

QTEST_GUILESS_MAIN(GameFolderSearchTest)
#include "tst_gamefoldersearch.moc"
