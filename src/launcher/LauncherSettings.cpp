// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>

#include "Launcher.h"
#include "core/pages/ResolutionList.h"
#include "core/settings/ConfigReader.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/desktop/DisplayList.h"
#include "platform/storage/Preferences.h"

QHash<QString, QString> Launcher::readConfigFiles() {
    return ConfigReader(cwd(), userdir(), [] { return hasUserdir(); }).read();
}

QVariantList Launcher::getKeys(const QHash<QString, QString> &settings) {
    return ConfigReader::keyBindings(settings);
}

void Launcher::initResolutions() {
    if (!resolutions)
        return;
    // The binder stores the choice only on the user's `activated`; filling the pop-up here
    // leaves the "resolution" preference as it is.
    resolutions->clear();
    const auto displays = svc.displays->activeDisplays(ResolutionList::maxDisplays);
    if (displays) {
        for (quint32 display : *displays)
            addResolutionsForDisplay(display);
    }
    const int remembered = Preferences::standard().integerForKey(PreferenceKeys::resolution);
    const int index = ResolutionList::selectedIndex(remembered, resolutions->count());
    if (index >= 0)
        resolutions->setCurrentIndex(index);
}

void Launcher::addResolutionsForDisplay(quint32 display) {
    if (!resolutions || !svc.displays)
        return;
    const auto modes = svc.displays->availableModes(display);
    if (!modes || modes->isEmpty())
        return;
    QStringList held;
    held.reserve(resolutions->count());
    for (int i = 0; i < resolutions->count(); ++i)
        held.append(resolutions->itemText(i));
    resolutions->addItems(ResolutionList::newTitles(held, *modes));
}
