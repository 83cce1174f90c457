// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/launch/GameStart.h"
#include "core/launch/RunThrough.h"
#include "core/launch/ShellCommand.h"
#include "support/TestSupport.h"

using Problem = RunThrough::Wrapper::Problem;
// Lets the enum travel through the test table: resolve_data() stores it in a column and resolve()
// fetches it back as the same type.
Q_DECLARE_METATYPE(RunThrough::Wrapper::Problem)

class RunThroughTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void resolve_data();
    void resolve();
    void theGameComesAfterTheWrapper();

  private:
    QTemporaryDir dir;
    QString bin() const { return dir.filePath(QStringLiteral("bin")); }
    QString other() const { return dir.filePath(QStringLiteral("other")); }
};

void RunThroughTest::initTestCase() {
    QVERIFY(QDir().mkpath(bin()) && QDir().mkpath(other()));
    // QVERIFY returns from the lambda alone, so after a failed write the calls further down still
    // run; the failure is recorded all the same.
    const auto program = [](const QString &path, QFile::Permissions mode) {
        QVERIFY(writeFile(path, "#!/bin/sh\nexec \"$@\"\n"));
        QVERIFY(QFile::setPermissions(path, mode));
    };
    // The execute bit is what tells the files apart: the other call for bin's "plain" leaves it
    // out.
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    program(bin() + "/wrap", runnable);
    program(bin() + "/plain", QFile::ReadOwner | QFile::WriteOwner);
    // The same name as in bin, this time executable. With both folders on PATH the search has to
    // go past the first "plain" to reach this one.
    program(other() + "/plain", runnable);
    program(other() + "/late", runnable);
    QVERIFY(QDir().mkpath(bin() + "/folder"));
}

void RunThroughTest::resolve_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");  // "-" for PATH unset
    QTest::addColumn<QString>("program");
    QTest::addColumn<Problem>("problem");
    // The order matters: bin comes first, so its "plain" is met before the one that can run.
    const QString both = bin() + u':' + other();
    // Empty text is a valid answer, not an error: no program and no problem.
    QTest::newRow("empty") << "" << both << "" << Problem::None;
    QTest::newRow("found on PATH") << "wrap -x" << both << bin() + "/wrap" << Problem::None;
    QTest::newRow("a file that cannot run is passed over")
        << "plain" << both << other() + "/plain" << Problem::None;
    QTest::newRow("empty PATH entries are not the working folder")
        << "late"
        << "::" + other() << other() + "/late" << Problem::None;
    // Text with a slash needs no PATH, so the unset one is not reported here, and the ".." is gone
    // from the result: bin/../bin/wrap becomes bin/wrap.
    QTest::newRow("a path") << bin() + "/../bin/wrap"
                            << "-" << bin() + "/wrap" << Problem::None;
    QTest::newRow("missing") << "nowhere-to-be-found" << both << "" << Problem::NotFound;
    QTest::newRow("a folder") << "folder" << bin() << "" << Problem::Folder;
    // Given by path, the folder stays in `program` beside the problem; found by name, as in the
    // row above, it leaves `program` empty.
    QTest::newRow("a folder by path")
        << bin() + "/folder" << both << bin() + "/folder" << Problem::Folder;
    // The same word that succeeds above: without the second folder there is nothing left to fall
    // back on, and the file passed over becomes the reason.
    QTest::newRow("not executable") << "plain" << bin() << "" << Problem::NotExecutable;
    QTest::newRow("PATH unset") << "wrap"
                                << "-"
                                << "" << Problem::NoPath;
    QTest::newRow("unclosed quote") << "env 'A=1" << both << "" << Problem::Syntax;
}

void RunThroughTest::resolve() {
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(QString, program);
    QFETCH(Problem, problem);
    // A null QString stands for PATH being unset, which the table tells apart from a PATH that
    // finds nothing: NoPath against NotFound.
    const RunThrough::Wrapper w =
        RunThrough::resolve(text, path == "-" ? QString() : path, dir.path());
    QCOMPARE(w.problem, problem);
    QCOMPARE(w.program, program);
}

void RunThroughTest::theGameComesAfterTheWrapper() {
    // Kept in a named variable because the environment array holds only a pointer into it.
    const QByteArray path = "PATH=" + QFile::encodeName(bin());
    const char *const environment[] = {path.constData(), "HOME=/h", nullptr};
    // The second entry holds a space and quotes; it has to come through as one argument with its
    // quotes intact, unlike the wrapper text, which is split.
    const QStringList vector{"-w800", "-xname \"P\""};
    GameStart start =
        GameStart::describe(QStringLiteral("/g"), QStringLiteral("/g/v.app/v"), vector, environment,
                            {QStringLiteral("wrap 'a b'"), QStringLiteral("X=1")});
    QCOMPARE(start.program, std::optional<QString>(bin() + "/wrap"));
    // The quoted 'a b' becomes one argument without its quotes, followed by the game and then the
    // game's own arguments.
    QCOMPARE(start.arguments, QStringList({"a b", "/g/v.app/v"}) + vector);
    // The order is compared too: the SDL settings lead, HOME comes before PATH although PATH was
    // given first, and the player's X=1 is last.
    QCOMPARE(start.environment, (QList<QByteArray>{"SDL_SINGLEDISPLAY=1", "SDL_ENABLEAPPEVENTS=1",
                                                   "HOME=/h", path, "X=1"}));

    // A game below a folder holding '=' is named from the working folder, where env would take
    // it for a variable.
    start = GameStart::describe(QStringLiteral("/g=1"), QStringLiteral("/g=1/v.app/v"), vector,
                                environment, {QStringLiteral("wrap"), QString()});
    QCOMPARE(start.arguments, QStringList({"./v.app/v"}) + vector);

    // No game, no wrapper: the missing game is what is reported.
    start = GameStart::describe(QStringLiteral("/g"), std::nullopt, vector, environment,
                                {QStringLiteral("wrap"), QString()});
    // The wrapper itself can be found here, yet it must not be started alone, and none of its
    // words may slip in before the arguments.
    QVERIFY(!start.program);
    QCOMPARE(start.arguments, vector);

    // A server keeps the launcher's environment and runs through nothing.
    start = GameStart::describe(QStringLiteral("/g"), QStringLiteral("/g/v"), {"-d"}, environment,
                                {QStringLiteral("wrap"), QStringLiteral("X=1")});
    QCOMPARE(start.program, std::optional<QString>("/g/v"));
    QVERIFY(start.environment.isEmpty());
}

// No application object is made; these tests need no event loop.
QTEST_APPLESS_MAIN(RunThroughTest)
#include "tst_runthrough.moc"
