// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/TraySetting.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "play/LauncherTray.h"

// One method brings both the checkbox and the tray icon in line with the desktop and the stored
// preference. It runs once at construction, then whenever the tray comes or goes or the preference
// changes, and repeating it is harmless because it works out the whole state anew. The checkbox is
// only greyed out, never unticked, so the player's choice survives a time without a tray.
TraySetting::TraySetting(QCheckBox *setting, LauncherTray *tray, Preferences &preferences,
                         QObject *parent)
    : QObject(parent), setting(setting), tray(tray), prefs(preferences) {
    connect(tray, &LauncherTray::availabilityChanged, this, &TraySetting::show);
    connect(&prefs, &Preferences::changed, this, [this](const QString &key) {
        if (key == PreferenceKeys::showInTray.name)
            show();
    });
    show();
}

void TraySetting::show() {
    const bool available = LauncherTray::isAvailable();
    if (setting) {
        setting->setEnabled(available);
        // The reason, under the row of the setting it greys out.
        QWidget *page = setting->parentWidget();
        // Looked up by name, so the label made by an earlier call is used again; it is made only
        // when first needed.
        auto *reason = page->findChild<QLabel *>(QStringLiteral("trayReason"));
        auto *column = qobject_cast<QBoxLayout *>(page->layout());
        if (!reason && !available && column) {
            reason = new QLabel(
                tr("Show in the tray is not available: this desktop shows no tray."), page);
            reason->setObjectName(QStringLiteral("trayReason"));
            reason->setWordWrap(true);
            // Starts from the last item, so that without the named row the label goes to the end.
            // In a column of 5 items with that row at index 2 it is inserted at 3; with no such
            // row, at 5.
            int row = column->count() - 1;
            for (int i = 0; i < column->count(); ++i)
                if (QLayout *inner = column->itemAt(i)->layout();
                    inner && inner->objectName() == QLatin1String("afterPlayLayout"))
                    row = i;
            column->insertWidget(row + 1, reason);
        }
        if (reason)
            reason->setVisible(!available);
        // The description's own tooltip while there is a tray.
        if (!setting->property("trayToolTip").isValid())
            setting->setProperty("trayToolTip", setting->toolTip());
        // The original tooltip was saved as a property on the first pass, before this line could
        // overwrite it, and comes back when a tray appears.
        setting->setToolTip(available ? setting->property("trayToolTip").toString()
                                      : tr("This desktop shows no tray: no tray host "
                                           "(StatusNotifierWatcher) answers on the session bus"));
    }
    // The plain preference is passed on, without regard to `available`: the tray checks for itself
    // whether an icon is possible.
    if (tray)
        tray->setWanted(prefs.boolForKey(PreferenceKeys::showInTray));
}
