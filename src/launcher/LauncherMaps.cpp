// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"
#include "catalogue/MapCatalogue.h"
#include "core/catalogue/map_record.h"
#include "platform/bundle/Bundle.h"

void Launcher::initMaps() {
    // Made on the first scan, once the Maps page is built; a child, so its scan thread is
    // joined with us.
    if (!catalogue) {
        catalogue = new MapCatalogue(view2, maps, prog, this);
        connect(catalogue, &MapCatalogue::rescanRequested, this, &Launcher::initMaps);
        connect(catalogue, &MapCatalogue::playRequested, this, [this] { playMap(catalogue); });
    }
    catalogue->scan(fileRoles, {&Launcher::hasUserdir, &Launcher::cwd, &Launcher::userdir},
                    Map::fallbacksFrom(Bundle::main()));
}

void Launcher::playMap(QObject *) {
    if (!catalogue)
        return;
    if (const std::optional<QString> request = catalogue->chosenRequest())
        playFile(*request);
}
