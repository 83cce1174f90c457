// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "core/documents/DroppedItems.h"
#include "support/TestSupport.h"

using DroppedItems::Item;

namespace {

// Two extensions have a role here, so the tests below expect notes.txt and noext to be left out
// although both exist on disk.
const FileRoles::Table roles{{QStringLiteral("vmz"), QStringLiteral("Editor")},
                             {QStringLiteral("vdm"), QStringLiteral("Viewer")}};

// Joins folder and names without looking at the disk, so a name with no file behind it, such as
// missing.vdm, still becomes a URL and it is left to fromUrls() to drop it. The order of the names
// is kept.
QList<QUrl> filesIn(const QString &folder, const QStringList &names) {
    QList<QUrl> out;
    for (const QString &name : names)
        out.append(QUrl::fromLocalFile(folder + u'/' + name));
    return out;
}

// Keeps the text and drops the kind, which is why files() compares the kind of the first and last
// item separately.
QStringList texts(const QList<Item> &items) {
    QStringList out;
    for (const Item &item : items)
        out.append(item.text);
    return out;
}

// The child mode: the files of the folder that count, as an unprivileged user sees them.
int listForParent(const QString &folder) {
    // One path a line on standard output is the form unreadableFileLeftOut() splits again.
    // QDir::Files without a permission filter also lists files that can't be read, so locked.vmz
    // does reach fromUrls() and is not lost earlier.
    for (const QString &path : texts(DroppedItems::fromUrls(
             filesIn(folder, QDir(folder).entryList(QDir::Files, QDir::Name)), roles)))
        printf("%s\n", qPrintable(path));
    return 0;
}

}  // namespace

// Files are checked through fromUrls() on real temporary folders, addresses through fromText() on
// rows of text. When run as root, the unreadable file check hands its listing to a child process,
// which main() sends into listForParent().
class DroppedItemsTest : public QObject {
    Q_OBJECT
  private slots:
    void files();
    void unreadableFileLeftOut();
    void addresses_data();
    void addresses();
};

void DroppedItemsTest::files() {
    QTemporaryDir dir;
    const QString d = dir.path();
    QVERIFY(writeFile(d + "/hill.vmz", "map") && writeFile(d + "/duel.vdm", "demo") &&
            writeFile(d + "/notes.txt", "text") && writeFile(d + "/noext", "x"));
    // A folder whose name ends in a listed extension: the extension alone must not make it count.
    QVERIFY(QDir(d).mkdir("folder.vmz"));
    QVERIFY(QFile::link(d + "/hill.vmz", d + "/linked.vmz"));
    // The link is made although gone.vmz never exists, so this one leads nowhere, while linked.vmz
    // leads to a real file.
    QVERIFY(QFile::link(d + "/gone.vmz", d + "/dangling.vmz"));
    // Entries to keep and to drop are mixed, so the comparison also proves the order. Of the last
    // four URLs just the first is kept: the others have another scheme, a semicolon in the host
    // and a file path that is not absolute.
    const QList<QUrl> urls =
        filesIn(d, {"notes.txt", "hill.vmz", "folder.vmz", "duel.vdm", "dangling.vmz", "linked.vmz",
                    "noext", "missing.vdm"}) +
        QList<QUrl>{QUrl("vantamere://play.example.org:1"), QUrl("http://play.example.org"),
                    QUrl("vantamere://a;b"), QUrl("file:relative.vmz")};
    const QList<Item> items = DroppedItems::fromUrls(urls, roles);
    // In the order dropped; a link is kept as the path it was dropped by.
    QCOMPARE(texts(items), (QStringList{d + "/hill.vmz", d + "/duel.vdm", d + "/linked.vmz",
                                        "vantamere://play.example.org:1"}));
    QCOMPARE(items.last().kind, Item::Kind::Address);
    QCOMPARE(items.first().kind, Item::Kind::File);

    // A thousand at once: each looked at, none lost.
    QList<QUrl> many;
    // Odd numbers give hill.vmz and even ones notes.txt, 500 of each. The expected 500 thus also
    // shows that the same file dropped repeatedly is not merged into one item.
    for (int i = 0; i < 1000; ++i)
        many.append(QUrl::fromLocalFile(d + (i % 2 ? "/hill.vmz" : "/notes.txt")));
    QCOMPARE(DroppedItems::fromUrls(many, roles).size(), 500);
}

// Tests run as root, who reads any file; the look is made as an unprivileged user instead.
void DroppedItemsTest::unreadableFileLeftOut() {
    QTemporaryDir dir;
    const QString d = dir.path();
    QVERIFY(writeFile(d + "/open.vmz", "map") && writeFile(d + "/locked.vmz", "map"));
    // QTemporaryDir opens its folder to the owner alone; without this the unprivileged child could
    // not enter it and would find neither file.
    QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(d + "/open.vmz").constData(), 0644) == 0);
    // Mode 0 refuses the owner too, so the branch for a user other than root can expect the same
    // result without a child.
    QVERIFY(::chmod(QFile::encodeName(d + "/locked.vmz").constData(), 0) == 0);
    QStringList found;
    if (::geteuid() == 0) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DROPPED_LIST", d);
        child.setProcessEnvironment(env);
        startAsNobody(child);
        QVERIFY2(child.waitForFinished(30000), qPrintable(child.errorString()));
        // The exit code means something only after a normal exit, so both are checked; the child's
        // error output becomes the failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
        // The listing ends in a newline, so a plain split would add an empty last entry: "a\n"
        // would give "a" and "".
        found = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    } else {
        found = texts(DroppedItems::fromUrls(filesIn(d, {"locked.vmz", "open.vmz"}), roles));
    }
    QCOMPARE(found, QStringList{d + "/open.vmz"});
}

void DroppedItemsTest::addresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one address") << "vantamere://play.example.org"
                                 << QStringList{"vantamere://play.example.org"};
    // Either line ending separates addresses, blanks around them go, and the newline at the end
    // adds no empty item. The scheme matches in upper case as well, yet the text keeps its
    // spelling.
    QTest::newRow("one a line, blanks around")
        << " vantamere://a.example:5 \r\nVANTAMERE://b.example\n"
        << QStringList{"vantamere://a.example:5", "VANTAMERE://b.example"};
    QTest::newRow("bad host") << "vantamere://a\"b" << QStringList{};
    QTest::newRow("plain words") << "just some text" << QStringList{};
    QTest::newRow("other scheme") << "https://play.example.org" << QStringList{};
}

void DroppedItemsTest::addresses() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(DroppedItems::fromText(text)), expected);
}

int main(int argc, char *argv[]) {
    // Decided before QTest starts, because QTest writes its own report to standard output, where
    // it would mix with the paths the parent reads.
    if (qEnvironmentVariableIsSet("DROPPED_LIST"))
        return listForParent(qEnvironmentVariable("DROPPED_LIST"));
    QCoreApplication app(argc, argv);
    DroppedItemsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_droppeditems.moc"
