#include "Launcher.h"

void Launcher::initMaps() {}
void Launcher::playMap(QObject *) {}
