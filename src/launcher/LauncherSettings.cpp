#include "Launcher.h"

QHash<QString, QString> Launcher::readConfigFiles() {
    return {};
}
QVariantList Launcher::getKeys(const QHash<QString, QString> &) {
    return {};
}
void Launcher::initResolutions() {}
void Launcher::addResolutionsForDisplay(quint32) {}
