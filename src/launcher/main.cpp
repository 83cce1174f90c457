// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <vector>

#include "ArgumentAnswers.h"
#include "LauncherApplication.h"
#include "core/documents/LauncherArguments.h"
#include "platform/desktop/DisplayProbe.h"

int main(int argc, char *argv[]) {
    // Help and version need no display, and must not reach a running launcher.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> code = ArgumentAnswers::answerAlone(arguments))
        return *code;

    // Qt reads the arguments with our values joined to their options, so that it takes none of
    // them (a profile named -reverse) for its own. Otherwise it gets them byte for byte.
    const QStringList given = arguments.mid(1);
    const QStringList forQt = LauncherArguments::joinValues(given);
    std::vector<QByteArray> words(argv, argv + argc);
    if (forQt != given) {
        words.resize(1);
        for (const QString &word : forQt)
            words.push_back(word.toLocal8Bit());
    }
    std::vector<char *> joined;
    for (QByteArray &word : words)
        joined.push_back(word.data());
    joined.push_back(nullptr);
    int joinedCount = int(words.size());
    QApplication app(joinedCount, joined.data());
    DisplayProbe::releaseConnection();
    LauncherApplication launcher;
    return launcher.exec(QApplication::arguments());
}
