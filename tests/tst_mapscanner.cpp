// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalogue/MapScanner.h"
#include "core/catalogue/MapWalker.h"
#include "core/catalogue/map_record.h"
#include "support/TestSupport.h"

namespace {

// The table handed to each walk and scan here: vmz files come out as maps, vdm files as demos. The
// .cfg entry has the same role as vmz but is spelled with a dot, and the f.cfg case in
// matches_data() expects no record for it.
const FileRoles::Table roles{{"vmz", "Editor"}, {"vdm", "Viewer"}, {".cfg", "Editor"}};

// Makes each entry below `root`: a name ending in "/" is a folder, any other a file.
bool makeTree(const QByteArray &root, const QList<QByteArray> &entries) {
    // Entries are made in the order given, one level at a time, so a folder must stand before what
    // lies in it: "x/", then "x/y/". The first failure ends the work with false and leaves what
    // was made so far. Names go to the system calls as raw bytes, which lets a test make names
    // that no QString could hold.
    for (const QByteArray &entry : entries) {
        const QByteArray path = root + '/' + entry;
        if (entry.endsWith('/')) {
            // A folder that already exists counts as a failure, so no folder may be listed twice.
            if (mkdir(path.constData(), 0755) != 0)
                return false;
        } else {
            // Files are left empty; a test that needs contents writes them afterwards, as
            // companionsAsOnDisk() does with plain.txt.
            const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            close(fd);
        }
    }
    return true;
}

// For names that can be written as text; undecodableNamesPassedOver() gives makeTree() its bytes
// directly.
QList<QByteArray> utf8(const QStringList &names) {
    QList<QByteArray> out;
    for (const QString &name : names)
        out.append(name.toUtf8());
    return out;
}

// Keeps the records in the order the walk reports them, which foldersComeBeforeTheirContents() and
// batchesKeepTheWalksOrder() depend on.
struct Collect : MapWalker::Sink {
    QList<Map> records;
    void found(Map record) override { records.append(std::move(record)); }
};

// Runs the walk on the calling thread and returns once it is over, so the sink can live on the
// stack. The scanner tests use the result as the reference for what a scan must deliver.
QList<Map> walk(const QString &folder, bool user = false) {
    Collect sink;
    MapWalker::walk(folder, user, roles, sink);
    return sink.records;
}

// "M rel" for a map, "D rel" for a demo: the stored path relative to `root`.
QStringList described(const QList<Map> &records, const QString &root) {
    // `root` must have no trailing slash, since one is added here: with root "/t", the stored path
    // "/t/x/a" becomes "M x/a". A path outside `root` is kept whole behind a "!", so a stray
    // record shows up in the failure message instead of passing as a cut-off name.
    QStringList out;
    for (const Map &map : records) {
        const QString stored = map.storedPath();
        out.append((map.demo() ? "D " : "M ") +
                   (stored.startsWith(root + '/') ? stored.mid(root.size() + 1) : "!" + stored));
    }
    return out;
}

// The file system lists a folder in an order of its own, so most results are compared sorted. "D"
// sorts before "M", which is why expected lists have the demos first.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Each entry of the spy is one emission, and its first argument is that batch's list of records.
// They are joined in order of arrival; the search texts in the second argument are not looked at.
QList<Map> mapsIn(const QSignalSpy &spy) {
    QList<Map> out;
    for (const QList<QVariant> &arguments : spy) {
        for (const QVariant &record : arguments.at(0).toList())
            out.append(record.value<Map>());
    }
    return out;
}

// Fills the three functions a scan asks for its settings: whether user folder mode is on, the game
// folder, and the user folder, where nullopt means there is none. The values are captured by copy,
// because the functions are called while the scan runs and the caller's temporary strings are gone
// by then.
MapScanner::Locations locations(const QString &game, bool userMode,
                                std::optional<QString> user = std::nullopt) {
    return {[userMode] { return userMode; }, [game] { return game; }, [user] { return user; }};
}

// Run as another user by the unreadable-folder test: lists what a walk finds, one stored path a
// line.
int listForParent(const QByteArray &folder) {
    // The parent splits this output at line ends, so a name with a newline in it would arrive as
    // two paths; the tree made for this test has none.
    for (const Map &map : walk(QFile::decodeName(folder)))
        std::printf("%s\n", map.storedPath().toUtf8().constData());
    return 0;
}

}  // namespace

// The first tests call the walker directly through walk(); the later ones run a MapScanner, with
// spies attached before start() and the event loop turned until finished() arrives. Each test
// builds its own temporary tree, so they share only the role table and can run in any order.
// Results are sorted before comparing unless the order itself is being tested.
class MapScannerTest : public QObject {
    Q_OBJECT
  private slots:
    // `entries` are in makeTree() form, parents first; `records` are in described() form, without
    // the extension. Their order does not matter, as matches() sorts both sides.
    void matches_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("map and demo")
            << QStringList{"a.vmz", "b.vdm", "c.txt"} << QStringList{"D b", "M a"};
        QTest::newRow("at any depth")
            << QStringList{"x/", "x/y/", "x/y/z/", "x/y/z/deep.vdm"} << QStringList{"D x/y/z/deep"};
        // The folder gives a record by its own name, and its contents are walked as well, so one
        // tree yields "pack" and "pack.vmz/inner".
        QTest::newRow("folder named like a map is listed and entered")
            << QStringList{"pack.vmz/", "pack.vmz/inner.vmz"}
            << QStringList{"M pack", "M pack.vmz/inner"};
        // A leading dot hides neither a file nor a folder from the walk. The bare ".vmz" gives no
        // record: nothing is left of it once the extension is taken off.
        QTest::newRow("hidden entries")
            << QStringList{".hidden/", ".hidden/.h.vmz", ".hidden/h.vdm", ".vmz"}
            << QStringList{"D .hidden/h", "M .hidden/.h"};
        // Only the part after the last dot counts, and its case matters: "d.vmz.bak" is a bak
        // file, and "c.VMZ" is not a vmz one.
        QTest::newRow("unknown, missing or differently cased extension")
            << QStringList{"a.txt", "b", "c.VMZ", "d.vmz.bak", "e.", "f.cfg", "g.vmz.jpg"}
            << QStringList{};
        // For a demo the whole path counts, not just the file's name: d.vdm has a plain name but
        // lies in a folder with quotes, and is passed over too.
        QTest::newRow("demo with a double quote passed over, map kept")
            << QStringList{"q\"uote.vdm", "q\"uote.vmz", "say \"hi\"/", "say \"hi\"/d.vdm"}
            << QStringList{"M q\"uote"};
        const QString longName = QString(200, u'n');
        // Spaces, backslashes and wildcard characters must come through unchanged: "  spaced
        // .vmz" keeps its two spaces on either side. The literal with the accent is split in two
        // because "f" and "e" are hex digits, and "\xa4fen" in one piece would be read as a longer
        // escape.
        QTest::newRow("odd names") << QStringList{"new\nline.vmz",
                                                  "  spaced  .vmz",
                                                  "it's.vdm",
                                                  "back\\slash.vmz",
                                                  "*?[].vmz",
                                                  longName + ".vmz",
                                                  QString::fromUtf8("h\xc3\xa4"
                                                                    "fen.vdm")}
                                   << QStringList{"D it's",
                                                  QString::fromUtf8("D h\xc3\xa4"
                                                                    "fen"),
                                                  "M   spaced  ",
                                                  "M *?[]",
                                                  "M back\\slash",
                                                  "M new\nline",
                                                  "M " + longName};
        // The longest a name may be, in bytes, also where a character takes two.
        const QString accented = QString(125, QChar(0xe9)) + "x";
        // Counted out: 251 letters and ".vmz" make 255 bytes. In the accented name 125 characters
        // of two bytes make 250, the "x" 251, and ".vmz" again 255, although it is only 130
        // characters long.
        QTest::newRow("names of 255 bytes")
            << QStringList{QString(251, u'n') + ".vmz", QString(255, u'f') + "/",
                           QString(255, u'f') + "/" + accented + ".vmz"}
            << QStringList{"M " + QString(251, u'n'), "M " + QString(255, u'f') + "/" + accented};
    }
    void matches() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, records);
        QTemporaryDir dir;
        QVERIFY(makeTree(QFile::encodeName(dir.path()), utf8(entries)));
        const QList<Map> found = walk(dir.path());
        QCOMPARE(sorted(described(found, dir.path())), sorted(records));
        // walk() was called with its default of false for `user`, and each record has to carry
        // that.
        for (const Map &map : found)
            QVERIFY(!map.user());
    }

    // Paths far beyond the longest a system call takes, in a chain of folders deeper than the
    // walk keeps open: every record is found once, files after a deep folder included.
    void deepTree() {
        // Each level adds "d/", so the deepest files have a relative path of 9,999 times two
        // bytes, about 20,000, where Linux takes at most 4,096 in one call.
        constexpr int depth = 10000;
        // Level n lies n - 1 folders below the root: the files of level 1 are "a" and "b" in the
        // temporary folder itself, those of level 64 have 63 times "d/" before them.
        const QSet<int> withMaps{1, 63, 64, 65, 200, depth};
        QTemporaryDir dir;
        // The tree is built from one open folder to the next, with calls relative to `fd`, as the
        // full path soon becomes too long to pass.
        int fd = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        QStringList expected;
        QString relative;
        for (int level = 1; level <= depth; ++level) {
            QVERIFY(mkdirat(fd, "d", 0755) == 0);
            // Files made after the folder, and others before, so some are listed after it
            // whatever order the file system keeps.
            if (withMaps.contains(level)) {
                for (const char *name : {"a.vmz", "b.vdm"}) {
                    const int file = openat(fd, name, O_WRONLY | O_CREAT, 0644);
                    QVERIFY(file >= 0);
                    close(file);
                }
                expected << "M " + relative + "a"
                         << "D " + relative + "b";
            }
            // The subfolder is opened through its parent, so the parent may be closed only after
            // this. At most two folders are open at a time, however deep the chain gets.
            const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
            close(fd);
            QVERIFY(next >= 0);
            fd = next;
            relative += "d/";
        }
        close(fd);
        // The walk comes first, then the removal, and the comparison last: a failing QCOMPARE
        // leaves the function at once and would otherwise leave the deep tree behind.
        const QList<Map> found = walk(dir.path());
        // Too deep for the temporary folder's own removal: taken apart from the top, each
        // folder's subfolder moved up in its place.
        const int root = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        // One round: empty the top "d" of its files, move its own "d" out to the root as "t",
        // remove the now empty folder, and rename "t" to "d". The chain is one level shorter each
        // time and no path is longer than a name. At the innermost folder there is no "d" to move,
        // so `more` is false and the loop ends after removing it.
        for (int top; (top = openat(root, "d", O_RDONLY | O_DIRECTORY)) >= 0;) {
            unlinkat(top, "a.vmz", 0);
            unlinkat(top, "b.vdm", 0);
            const bool more = renameat(top, "d", root, "t") == 0;
            close(top);
            unlinkat(root, "d", AT_REMOVEDIR);
            if (!more || renameat(root, "t", root, "d") != 0)
                break;
        }
        close(root);
        QCOMPARE(sorted(described(found, dir.path())), sorted(expected));
    }

    void foldersComeBeforeTheirContents() {
        QTemporaryDir dir;
        QVERIFY(makeTree(QFile::encodeName(dir.path()),
                         {"a.vmz/", "a.vmz/b.vmz/", "a.vmz/b.vmz/c.vdm"}));
        // Compared unsorted on purpose. Each folder here holds a single entry, so the file system
        // has no choice of order and the result shows the walk's own.
        QCOMPARE(described(walk(dir.path()), dir.path()),
                 QStringList({"M a", "M a.vmz/b", "D a.vmz/b.vmz/c"}));
    }

    void linksListedNotFollowed() {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString root = dir.path();
        QVERIFY(makeTree(QFile::encodeName(root), {"real/", "real/inside.vmz"}));
        QVERIFY(makeTree(QFile::encodeName(outside.path()), {"out.vmz"}));
        // Following this link or "up" below would lead back into folders already being walked,
        // without end.
        QVERIFY(QFile::link(".", root + "/loop"));
        QVERIFY(QFile::link("..", root + "/real/up"));
        // A link to a folder gives a record when its name has a known extension, but is not
        // entered: otherwise inside.vmz would be listed a second time below alias.vmz.
        QVERIFY(QFile::link("real", root + "/alias.vmz"));
        QVERIFY(QFile::link(outside.path(), root + "/elsewhere"));
        // The name decides, not the target: a link that leads nowhere is still listed as a demo.
        QVERIFY(QFile::link(root + "/missing", root + "/dangling.vdm"));
        QCOMPARE(sorted(described(walk(root), root)),
                 QStringList({"D dangling", "M alias", "M real/inside"}));
    }

    // The folder walked may itself be a link; what lies below it is still found.
    void walkedFolderMayBeALink() {
        QTemporaryDir dir;
        QVERIFY(makeTree(QFile::encodeName(dir.path()), {"game/", "game/a.vmz"}));
        QVERIFY(QFile::link(dir.path() + "/game", dir.path() + "/linked"));
        // The stored path goes through the link's name, not its target, and the slash at the end
        // of the walked folder is not doubled: "linked//a" would be described as "M /a" and fail.
        QCOMPARE(described(walk(dir.path() + "/linked/"), dir.path() + "/linked"),
                 QStringList{"M a"});
    }

    // No record may stand for a path other than the file's; names that no text can carry are
    // passed over, and folders so named are not entered.
    void undecodableNamesPassedOver() {
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // Each bad name breaks UTF-8 in its own way: 0xff and 0xfe occur in no valid text, 0xc3
        // needs a second byte that the dot is not, and 0xc0 0xae is an overlong spelling of a dot.
        // good.vmz shows that the walk goes on past them.
        QVERIFY(makeTree(root, {"bad\xff.vmz", "bad\xc3.vdm", "dir\xfe/", "dir\xfe/inner.vmz",
                                "over\xc0\xae.vmz", "good.vmz"}));
        const QList<Map> found = walk(dir.path());
        // Qt cannot name these entries either, so they are removed here, not by QTemporaryDir.
        for (const char *file :
             {"bad\xff.vmz", "bad\xc3.vdm", "dir\xfe/inner.vmz", "over\xc0\xae.vmz"})
            unlink(root + '/' + file);
        // Only an empty folder can be removed, so inner.vmz has to be unlinked before this.
        rmdir(root + "/dir\xfe");
        QCOMPARE(described(found, dir.path()), QStringList{"M good"});
        // The stored path leaves the extension off; with it put back, the path must name the file
        // on disk.
        QVERIFY(QFile::exists(found.first().storedPath() + ".vmz"));
    }

    // Tests run as root, who reads any folder; the walk is made as an unprivileged user instead.
    void unreadableFoldersPassedOver() {
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        QVERIFY(makeTree(root, {"open/", "open/o.vmz", "locked/", "locked/l.vmz", "blind/",
                                "blind/b.vmz", "last.vdm"}));
        // QTemporaryDir makes its folder for the owner alone; without this the other user could
        // not even enter it, and the walk would find nothing.
        QVERIFY(chmod(root.constData(), 0755) == 0);
        QVERIFY(chmod(root + "/locked", 0) == 0);
        QVERIFY(chmod(root + "/blind", 0311) == 0);  // may be passed through, not listed
        // Written in sorted order, since only `found` is sorted below.
        const QStringList expected{dir.path() + "/last", dir.path() + "/open/o"};

        QStringList found;
        // Root is not held back by folder modes, so the walk has to happen in another process.
        // That is this same program: main() sees the variable set here and calls listForParent()
        // instead of running the tests.
        if (geteuid() == 0) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("MAPWALK_LIST", dir.path());
            child.setProcessEnvironment(env);
            startAsNobody(child);
            QVERIFY2(child.waitForFinished(30000), qPrintable(child.errorString()));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     child.readAllStandardError().constData());
            // Each path ends in a newline, which leaves an empty piece after the last one; it is
            // skipped.
            found =
                QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        } else {
            for (const Map &map : walk(dir.path()))
                found.append(map.storedPath());
        }
        // Restored before the comparison, which may leave the function, so that the temporary
        // folder can be emptied and removed.
        chmod(root + "/locked", 0755);
        chmod(root + "/blind", 0755);
        QCOMPARE(sorted(found), expected);
    }

    void passes_data() {
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<QString>("userFolder");  // "-" for none, "missing" for one not there
        QTest::addColumn<QStringList>("records");
        // Each entry starts with the pass its record belongs to. passes() sorts only what it got,
        // so these lists must be written in sorted order.
        const QStringList gameOnly{"game M harbor", "game M packages/base/harbor"};
        QTest::newRow("one pass, user folder left alone") << false << "user" << gameOnly;
        QTest::newRow("two passes, user records last")
            << true << "user"
            << QStringList{"game M harbor", "game M packages/base/harbor", "user D demos/duel",
                           "user M packages/base/harbor"};
        QTest::newRow("user folder not made yet") << true << "missing" << gameOnly;
        QTest::newRow("no user folder") << true << "-" << gameOnly;
    }
    void passes() {
        QFETCH(bool, userMode);
        QFETCH(QString, userFolder);
        QFETCH(QStringList, records);
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // packages/base/harbor exists in both folders: with two passes both records are expected,
        // neither replacing the other.
        QVERIFY(makeTree(root, {"game/", "game/harbor.vmz", "game/packages/", "game/packages/base/",
                                "game/packages/base/harbor.vmz", "user/", "user/packages/",
                                "user/packages/base/", "user/packages/base/harbor.vmz",
                                "user/demos/", "user/demos/duel.vdm"}));
        std::optional<QString> user;
        if (userFolder != "-")
            user = dir.path() + '/' + userFolder;

        MapScanner scanner;
        QSignalSpy batches(&scanner, &MapScanner::recordsFound);
        QSignalSpy finished(&scanner, &MapScanner::finished);
        scanner.start(roles, locations(dir.path() + "/game", userMode, user));
        // The scan counts as running as soon as start() returns. Its signals come in through the
        // event loop, so the wait begun on the next line cannot miss finished().
        QVERIFY(scanner.isScanning());
        QVERIFY(finished.wait(10000));
        QVERIFY(!scanner.isScanning());

        const QList<Map> found = mapsIn(batches);
        QStringList got;
        for (const Map &map : found) {
            // The record's flag chooses the folder its path is then checked against, so a record
            // marked for the wrong pass fails here.
            const QString pass = map.user() ? "user" : "game";
            QVERIFY(map.storedPath().startsWith(dir.path() + '/' + pass + '/'));
            got.append(pass + ' ' + described({map}, dir.path() + '/' + pass).first());
        }
        // Game folder first, then the user folder; within a pass the file system's order.
        const qsizetype games =
            std::count_if(found.begin(), found.end(), [](const Map &m) { return !m.user(); });
        // With `games` records from the game folder, the first `games` of the list must be exactly
        // those: two game and two user records pass as game, game, user, user, but not with a user
        // record in between.
        QVERIFY(std::all_of(found.begin(), found.begin() + games,
                            [](const Map &m) { return !m.user(); }));
        QCOMPARE(sorted(got), records);
        // Leaves time for a second finished() to show itself before they are counted.
        QTest::qWait(20);
        QCOMPARE(finished.size(), 1);
    }

    void emptyOrMissingGameFolder() {
        QTemporaryDir dir;
        for (const QString &game : {dir.path(), dir.path() + "/nothing here"}) {
            MapScanner scanner;
            QSignalSpy batches(&scanner, &MapScanner::recordsFound);
            QSignalSpy finished(&scanner, &MapScanner::finished);
            scanner.start(roles, locations(game, true, dir.path() + "/none"));
            QVERIFY(finished.wait(10000));
            // A scan without records sends no batch at all, not an empty one, yet still announces
            // its end.
            QCOMPARE(batches.size(), 0);
        }
    }

    // Records come over in batches; together they are the walk's records in the walk's order.
    void batchesKeepTheWalksOrder() {
        QTemporaryDir dir;
        QList<QByteArray> entries;
        // Six folders of 250 files give 1,500 records, enough to need more than one batch. Every
        // third file is a demo, so both kinds are mixed throughout.
        for (int folder = 0; folder < 6; ++folder) {
            entries.append("f" + QByteArray::number(folder) + '/');
            for (int file = 0; file < 250; ++file)
                entries.append("f" + QByteArray::number(folder) + "/m" + QByteArray::number(file) +
                               (file % 3 ? ".vmz" : ".vdm"));
        }
        QVERIFY(makeTree(QFile::encodeName(dir.path()), entries));

        MapScanner scanner;
        QSignalSpy batches(&scanner, &MapScanner::recordsFound);
        QSignalSpy finished(&scanner, &MapScanner::finished);
        scanner.start(roles, locations(dir.path(), false));
        QVERIFY(finished.wait(10000));
        QVERIFY(batches.size() > 1);
        const QList<Map> found = mapsIn(batches);
        QCOMPARE(found.size(), 1500);
        // Compared unsorted: nothing in the tree changes between the two walks, so the file system
        // gives the same order both times.
        QCOMPARE(found, walk(dir.path()));
    }

    // A scan started while another runs replaces it: nothing more of the older one arrives, not
    // even records it had already queued, and only the newer one's end is announced.
    void newerScanDropsTheOlder() {
        QTemporaryDir dir;
        QList<QByteArray> entries{"old/", "new/", "new/n1.vmz", "new/n2.vdm"};
        for (int i = 0; i < 1200; ++i)
            entries.append("old/o" + QByteArray::number(i) + ".vmz");
        QVERIFY(makeTree(QFile::encodeName(dir.path()), entries));

        // The older scan queues every record of its first pass, then waits before its second.
        auto reached = std::make_shared<QSemaphore>();
        // Both semaphores are shared with the lambda, so they last as long as the scan may still
        // call it, even if this function has returned.
        auto release = std::make_shared<QSemaphore>();
        MapScanner::Locations older = locations(dir.path() + "/old", true);
        older.userFolder = [reached, release]() -> std::optional<QString> {
            reached->release();
            // The limit keeps the scan from hanging for good should the test fail before it
            // releases it.
            release->tryAcquire(1, 10000);
            return std::nullopt;
        };

        MapScanner scanner;
        QSignalSpy batches(&scanner, &MapScanner::recordsFound);
        QSignalSpy finished(&scanner, &MapScanner::finished);
        scanner.start(roles, older);
        // Blocks without running the event loop, so the older scan's batches stay queued and
        // undelivered. The next start() therefore has to drop records already on their way, not
        // just stop the walk.
        QVERIFY(reached->tryAcquire(1, 10000));
        scanner.start(roles, locations(dir.path() + "/new", false));
        release->release();

        QVERIFY(finished.wait(10000));
        QTest::qWait(50);  // anything the older scan still had to say
        QCOMPARE(finished.size(), 1);
        // An older record would lie outside "new" and be described with a "!", so it could not be
        // mistaken for one of these.
        QCOMPARE(sorted(described(mapsIn(batches), dir.path() + "/new")),
                 QStringList({"D n2", "M n1"}));
    }

    // Each record comes with its search text, made from what the walk read beside the file, so
    // the texts are complete when the last record arrives.
    void searchTextsWithTheRecords() {
        QTemporaryDir dir;
        QList<QByteArray> entries;
        for (int i = 0; i < 700; ++i)
            entries.append("m" + QByteArray::number(i) + (i % 2 ? ".vmz" : ".vdm"));
        QVERIFY(makeTree(QFile::encodeName(dir.path()), entries));
        QVERIFY(writeFile(dir.filePath("m7.txt"), "Seven"));
        MapScanner scanner;
        scanner.setSearchText(
            [](const Map &map) { return (map.name() + '|' + map.text()).toUtf8(); });
        QSignalSpy batches(&scanner, &MapScanner::recordsFound);
        QSignalSpy finished(&scanner, &MapScanner::finished);
        QByteArrayList texts;
        // Takes the texts batch by batch. No batch may come after finished(), and each must hold
        // as many texts as records, as the two lists belong together by position.
        connect(&scanner, &MapScanner::recordsFound, this,
                [&](const QVariantList &records, const QByteArrayList &some) {
                    QVERIFY(finished.isEmpty());
                    QCOMPARE(some.size(), records.size());
                    texts += some;
                });
        scanner.start(roles, locations(dir.path(), false));
        QVERIFY(finished.wait(10000));
        QCOMPARE(texts.size(), 700);
        const QList<Map> found = mapsIn(batches);
        QCOMPARE(found.size(), 700);
        // Records and texts were both joined in order of arrival, so equal positions must match
        // across batch borders too.
        for (qsizetype i = 0; i < found.size(); ++i)
            QCOMPARE(texts.at(i), (found.at(i).name() + '|' + found.at(i).text()).toUtf8());
        // 7 is odd, so m7 is a map, and its text comes from the m7.txt written beside it.
        QVERIFY(texts.contains("m7|Seven"));
    }

    // What the walk reads beside each record is what a record reading the disk itself finds,
    // and it is read once: afterwards the disk may change under it. The scanner, which reads the
    // descriptions on threads of its own, hands over the same.
    void companionsAsOnDisk() {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(QDir().mkpath(root + "/sub/deeper"));
        // Ten of these become records; the others are companions or none. The txt files start out
        // empty, and all but empty.txt are filled below.
        QVERIFY(makeTree(QFile::encodeName(root),
                         {"plain.vmz", "plain.txt", "plain.jpg", "plain.cfg", "bare.vmz",
                          "latin.vdm", "folders.vmz", "sub/deeper/far.vmz", "sub/near.vdm",
                          "linked.vmz", "fifo.vmz", "one.two.vmz", "empty.vmz", "empty.txt"}));
        QVERIFY(writeFile(root + "/plain.txt", "Two piers,\r\na lighthouse.\n"));
        QVERIFY(writeFile(root + "/latin.txt", "caf\xc3\xa9"));
        // A folder may have a companion's name without being a readable file; a record must judge
        // it the same way whether the walk or the record itself looks.
        QVERIFY(QDir().mkdir(root + "/folders.txt"));
        QVERIFY(QDir().mkdir(root + "/folders.cfg"));
        QVERIFY(writeFile(root + "/sub/deeper/far.txt", "far away"));
        QVERIFY(writeFile(root + "/one.two.txt", "two dots"));
        QVERIFY(QFile::link(root + "/plain.txt", root + "/linked.txt"));
        QVERIFY(QFile::link(root + "/nowhere", root + "/linked.cfg"));
        // Opening a FIFO for reading waits until somebody writes to it, so a reader that simply
        // opened this "description" would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/fifo.txt").constData(), 0600), 0);

        const auto values = [](const Map &map) {
            return QStringList{map.storedPath(), map.text(), map.hasImage(), map.hasText(),
                               map.hasCfg()};
        };
        const QList<Map> walked = walk(root);
        QCOMPARE(walked.size(), 10);
        QList<QStringList> expected;
        for (const Map &map : walked) {
            QVERIFY(map.companionsKnown());
            // The constructor takes a file's path and drops the extension, so a throwaway one is
            // added: "one.two" alone would lose its ".two", while "one.two.x" gives "one.two"
            // back.
            const Map fresh(map.storedPath() + ".x", false, map.demo());
            QCOMPARE(values(map), values(fresh));
            expected.append(values(map));
        }

        MapScanner scanner;
        QSignalSpy batches(&scanner, &MapScanner::recordsFound);
        QSignalSpy finished(&scanner, &MapScanner::finished);
        scanner.start(roles, locations(root, false));
        QVERIFY(finished.wait(10000));
        QList<QStringList> scanned;
        for (const Map &map : mapsIn(batches))
            scanned.append(values(map));
        QCOMPARE(scanned, expected);

        // Read once: the records keep what the walk saw.
        QVERIFY(writeFile(root + "/plain.txt", "rewritten"));
        QVERIFY(QFile::remove(root + "/plain.jpg"));
        QVERIFY(writeFile(root + "/bare.cfg", ""));
        // On disk the plain map now has another text and no picture, and the bare one has gained a
        // cfg file, but the records must still answer as before.
        for (qsizetype i = 0; i < walked.size(); ++i)
            QCOMPARE(values(walked.at(i)), expected.at(i));
    }

    // Destroying the scanner mid-scan stops and joins its thread; nothing arrives afterwards.
    void destroyedMidScan() {
        QTemporaryDir dir;
        QList<QByteArray> entries;
        for (int i = 0; i < 3000; ++i)
            entries.append("m" + QByteArray::number(i) + ".vmz");
        QVERIFY(makeTree(QFile::encodeName(dir.path()), entries));

        auto started = std::make_shared<QSemaphore>();
        MapScanner::Locations where = locations(dir.path(), true, dir.path());
        where.hasUserdir = [started] {
            // Tells the test that the scan is under way, so that the scanner is deleted during the
            // work and not before it.
            started->release();
            return true;
        };
        int delivered = 0;
        auto *scanner = new MapScanner;
        connect(scanner, &MapScanner::recordsFound, this, [&] { ++delivered; });
        connect(scanner, &MapScanner::finished, this, [&] { ++delivered; });
        scanner->start(roles, where);
        // The event loop does not run between start() and the deletion, so whatever the scan has
        // queued is still undelivered when the scanner goes. The wait after the deletion would
        // deliver any of it left over.
        QVERIFY(started->tryAcquire(1, 10000));
        delete scanner;
        QTest::qWait(50);
        QCOMPARE(delivered, 0);
    }
};

int main(int argc, char *argv[]) {
    // Checked before Qt Test starts, so that a child started by unreadableFoldersPassedOver()
    // prints paths and nothing else. This is why the program has a main() of its own.
    if (qEnvironmentVariableIsSet("MAPWALK_LIST"))
        return listForParent(qgetenv("MAPWALK_LIST"));
    QCoreApplication app(argc, argv);
    MapScannerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mapscanner.moc"
