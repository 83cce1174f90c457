// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/profiles/ProfileStore.h"

class Alerts;
class QAction;
class Preferences;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The Main page's profiles: the pop-up of Default and the saved profiles with Save and the
// Manage menu (Save As…, Rename…, Delete, Add to Applications Menu), and the "Run through" and
// "Environment" fields with what is wrong in them. Choosing a profile writes its settings into
// the live preferences; a control changed meanwhile marks it "(changed)" until Save, and choosing
// another drops the change. The page's controls stay the window's; this object only wires them.
class ProfilesPanel : public QObject {
    Q_OBJECT
  public:
    // `page` holds the controls (found by name); `resolutions` is the screen size pop-up.
    ProfilesPanel(QWidget *page, QComboBox *resolutions, Preferences &preferences,
                  std::shared_ptr<Alerts> alerts, QWidget *window, QObject *parent = nullptr);

    // The saved profiles' names, in the order shown (Default not among them).
    QStringList names() const;
    // The chosen profile's name; none for Default.
    std::optional<QString> chosen() const;
    // Chooses a profile by name (ignoring case), or Default for none or for its name; false
    // when there is no such profile.
    bool choose(const std::optional<QString> &name);
    // Whether a control differs from the chosen profile.
    bool isChanged() const;
    // Commits the Environment field's text when it is being edited.
    void commitEditing();
    // The Environment field's text as it stands, committed or not.
    QString editedEnvironment() const;

    // Where the profiles' menu entries go: $XDG_DATA_HOME/applications (~/.local/share when
    // unset).
    static QString applicationsFolder();

  signals:
    // The list of names or the chosen one changed.
    void profilesChanged();

  private:
    void fill();
    // Whether a control differs from `profile`, the chosen one.
    bool differsFrom(const Profile &profile) const;
    void refresh();
    void saveChosen();
    void saveAs();
    void renameChosen();
    void deleteChosen();
    void addToMenu();
    void showNote(const QString &text);
    // Says that the entry of `name` could not be removed from the menu `folder`, and why.
    void alertEntryStays(const QString &name, const QString &folder, const QString &error);
    void checkRunThrough();
    void checkEnvironment();
    // Gives a wrapped note the height its text takes under `field`, `width` wide (the field's
    // own width when none is given).
    static void fitNote(QLabel *label, const QWidget *field, int width = -1);
    QString liveResolution() const;
    QStringList offeredResolutions() const;
    void applySettings(const ProfileSettings &settings);
    QStringList takenNames(const QString &except = QString()) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Preferences &prefs;
    ProfileStore store;
    std::shared_ptr<Alerts> alerts;
    QPointer<QWidget> window;
    QPointer<QComboBox> resolutions;
    QComboBox *popup = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *manageButton = nullptr;
    QLabel *note = nullptr;
    QLineEdit *runThrough = nullptr;
    QLabel *runThroughNote = nullptr;
    QPlainTextEdit *environment = nullptr;
    QLabel *environmentNote = nullptr;
    QList<QAction *> profileActions;  // off while Default is chosen
    // The resolution a chosen profile asked for while the pop-up was still empty.
    std::optional<QString> pendingResolution;
    // The title that stood in for a profile's resolution this screen does not offer.
    std::optional<QString> substitutedResolution;
    bool applying = false;
};
