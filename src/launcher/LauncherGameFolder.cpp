// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMutex>

#include "Launcher.h"
#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/UserFolder.h"
#include "platform/widgets/Alerts.h"

namespace {

// Guards gameFolderOption: setGameFolderOption() writes it and gameFolderCandidates() copies it,
// both under this lock.
QMutex optionMutex;
QString gameFolderOption;

// The bundle's text also passes through expand() here, unlike the "Cancel" labels below, which
// come straight from the bundle.
QString localized(const char *key) {
    return expand(Bundle::main().localizedString(QLatin1String(key)));
}

}  // namespace

// A place next to the bundle, not inside it: a bundle at /Apps/X.app gives /Apps/ followed by
// productName. Whether it exists is not looked at here.
QString Launcher::besideBundle() {
    const QString bundle = Bundle::main().bundlePath();
    return QFileInfo(bundle).path() + QStringLiteral("/") + QLatin1String(productName);
}

void Launcher::setGameFolderOption(const QString &folder) {
    QMutexLocker lock(&optionMutex);
    gameFolderOption = folder;
}

// Lists the places to look in, in a fixed order that ends with the installed ones. An unset option
// or environment variable still takes its place in the list, with an empty folder.
QList<GameFolderSearch::Candidate> Launcher::gameFolderCandidates() {
    using GameFolderSearch::Source;
    QString option;
    {
        // Held for the copy alone, so the lock is free again before the preferences and installed
        // places are read.
        QMutexLocker lock(&optionMutex);
        option = gameFolderOption;
    }
    QList<GameFolderSearch::Candidate> candidates{
        {Source::BesideBundle, besideBundle()},
        {Source::Option, option},
        {Source::Environment, qEnvironmentVariable("VANTAMERE_GAME_DIR")},
        {Source::Chosen, nonNullStringForKey(Preferences::standard(), PreferenceKeys::gameFolder)}};
    return candidates + GameFolderSearch::installedPlaces(UserFolder::path());
}

// Nothing is kept between calls: the list is built and searched again each time, so a new option
// or saved choice counts from the next call.
std::optional<GameFolderSearch::Candidate> Launcher::gameFolder() {
    return GameFolderSearch::first(gameFolderCandidates());
}

QString Launcher::cwd() {
    // No game anywhere: the folder beside the bundle, where the alert tells the player to put it.
    const auto found = gameFolder();
    return found ? found->folder : besideBundle();
}

void Launcher::showMissingGameAlert() {
    svc.alerts->beginCriticalAlertSheet(
        window, localized("InitAlertTitle"), localized("ChooseGameFolder"),
        Bundle::main().localizedString("Cancel"), localized("InitAlertMesg"),
        [self = QPointer<Launcher>(this)](int returnCode) {
            // The answer arrives after this method has returned, when the launcher may be gone or
            // closing: the QPointer is null once it is destroyed. Any code but alternateReturn
            // opens the folder dialog.
            if (self && !self->tearingDown && returnCode != Alerts::alternateReturn)
                self->chooseGameFolder(nullptr);
        });
}

void Launcher::chooseGameFolder(QObject *) {
    auto *dialog = new QFileDialog(window, localized("ChooseGameFolderTitle"));
    dialog->setObjectName(QStringLiteral("gameFolderDialog"));
    // open() returns at once, so the dialog cannot live on the stack; it deletes itself when
    // closed. Cancelling emits no fileSelected, which leaves the saved folder as it was.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(QDir::homePath());
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, &Launcher::takeGameFolder);
    dialog->open();
}

bool Launcher::takeGameFolder(const QString &folder) {
    using GameFolderSearch::Verdict;
    // A relative name is resolved against the current directory: from /home/a, "../games/./v"
    // becomes /home/games/v. This absolute form is the one checked, shown in the refusal and
    // saved.
    const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(folder));
    const Verdict verdict = GameFolderSearch::check(absolute);
    if (verdict != Verdict::HoldsGame) {
        // Both values go into the message in one arg() call, so a "%2" within the folder's own
        // name is not replaced. Choosing again from this sheet comes back through
        // takeGameFolder(), until a folder passes or the player cancels.
        svc.alerts->beginCriticalAlertSheet(
            window, localized("GameFolderRefusedTitle"), localized("ChooseGameFolder"),
            Bundle::main().localizedString("Cancel"),
            localized("GameFolderRefusedMesg").arg(absolute, gameFolderReason(verdict)),
            [self = QPointer<Launcher>(this)](int returnCode) {
                if (self && !self->tearingDown && returnCode != Alerts::alternateReturn)
                    self->chooseGameFolder(nullptr);
            });
        return false;
    }
    // The change notice rescans and shows the folder in use.
    Preferences::standard().setString(PreferenceKeys::gameFolder, absolute);
    return true;
}

QString Launcher::gameFolderReason(GameFolderSearch::Verdict verdict) {
    using GameFolderSearch::Verdict;
    switch (verdict) {
        case Verdict::Relative:
            return localized("GameFolderRelative");
        case Verdict::Missing:
            return localized("GameFolderMissing");
        case Verdict::NotAFolder:
            return localized("GameFolderNotAFolder");
        case Verdict::NoGame:
            return localized("GameFolderNoGame");
        case Verdict::NotExecutable:
            return localized("GameFolderNotExecutable");
        case Verdict::HoldsGame:
            break;
    }
    // Reached for HoldsGame, which has no reason to give.
    return QString();
}

void Launcher::showGameFolder() {
    // On the Main page, which is out of the window while another page is on show.
    auto *label = view1 ? view1->findChild<QLabel *>(QStringLiteral("gameFolderLabel")) : nullptr;
    if (!label)
        return;
    // Asks gameFolder() rather than cwd(), whose fallback folder would hide that no game was
    // found.
    const auto found = gameFolder();
    const QString text =
        found ? localized("GameFolderShown").arg(QDir::toNativeSeparators(found->folder))
              : localized("NoGameFolderShown");
    label->setText(text);
    label->setAccessibleName(text);
}
