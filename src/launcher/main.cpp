// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "ArgumentAnswers.h"
#include "LauncherApplication.h"
#include "platform/desktop/DisplayProbe.h"

int main(int argc, char *argv[]) {
    // Help and version need no display, and must not reach a running launcher.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> code = ArgumentAnswers::answerAlone(arguments))
        return *code;

    QApplication app(argc, argv);
    DisplayProbe::releaseConnection();
    LauncherApplication launcher;
    return launcher.exec(QApplication::arguments());
}
