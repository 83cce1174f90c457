// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/ProfilesPanel.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>

#include "core/launch/EnvironmentLines.h"
#include "core/launch/RunThrough.h"
#include "core/profiles/ProfileApply.h"
#include "core/profiles/ProfileDesktopEntry.h"
#include "core/profiles/ProfileName.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/diagnostics/LauncherLog.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/Alerts.h"
#include "profiles/LaunchSettingsTexts.h"
#include "profiles/ProfileNameDialog.h"

namespace {

// The command the menu entries run: the launcher as installed on PATH.
const QString installedCommand = QStringLiteral("vantamere-launcher");

// Ignoring case, so “Speedy” and “speedy” count as one profile both when the chosen one is looked
// up in the list and when a rename leaves out its own name.
bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The keys a profile holds: a change of one may change the "(changed)" mark.
bool isProfileKey(const QString &key) {
    // This list has to match what a profile stores: a setting missing here could change without
    // the pop-up gaining or losing its mark, until something else caused a refill.
    for (const PreferenceKeys::Key &k :
         {PreferenceKeys::resolution, PreferenceKeys::fullscreen, PreferenceKeys::fsaa,
          PreferenceKeys::shader, PreferenceKeys::name, PreferenceKeys::advancedOptions,
          PreferenceKeys::userdir, PreferenceKeys::runThrough, PreferenceKeys::environment,
          PreferenceKeys::profile})
        if (key == k.name)
            return true;
    // The prefix takes in the stored profiles themselves, so a change under it refills the list as
    // well.
    return key.startsWith(QLatin1String("profiles/"));
}

}  // namespace

// The controls are looked up, filled and connected first, and the three calls at the end then set
// the starting state. Those calls are needed because no signal has yet reported the values the
// page opened with.
ProfilesPanel::ProfilesPanel(QWidget *page, QComboBox *resolutionsPopup, Preferences &preferences,
                             std::shared_ptr<Alerts> alertSheets, QWidget *mainWindow,
                             QObject *parent)
    : QObject(parent),
      prefs(preferences),
      store(preferences),
      alerts(std::move(alertSheets)),
      window(mainWindow),
      resolutions(resolutionsPopup) {
    // findChild gives null for a control the page does not have, so every use of these pointers,
    // here and in the methods below, has to test for it first.
    popup = page->findChild<QComboBox *>(QStringLiteral("profiles"));
    saveButton = page->findChild<QPushButton *>(QStringLiteral("saveProfileButton"));
    manageButton = page->findChild<QPushButton *>(QStringLiteral("manageProfilesButton"));
    note = page->findChild<QLabel *>(QStringLiteral("profileNote"));
    runThrough = page->findChild<QLineEdit *>(QStringLiteral("runThrough"));
    runThroughNote = page->findChild<QLabel *>(QStringLiteral("runThroughNote"));
    environment = page->findChild<QPlainTextEdit *>(QStringLiteral("environment"));
    environmentNote = page->findChild<QLabel *>(QStringLiteral("environmentNote"));

    if (manageButton) {
        auto *menu = new QMenu(manageButton);
        menu->setObjectName(QStringLiteral("manageProfilesMenu"));
        // Entries that act on a saved profile are also collected in profileActions, which fill()
        // switches on and off together. Save As stays out of that list because it works from
        // Default too.
        const auto add = [&](const QString &name, const QString &text,
                             void (ProfilesPanel::*slot)(), bool needsProfile) {
            QAction *action = menu->addAction(text, this, slot);
            action->setObjectName(name);
            if (needsProfile)
                profileActions.append(action);
        };
        add(QStringLiteral("saveProfileAsAction"), tr("Save &As…"), &ProfilesPanel::saveAs, false);
        add(QStringLiteral("renameProfileAction"), tr("&Rename…"), &ProfilesPanel::renameChosen,
            true);
        add(QStringLiteral("deleteProfileAction"), tr("&Delete"), &ProfilesPanel::deleteChosen,
            true);
        menu->addSeparator();
        add(QStringLiteral("addProfileToMenuAction"), tr("Add to Applications &Menu"),
            &ProfilesPanel::addToMenu, true);
        manageButton->setMenu(menu);
    }
    // The signal activated comes only from the player's own choice, not from setCurrentIndex, so
    // fill() cannot set off another choose(). The name is read from the item's data, since the
    // text may carry the “(changed)” mark; Default has empty data, which becomes “none”.
    if (popup)
        connect(popup, &QComboBox::activated, this, [this](int index) {
            const QString name = popup->itemData(index).toString();
            choose(name.isEmpty() ? std::nullopt : std::optional(name));
        });
    if (saveButton)
        connect(saveButton, &QPushButton::clicked, this, &ProfilesPanel::saveChosen);
    if (runThrough) {
        runThrough->installEventFilter(this);
        connect(runThrough, &QLineEdit::textChanged, this, &ProfilesPanel::checkRunThrough);
    }
    if (environment) {
        // Tab moves on to the next control instead of typing a tab into the text.
        environment->setTabChangesFocus(true);
        environment->installEventFilter(this);
        // Set before textChanged is connected, so loading the stored text does not run the check;
        // the constructor runs it once at its end.
        environment->setPlainText(prefs.stringForKey(PreferenceKeys::environment).value_or(""));
        connect(environment, &QPlainTextEdit::textChanged, this, &ProfilesPanel::checkEnvironment);
    }
    if (resolutions) {
        // The pop-up fills after the window shows: a profile chosen before gets its size then.
        const auto filled = [this] {
            // With no size waiting, new rows only call for a fresh comparison with the chosen
            // profile.
            if (!pendingResolution || !resolutions || resolutions->count() == 0)
                return fill();
            // The waiting size is taken out before it is applied, as applySettings() resets
            // pendingResolution and may set it again. The other settings are read back from the
            // live preferences, so only the size is really new.
            const QString wanted = *std::exchange(pendingResolution, std::nullopt);
            applySettings(ProfileSettings::live(prefs, wanted));
        };
        // After the binder's own handler, which has put the stored choice back by then.
        connect(resolutions->model(), &QAbstractItemModel::rowsInserted, this, filled);
        connect(resolutions, &QComboBox::currentIndexChanged, this, &ProfilesPanel::refresh);
    }
    // The Environment field follows the stored text only while it lacks the focus; otherwise a
    // change from elsewhere would overwrite what is being typed. Equal text is not set again,
    // because setPlainText drops the cursor position and the undo history.
    connect(&prefs, &Preferences::changed, this, [this](const QString &key) {
        if (key == PreferenceKeys::environment.name && environment && !environment->hasFocus()) {
            const QString stored = prefs.stringForKey(key).value_or(QString());
            if (environment->toPlainText() != stored)
                environment->setPlainText(stored);
        }
        // While applying is set, the preferences may be half old and half new, and a refill would
        // compare the profile with that mixture. Whoever sets the flag calls fill() or
        // applySettings() afterwards.
        if (!applying && isProfileKey(key))
            fill();
    });
    fill();
    checkRunThrough();
    checkEnvironment();
}

// A relative XDG_DATA_HOME counts as unset: “data” gives ~/.local/share/applications, while
// “/srv/data” gives /srv/data/applications.
QString ProfilesPanel::applicationsFolder() {
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QString base = data.isEmpty() || !QDir::isAbsolutePath(QFile::decodeName(data))
                             ? QDir::homePath() + QStringLiteral("/.local/share")
                             : QFile::decodeName(data);
    return base + QStringLiteral("/applications");
}

QStringList ProfilesPanel::names() const {
    return store.names();
}

std::optional<QString> ProfilesPanel::chosen() const {
    return store.chosen();
}

// Empty when there is no pop-up or nothing is selected in it. Callers take that as “size not
// known”, not as a size the player chose.
QString ProfilesPanel::liveResolution() const {
    return resolutions && resolutions->currentIndex() >= 0 ? resolutions->currentText() : QString();
}

// The order is that of the pop-up, so an index found in this list is also the pop-up's index.
QStringList ProfilesPanel::offeredResolutions() const {
    QStringList out;
    if (resolutions)
        for (int i = 0; i < resolutions->count(); ++i)
            out.append(resolutions->itemText(i));
    return out;
}

// Under Default there is no profile to compare with, so the answer is false whatever the controls
// say.
bool ProfilesPanel::isChanged() const {
    const std::optional<Profile> profile = store.chosenAmong(store.profiles());
    return profile && differsFrom(*profile);
}

bool ProfilesPanel::differsFrom(const Profile &profile) const {
    // Say the profile asks for 2560x1440 and 1920x1080 stands in for it. The live 1920x1080 is
    // replaced by 2560x1440 before the comparison, so the size counts as unchanged; if the player
    // then picks 1280x720, it is compared as it is and the profile is marked.
    ProfileSettings live = ProfileSettings::live(prefs, liveResolution());
    // Before the pop-up is filled, or where this screen lacks the profile's size, the size on
    // show is no change of the player's.
    if (live.resolution.isEmpty() || pendingResolution ||
        (substitutedResolution && live.resolution == *substitutedResolution))
        live.resolution = profile.settings.resolution;
    return live != profile.settings;
}

// Brings the pop-up, the Save button and the Manage entries in line with the store and the live
// settings. It does not look at applying itself, so callers clear the flag or wait until the
// settings are complete.
void ProfilesPanel::fill() {
    if (!popup)
        return;
    // Clearing, adding and selecting would otherwise emit currentIndexChanged for steps that are
    // no choice of the player's.
    const QSignalBlocker blocker(popup);
    // Read once: every setting changed asks again.
    const QList<Profile> saved = store.profiles();
    const std::optional<Profile> chosenProfile = store.chosenAmong(saved);
    const std::optional<QString> current =
        chosenProfile ? std::optional(chosenProfile->name) : std::nullopt;
    const bool changed = chosenProfile && differsFrom(*chosenProfile);
    // Default is first with empty data, so index 0 holds unless a saved profile proves to be the
    // chosen one. With A and B saved and B chosen, the list has three items once B is added, and
    // index becomes 2.
    QList<std::pair<QString, QString>> items{{tr("Default"), QString()}};
    int index = 0;
    for (const Profile &profile : saved) {
        const QString &name = profile.name;
        const bool isCurrent = current && sameName(*current, name);
        items.append({isCurrent && changed ? tr("%1 (changed)").arg(name) : name, name});
        if (isCurrent)
            index = int(items.size()) - 1;
    }
    // Most settings changes leave the pop-up as it is: refilled, it would be drawn again.
    bool same = popup->count() == items.size();
    // The loop runs only when both lists have the same length, so items[i] stays in range; it ends
    // at the first difference in text or name.
    for (int i = 0; same && i < popup->count(); ++i)
        same = popup->itemText(i) == items[i].first &&
               popup->itemData(i).toString() == items[i].second;
    if (!same) {
        popup->clear();
        for (const auto &[text, name] : items)
            popup->addItem(text, name);
    }
    // Needed even when the items are unchanged, because the choice can move between entries whose
    // texts stay the same.
    popup->setCurrentIndex(index);
    if (saveButton)
        saveButton->setEnabled(current && changed);
    for (QAction *action : profileActions)
        action->setEnabled(current.has_value());
}

// Selecting a size while a profile is being applied lands here as well, and is left to the single
// fill() that follows.
void ProfilesPanel::refresh() {
    if (!applying)
        fill();
}

// Writes a whole set of settings into the live preferences with refills held back, then records
// what became of the screen size and refreshes the page once.
void ProfilesPanel::applySettings(const ProfileSettings &settings) {
    applying = true;
    const QStringList offered = offeredResolutions();
    const ProfileApply::Applied applied = ProfileApply::apply(settings, prefs, offered);
    // Both belong to the settings applied before; left in place, they would excuse a size
    // difference in the new ones.
    pendingResolution.reset();
    substitutedResolution.reset();
    QString text;
    // No entry could be selected for the size asked for, so it is kept until the pop-up gets rows.
    // An empty size asks for nothing and leaves nothing waiting.
    if (applied.resolutionIndex < 0 && !settings.resolution.isEmpty()) {
        pendingResolution = settings.resolution;
    } else if (applied.resolutionSubstituted && !settings.resolution.isEmpty()) {
        substitutedResolution = offered.at(applied.resolutionIndex);
        text = tr("This screen does not offer %1; %2 is used instead.")
                   .arg(settings.resolution, *substitutedResolution);
    }
    applying = false;
    // With nothing substituted the text is empty, which also removes a note left by an earlier
    // profile.
    showNote(text);
    fill();
}

bool ProfilesPanel::choose(const std::optional<QString> &wanted) {
    // Done first, so that text still being typed in the Environment field is part of the live
    // settings when these are kept as Default's below.
    commitEditing();
    std::optional<Profile> target;
    if (wanted) {
        // Saved profiles are searched before the name is tried as Default. An unknown name returns
        // false before the choice or Default's settings are touched.
        target = store.find(*wanted);
        // Default by its name, as written or as the pop-up shows it, when no saved profile has
        // that name.
        const QString name = ProfileName::normalized(*wanted);
        if (!target && !sameName(name, ProfileName::defaultName) && !sameName(name, tr("Default")))
            return false;
    }
    // What was set under Default is Default's own, to come back when it is chosen again.
    if (!store.chosen())
        store.setDefaultSettings(ProfileSettings::live(prefs, liveResolution()));
    // The new choice is stored before its settings are applied. A refill between the two would
    // compare the new profile with the old settings and mark it as changed.
    applying = true;
    store.setChosen(target ? std::optional(target->name) : std::nullopt);
    applying = false;
    // When Default has no kept settings, the live ones stay as they are and only the page is
    // refreshed.
    if (target)
        applySettings(target->settings);
    else if (const std::optional<ProfileSettings> settings = store.defaultSettings())
        applySettings(*settings);
    else
        fill();
    emit profilesChanged();
    return true;
}

// A rename passes the profile's own name as `except`, so that changing only its case, from
// “speedy” to “Speedy”, is not refused as taken.
QStringList ProfilesPanel::takenNames(const QString &except) const {
    QStringList taken{tr("Default")};
    for (const QString &name : store.names())
        if (except.isEmpty() || !sameName(name, except))
            taken.append(name);
    return taken;
}

void ProfilesPanel::saveChosen() {
    commitEditing();
    const std::optional<QString> name = store.chosen();
    if (!name)
        return;
    ProfileSettings live = ProfileSettings::live(prefs, liveResolution());
    // A size that is unknown or only stands in for the profile's own is not saved over it: a
    // profile made for 2560x1440 keeps that size when saved on a screen where 1920x1080 replaced
    // it.
    if (const std::optional<Profile> profile = store.find(*name);
        profile && (live.resolution.isEmpty() ||
                    (substitutedResolution && live.resolution == *substitutedResolution)))
        live.resolution = profile->settings.resolution;
    store.save({*name, live});
    substitutedResolution.reset();
    showNote(QString());
    fill();
}

void ProfilesPanel::saveAs() {
    commitEditing();
    // Checked before the dialog opens, so the player does not type a name that could not be kept.
    if (store.names().size() >= ProfileStore::maxProfiles) {
        showNote(tr("There are %1 profiles, as many as can be kept: delete one first.")
                     .arg(ProfileStore::maxProfiles));
        return;
    }
    // open() returns at once, so the work is done in the nameChosen handler and the dialog deletes
    // itself when it closes.
    auto *dialog = new ProfileNameDialog(tr("Save Profile As"), QString(), takenNames(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProfileNameDialog::nameChosen, this, [this](const QString &name) {
        // The settings are read when the name is accepted, not when the dialog was opened.
        const ProfileSettings live = ProfileSettings::live(prefs, liveResolution());
        // Under Default the live settings are Default's own, and have to be kept before the new
        // profile becomes the chosen one.
        if (!store.chosen())
            store.setDefaultSettings(live);
        applying = true;
        const bool saved = store.save({name, live});
        // If the store refuses the profile, the choice stays where it was instead of naming one
        // that does not exist.
        if (saved)
            store.setChosen(name);
        applying = false;
        substitutedResolution.reset();
        showNote(QString());
        fill();
        emit profilesChanged();
    });
    dialog->open();
}

void ProfilesPanel::renameChosen() {
    const std::optional<QString> from = store.chosen();
    if (!from)
        return;
    // The old name is copied into the handler, which runs after this method has returned.
    auto *dialog = new ProfileNameDialog(tr("Rename Profile"), *from, takenNames(*from), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ProfileNameDialog::nameChosen, this, [this, from](const QString &to) {
        applying = true;
        const bool renamed = store.rename(*from, to);
        applying = false;
        // Menu entries are touched only once the store has the new name, so a refused rename
        // leaves the old entry working.
        if (!renamed)
            return;
        const QString folder = applicationsFolder();
        const ProfileDesktopEntry::Removal old = ProfileDesktopEntry::remove(folder, *from);
        // Only a profile that had an entry gets one under its new name. If “Speedy” was in the
        // menu and becomes “Fast”, its entry is removed and one for “Fast” is written; if it was
        // not, none is made.
        if (!old.error.isEmpty()) {
            // The old entry would start a profile that no longer exists; a second one beside it
            // would only add to that.
            alertEntryStays(*from, folder, old.error);
        } else if (old.wasThere) {
            const QString error = ProfileDesktopEntry::write(folder, to, installedCommand,
                                                             QGuiApplication::desktopFileName());
            if (!error.isEmpty() && alerts)
                alerts->beginCriticalAlertSheet(
                    window, tr("Could not add “%1” to the applications menu").arg(to), QString(),
                    QString(), tr("Its entry could not be written in %1: %2.").arg(folder, error));
        }
        fill();
        emit profilesChanged();
    });
    dialog->open();
}

void ProfilesPanel::deleteChosen() {
    const std::optional<QString> name = store.chosen();
    // Without alerts there is no way to ask, so nothing is deleted.
    if (!name || !alerts)
        return;
    alerts->beginCriticalAlertSheet(
        window, tr("Delete the profile “%1”?").arg(*name), tr("Delete"), tr("Cancel"),
        tr("Its settings are lost, and Default is chosen again."), [this, name](int code) {
            // Any answer but the Delete button leaves the profile as it is.
            if (code != Alerts::defaultReturn)
                return;
            applying = true;
            store.remove(*name);
            applying = false;
            const QString folder = applicationsFolder();
            const ProfileDesktopEntry::Removal entry = ProfileDesktopEntry::remove(folder, *name);
            // An entry that cannot be removed is reported, but the deletion stands and Default's
            // settings still come back below.
            if (!entry.error.isEmpty())
                alertEntryStays(*name, folder, entry.error);
            if (const std::optional<ProfileSettings> settings = store.defaultSettings())
                applySettings(*settings);
            else
                fill();
            emit profilesChanged();
        });
}

void ProfilesPanel::addToMenu() {
    const std::optional<QString> name = store.chosen();
    if (!name)
        return;
    const QString folder = applicationsFolder();
    // write() hands back the reason for a failure, so an empty text means the entry was written.
    const QString error = ProfileDesktopEntry::write(folder, *name, installedCommand,
                                                     QGuiApplication::desktopFileName());
    if (error.isEmpty()) {
        showNote(tr("“%1” is in the applications menu: it starts the game with this profile.")
                     .arg(*name));
        return;
    }
    // Logged as well as shown, so the failure leaves a trace even where there are no alerts.
    qCWarning(launcherLog).noquote()
        << "no menu entry for the profile" << *name << "in" << folder << ":" << error;
    if (alerts)
        alerts->beginCriticalAlertSheet(
            window, tr("Could not add “%1” to the applications menu").arg(*name), QString(),
            QString(), tr("Its entry could not be written in %1: %2.").arg(folder, error));
}

// Shared by renaming and deleting: in both, the profile is already gone from the store under this
// name when its entry proves impossible to remove.
void ProfilesPanel::alertEntryStays(const QString &name, const QString &folder,
                                    const QString &error) {
    qCWarning(launcherLog).noquote()
        << "the menu entry of the profile" << name << "in" << folder << "stays:" << error;
    if (alerts)
        alerts->beginCriticalAlertSheet(
            window, tr("“%1” is still in the applications menu").arg(name), QString(), QString(),
            tr("Its entry in %1 could not be removed: %2. Until it is, it starts a profile that "
               "is no longer there.")
                .arg(folder, error));
}

void ProfilesPanel::showNote(const QString &text) {
    if (!note)
        return;
    note->setText(text);
    // Hidden when empty, so that the label takes no room in the layout.
    note->setVisible(!text.isEmpty());
}

void ProfilesPanel::checkRunThrough() {
    if (!runThrough || !runThroughNote)
        return;
    const QByteArray path = qgetenv("PATH");
    // An unset PATH is passed on as a null string. The check runs at each change of the text, so
    // the note follows the typing.
    const RunThrough::Wrapper wrapper = RunThrough::resolve(
        runThrough->text(), qEnvironmentVariableIsSet("PATH") ? QFile::decodeName(path) : QString(),
        QDir::currentPath());
    const QString text = LaunchSettingsTexts::wrapperProblem(wrapper);
    runThroughNote->setText(text);
    runThroughNote->setVisible(!text.isEmpty());
    fitNote(runThroughNote, runThrough);
}

void ProfilesPanel::checkEnvironment() {
    if (!environment || !environmentNote)
        return;
    // Reads the field itself, not the stored preference, so problems show before the text is
    // committed.
    const QString text = LaunchSettingsTexts::environmentProblems(
        EnvironmentLines::parse(environment->toPlainText()).problems);
    environmentNote->setText(text);
    environmentNote->setVisible(!text.isEmpty());
    fitNote(environmentNote, environment);
}

void ProfilesPanel::fitNote(QLabel *label, const QWidget *field, int width) {
    if (!label || !field)
        return;
    // The field above stands in the same column, and has the width the note will get once it
    // is laid out: known when the field has been shown, else told by its first resize.
    if (width < 0) {
        // A field not yet shown has no dependable width. The note is measured later, when
        // eventFilter() passes on the width from the field's resize.
        if (!field->isVisible())
            return;
        width = field->width();
    }
    // The form would give a wrapped note the height of its first lines only.
    label->setMinimumHeight(label->text().isEmpty() ? 0 : label->heightForWidth(width));
}

QString ProfilesPanel::editedEnvironment() const {
    return environment ? environment->toPlainText()
                       : prefs.stringForKey(PreferenceKeys::environment).value_or(QString());
}

void ProfilesPanel::commitEditing() {
    if (!environment)
        return;
    const QString text = environment->toPlainText();
    // Writing only a real difference avoids needless change signals. An unset preference counts as
    // empty text, so an untouched empty field does not create the key.
    if (prefs.stringForKey(PreferenceKeys::environment).value_or(QString()) != text)
        prefs.setString(PreferenceKeys::environment, text);
}

// Watches the two fields to measure their notes again and to commit the Environment text when the
// focus leaves it. Events are only observed: the base class returns false, so the fields still
// handle them.
bool ProfilesPanel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        // The width comes from the event and is passed on explicitly, which lets fitNote() work
        // even before the field is visible.
        const int width = static_cast<QResizeEvent *>(event)->size().width();
        if (watched == runThrough)
            fitNote(runThroughNote, runThrough, width);
        else if (watched == environment)
            fitNote(environmentNote, environment, width);
    }
    if (watched == environment && event->type() == QEvent::FocusOut)
        commitEditing();
    return QObject::eventFilter(watched, event);
}
