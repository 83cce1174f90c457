// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QTest>

#include "core/launch/GameStart.h"
#include "core/launch/ShellCommand.h"
#include "core/launch/ShellQuote.h"

namespace {

// What `sh` makes of `words`: each word it received, separated by NUL bytes.
QList<QByteArray> throughShell(const QString &words) {
    // The shell's printf repeats its format until the words run out, so a NUL follows each word:
    // `a 'b c'` comes back as a, NUL, b c, NUL. NUL is the one byte no argument can hold, so
    // blanks and line feeds inside a word cannot be mistaken for a boundary.
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + words});
    // A shell that does not start, hangs or reports a syntax error gives an empty list. The
    // callers expect at least one word, so such a failure shows up as a mismatch.
    if (!sh.waitForFinished(10000) || sh.exitCode() != 0)
        return {};
    QList<QByteArray> out = sh.readAllStandardOutput().split('\0');
    // The output ends in NUL, so split() leaves one empty piece after it. Just that piece is
    // dropped; an empty word that was really passed stays in the list.
    out.removeLast();
    return out;
}

}  // namespace

// Qt Test runs each slot once per row of its `_data` partner. Quoting and splitting are checked
// against fixed text, then against a real shell and against each other, so a change to one side
// that the other does not follow fails here.
class ShellQuoteTest : public QObject {
    Q_OBJECT
  private slots:
    void quote_data();
    void quote();
    void command_data();
    void command();
    void split_data();
    void split();
};

void ShellQuoteTest::quote_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain option") << "-w1024"
                                  << "-w1024";
    QTest::newRow("path and assignment") << "/a/b_c.d,e=f:g@h%i+j"
                                         << "/a/b_c.d,e=f:g@h%i+j";
    // In the row above, '=' inside a word stays bare. At the front it is quoted, because zsh
    // replaces a bare `=ls` with the path of ls.
    QTest::newRow("equals sign leading") << "=ls"
                                         << "'=ls'";
    // Without the quotes an empty word would vanish from the line and the words after it would
    // move up one place.
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("space") << "-nMy game"
                           << "'-nMy game'";
    QTest::newRow("double quotes") << "-xname \"Player\""
                                   << "'-xname \"Player\"'";
    // Nothing can be escaped inside single quotes, so the quoting closes, adds \' and opens again:
    // 'it' then \' then 's'.
    QTest::newRow("single quote") << "it's"
                                  << "'it'\\''s'";
    // Each of the two quotes becomes \', with an empty '' before, between and after them.
    QTest::newRow("only quotes") << "''"
                                 << "''\\'''\\'''";
    QTest::newRow("dollar and command") << "$(touch x)$HOME"
                                        << "'$(touch x)$HOME'";
    QTest::newRow("backtick") << "`id`"
                              << "'`id`'";
    QTest::newRow("backslash") << "a\\b\\"
                               << "'a\\b\\'";
    QTest::newRow("newline and tab") << "a\nb\tc"
                                     << "'a\nb\tc'";
    QTest::newRow("glob, tilde, comment") << "~/*#?[x]"
                                          << "'~/*#?[x]'";
    QTest::newRow("operators") << "a;b&c|d>e<f(g)"
                               << "'a;b&c|d>e<f(g)'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Jos\u00e9 \u2603")
                               << QString::fromUtf8("'Jos\u00e9 \u2603'");
}

void ShellQuoteTest::quote() {
    QFETCH(QString, word);
    QFETCH(QString, quoted);
    // The exact form comes first, since the round trips below would also accept other valid ways
    // of quoting.
    QCOMPARE(ShellQuote::quote(word), quoted);
    // Whatever the form, the shell hands the word back exactly, beside an empty one.
    QCOMPARE(throughShell(ShellQuote::join({word, QString()})),
             (QList<QByteArray>{word.toUtf8(), QByteArray()}));
    // And the splitter reads back what the quoter wrote.
    QCOMPARE(ShellQuote::split(ShellQuote::join({word, QString(), word})).words,
             (QStringList{word, QString(), word}));
}

void ShellQuoteTest::command_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    // `env -i` clears the inherited environment, so the program gets just the assignments listed
    // here, and `&&` keeps it from starting when the cd fails.
    QTest::newRow("client: its whole environment")
        << int(GameStart::Kind::Client) << "/g f/v.app/Contents/MacOS/v"
        << "cd '/g f' && env -i SDL_SINGLEDISPLAY=1 'HOME=/h o' '/g f/v.app/Contents/MacOS/v' "
           "-z32 '-p$x'";
    QTest::newRow("client: '=' in the folder is left out of the program")
        << int(GameStart::Kind::Client) << "/g f/a=b/v"
        << "cd '/g f' && env -i SDL_SINGLEDISPLAY=1 'HOME=/h o' ./a=b/v -z32 '-p$x'";
    // A server start has no `env -i` part, so the program inherits the variables of the shell that
    // runs the line.
    QTest::newRow("server: the caller's environment") << int(GameStart::Kind::Server) << "/g f/v"
                                                      << "cd '/g f' && '/g f/v' -z32 '-p$x'";
    QTest::newRow("no program") << int(GameStart::Kind::Client) << ""
                                << "";
}

void ShellQuoteTest::command() {
    QFETCH(int, kind);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    GameStart start;
    start.kind = GameStart::Kind(kind);
    // The empty row leaves the field as GameStart initialises it instead of storing an empty
    // string.
    if (!program.isEmpty())
        start.program = program;
    // One argument can stay bare and one needs quotes because of its '$'. The second is also the
    // one replaced in the last check.
    start.arguments = QStringList{"-z32", "-p$x"};
    if (start.kind == GameStart::Kind::Client)
        start.environment = {"SDL_SINGLEDISPLAY=1", "HOME=/h o"};
    start.workingDirectory = QStringLiteral("/g f");
    QCOMPARE(ShellCommand::text(start), expected);
    // An argument written otherwise is put down as given, unquoted.
    if (!expected.isEmpty())
        QVERIFY(ShellCommand::text(start, {{QStringLiteral("-p$x"), QStringLiteral("\"$P\"")}})
                    .endsWith(QStringLiteral(" -z32 \"$P\"")));
}

using SplitProblem = ShellQuote::Split::Problem;

// In the rows with a problem the expected list is empty: words completed before the fault, such as
// `env`, are not handed out.
void ShellQuoteTest::split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("problem");
    const int none = int(SplitProblem::None);
    QTest::newRow("one word") << "gamemoderun" << QStringList{"gamemoderun"} << none;
    QTest::newRow("blanks of every kind")
        << "  env\tA=1 \n B=2  " << QStringList{"env", "A=1", "B=2"} << none;
    QTest::newRow("empty") << "" << QStringList() << none;
    QTest::newRow("only blanks") << " \t " << QStringList() << none;
    // A backslash is an ordinary character in single quotes, so '$x\' is closed by the quote after
    // it and gives $x\.
    QTest::newRow("single quotes keep all")
        << "env 'A=a b' '$x\\'" << QStringList{"env", "A=a b", "$x\\"} << none;
    QTest::newRow("double quotes and their escapes")
        << "\"a \\\"b\\\\ \\$c \\x\"" << QStringList{"a \"b\\ $c \\x"} << none;
    QTest::newRow("backslash outside quotes") << "a\\ b c\\'d" << QStringList{"a b", "c'd"} << none;
    QTest::newRow("pieces joined into one word") << "a'b'\"c\"d" << QStringList{"abcd"} << none;
    QTest::newRow("empty quotes are a word") << "x '' \"\"" << QStringList{"x", "", ""} << none;
    QTest::newRow("line continued") << "a\\\nb" << QStringList{"ab"} << none;
    // '#' starts a comment only at the front of a word, so a#b is plain text here while `# later`
    // in the last row is refused.
    QTest::newRow("glob and tilde taken as they are")
        << "~/bin/w *.so a#b" << QStringList{"~/bin/w", "*.so", "a#b"} << none;
    QTest::newRow("unclosed single quote")
        << "env 'A=1" << QStringList() << int(SplitProblem::UnclosedSingleQuote);
    QTest::newRow("unclosed double quote")
        << "env \"A=1" << QStringList() << int(SplitProblem::UnclosedDoubleQuote);
    QTest::newRow("trailing backslash")
        << "env \\" << QStringList() << int(SplitProblem::TrailingBackslash);
    QTest::newRow("pipe") << "mangohud | tee" << QStringList() << int(SplitProblem::ShellSyntax);
    QTest::newRow("list") << "a; rm x" << QStringList() << int(SplitProblem::ShellSyntax);
    QTest::newRow("variable") << "env A=$HOME" << QStringList() << int(SplitProblem::ShellSyntax);
    // Double quotes do not stop a shell from running backticks, so they are refused there too.
    QTest::newRow("substitution in double quotes")
        << "\"`id`\"" << QStringList() << int(SplitProblem::ShellSyntax);
    QTest::newRow("comment") << "prime-run # later" << QStringList()
                             << int(SplitProblem::ShellSyntax);
}

void ShellQuoteTest::split() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(int, problem);
    const ShellQuote::Split split = ShellQuote::split(text);
    QCOMPARE(int(split.problem), problem);
    QCOMPARE(split.words, words);
    // Where it splits, a shell splits the same way.
    // (A shell's glob and tilde expand, and a line feed ends its command.)
    const bool shellAlike = !text.contains(u'~') && !text.contains(u'*') &&
                            text.count(u'\n') == text.count(QStringLiteral("\\\n"));
    // Rows without words are left out because printf with no arguments still prints one NUL, which
    // would read as one empty word. As for line feeds, `a\` continued by `b` has one, and it is
    // escaped, so the row is compared; the row with blanks of every kind has a bare one and is
    // not.
    if (problem == int(SplitProblem::None) && !words.isEmpty() && shellAlike) {
        QList<QByteArray> expected;
        for (const QString &word : words)
            expected.append(word.toUtf8());
        QCOMPARE(throughShell(text), expected);
    }
}

// No application object is needed: waitForFinished() blocks by itself without an event loop.
QTEST_APPLESS_MAIN(ShellQuoteTest)
#include "tst_shellquote.moc"
