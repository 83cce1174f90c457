#include <QApplication>

#include "LauncherApplication.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    LauncherApplication launcher;
    return launcher.exec(QApplication::arguments());
}
