// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder/GameFolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QWidget>

#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "gamefolder/GameFolderPlaces.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/Alerts.h"

namespace {

// Lets the player pick the folder that holds the game and shows the one in use. Alerts go through
// offerDialog(), which leads to choose(); the dialog hands its folder to take(), which stores it
// in the preferences or refuses it with another alert, so the round repeats until a folder is
// accepted or the player cancels. Storing is the only link to the label: followFolderInUse()
// listens for the preference's change and has showFolderInUse() look the places up again.
QString localized(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

}  // namespace

GameFolderChooser::GameFolderChooser(QWidget *window, std::shared_ptr<Alerts> alerts,
                                     QObject *parent)
    : QObject(parent), window(window), alerts(std::move(alerts)) {}

void GameFolderChooser::offerDialog(const QString &title, const QString &message) {
    // Answered after this object has gone (the window closing with the sheet): nothing to do.
    alerts->beginCriticalAlertSheet(window, title, localized("ChooseGameFolder"),
                                    Bundle::main().localizedString("Cancel"), message,
                                    [self = QPointer<GameFolderChooser>(this)](int returnCode) {
                                        if (self && returnCode != Alerts::alternateReturn)
                                            self->choose();
                                    });
}

void GameFolderChooser::showMissingGameAlert() {
    offerDialog(localized("InitAlertTitle"), localized("InitAlertMesg"));
}

void GameFolderChooser::choose() {
    auto *dialog = new QFileDialog(window, localized("ChooseGameFolderTitle"));
    dialog->setObjectName(QStringLiteral("gameFolderDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(QDir::homePath());
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, &GameFolderChooser::take);
    // open() returns at once and the answer comes later by fileSelected, so the dialog has to live
    // on the heap and delete itself on closing. A cancelled dialog sends no fileSelected and
    // changes nothing.
    dialog->open();
}

bool GameFolderChooser::take(const QString &folder) {
    using GameFolderSearch::Verdict;
    // A relative path counts from the working directory: in /home/user, "games/../play" becomes
    // /home/user/play. The check, the alert and the preference all get this one form.
    const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(folder));
    const Verdict verdict = GameFolderSearch::check(absolute);
    if (verdict != Verdict::HoldsGame) {
        // Both texts go in by a single arg() call, so a "%2" in the folder's own name is not taken
        // for a place to fill.
        offerDialog(
            localized("GameFolderRefusedTitle"),
            localized("GameFolderRefusedMesg").arg(absolute, GameFolderPlaces::reason(verdict)));
        return false;
    }
    // The change notice rescans and shows the folder in use.
    Preferences::standard().setString(PreferenceKeys::gameFolder, absolute);
    return true;
}

void GameFolderChooser::followFolderInUse(QWidget *mainPage) {
    showFolderInUse(mainPage);
    connect(&Preferences::standard(), &Preferences::changed, this,
            [page = QPointer<QWidget>(mainPage)](const QString &key) {
                // Other preferences change through the same signal; only this key calls for a new
                // search. A page deleted meanwhile arrives as null, which showFolderInUse()
                // accepts.
                if (key == PreferenceKeys::gameFolder.name)
                    showFolderInUse(page);
            });
}

void GameFolderChooser::showFolderInUse(QWidget *mainPage) {
    auto *label =
        mainPage ? mainPage->findChild<QLabel *>(QStringLiteral("gameFolderLabel")) : nullptr;
    if (!label)
        return;
    // The label can name another folder than the one just chosen, since the places before it in
    // candidates() win. found() rather than inUse(), whose fallback would pass for a folder with
    // the game in it.
    const auto found = GameFolderPlaces::found();
    const QString text =
        found ? localized("GameFolderShown").arg(QDir::toNativeSeparators(found->folder))
              : localized("NoGameFolderShown");
    label->setText(text);
    label->setAccessibleName(text);
}
