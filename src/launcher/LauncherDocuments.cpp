#include "Launcher.h"

bool Launcher::applicationOpenFile(const QString &) {
    return false;
}
void Launcher::openPackageFolder(int) {}
void Launcher::openUserdir(QObject *) {}
