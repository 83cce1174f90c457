// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "core/settings/ConfigReader.h"
#include "settings/ScreenSizes.h"

// Passes config reading and screen-size work to ConfigReader and ScreenSizes; each readConfigFiles
// call makes a new reader, so the folders are looked up afresh.
QHash<QString, QString> Launcher::readConfigFiles() {
    return ConfigReader(cwd(), userdir(), [] { return hasUserdir(); }).read();
}

QVariantList Launcher::getKeys(const QHash<QString, QString> &settings) {
    return ConfigReader::keyBindings(settings);
}

void Launcher::initResolutions() {
    screenSizes->fill();
}

void Launcher::addResolutionsForDisplay(quint32 display) {
    screenSizes->addDisplay(display);
}
