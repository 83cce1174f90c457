#include "Launcher.h"

bool Launcher::launchGame(const QStringList &) {
    return false;
}
void Launcher::killServer() {
    server = -1;
}
void Launcher::applicationWillTerminate() {
    killServer();
}
