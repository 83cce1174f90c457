// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QTest>

#include "core/launch/GameStart.h"
#include "core/launch/ShellCommand.h"
#include "core/launch/ShellQuote.h"

namespace {

// What `sh` makes of `words`: each word it received, separated by NUL bytes.
QList<QByteArray> throughShell(const QString &words) {
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + words});
    if (!sh.waitForFinished(10000) || sh.exitCode() != 0)
        return {};
    QList<QByteArray> out = sh.readAllStandardOutput().split('\0');
    out.removeLast();
    return out;
}

}  // namespace

class ShellQuoteTest : public QObject {
    Q_OBJECT
  private slots:
    void quote_data();
    void quote();
    void command_data();
    void command();
};

void ShellQuoteTest::quote_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain option") << "-w1024"
                                  << "-w1024";
    QTest::newRow("path and assignment") << "/a/b_c.d,e=f:g@h%i+j"
                                         << "/a/b_c.d,e=f:g@h%i+j";
    QTest::newRow("equals sign leading") << "=ls"
                                         << "'=ls'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("space") << "-nMy game"
                           << "'-nMy game'";
    QTest::newRow("double quotes") << "-xname \"Player\""
                                   << "'-xname \"Player\"'";
    QTest::newRow("single quote") << "it's"
                                  << "'it'\\''s'";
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
    QCOMPARE(ShellQuote::quote(word), quoted);
    // Whatever the form, the shell hands the word back exactly, beside an empty one.
    QCOMPARE(throughShell(ShellQuote::join({word, QString()})),
             (QList<QByteArray>{word.toUtf8(), QByteArray()}));
}

void ShellQuoteTest::command_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("client: its whole environment")
        << int(GameStart::Kind::Client) << "/g f/v.app/Contents/MacOS/v"
        << "cd '/g f' && env -i SDL_SINGLEDISPLAY=1 'HOME=/h o' '/g f/v.app/Contents/MacOS/v' "
           "-z32 '-p$x'";
    QTest::newRow("client: '=' in the folder is left out of the program")
        << int(GameStart::Kind::Client) << "/g f/a=b/v"
        << "cd '/g f' && env -i SDL_SINGLEDISPLAY=1 'HOME=/h o' ./a=b/v -z32 '-p$x'";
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
    if (!program.isEmpty())
        start.program = program;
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

QTEST_APPLESS_MAIN(ShellQuoteTest)
#include "tst_shellquote.moc"
