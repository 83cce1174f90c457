#include "Launcher.h"

bool Launcher::playFile(const std::optional<QString> &) {
    return false;
}
void Launcher::playAction(QObject *) {}
void Launcher::playRpg(QObject *) {}
void Launcher::multiplayerAction(QObject *) {}
void Launcher::getUrl(const QString &) {}
