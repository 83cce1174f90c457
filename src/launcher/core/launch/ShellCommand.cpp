// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ShellCommand.h"

#include <QStringList>

#include "core/launch/GameStart.h"
#include "core/launch/ShellQuote.h"

namespace ShellCommand {

QString text(const GameStart &start, const QHash<QString, QString> &written) {
    if (!start.program)
        return QString();
    QStringList words{QStringLiteral("cd"), ShellQuote::quote(start.workingDirectory),
                      QStringLiteral("&&")};
    QString program = *start.program;
    if (start.kind == GameStart::Kind::Client) {
        words << QStringLiteral("env") << QStringLiteral("-i");
        for (const QByteArray &entry : start.environment)
            words << ShellQuote::quote(QString::fromLocal8Bit(entry));
        // env takes a word holding '=' for one more variable; below the folder just entered,
        // the program can be named without the part of its path that holds it.
        const QString folder = start.workingDirectory + u'/';
        if (program.contains(u'=') && program.startsWith(folder))
            program = QStringLiteral("./") + program.mid(folder.size());
    }
    words << ShellQuote::quote(program);
    for (const QString &argument : start.arguments) {
        const auto shown = written.constFind(argument);
        words << (shown != written.cend() ? *shown : ShellQuote::quote(argument));
    }
    return words.join(u' ');
}

}  // namespace ShellCommand
