// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A desktop entry of a profile's own in the applications menu: named as the profile, it starts
// the launcher with that profile and plays at once ("vantamere-launcher --profile NAME --play").
// Its file name is made of the profile's name, so a rename or a delete finds it again.
namespace ProfileDesktopEntry {

// "vantamere-launcher-profile-<letters of the name>-<digest>.desktop": lower-case ASCII only,
// the digest keeping apart names that differ only in other characters or in case.
QString fileName(const QString &profileName);

// The Exec value's words, each quoted by the Desktop Entry rules (reserved characters in
// double quotes, \" \` \$ \\ escaped), then the whole escaped as a string value is.
QString execValue(const QStringList &words);

// The entry's text. `command` is the launcher's command (as installed, on PATH), `icon` the
// icon name of the launcher's own entry.
QString text(const QString &profileName, const QString &command, const QString &icon);

// Writes the entry into `folder` (made when missing); "" on success, else why not.
QString write(const QString &folder, const QString &profileName, const QString &command,
              const QString &icon);
// What became of a profile's entry asked to go: whether there was one, and, when it is still
// there, why it could not be removed ("" once it is gone).
struct Removal {
    bool wasThere = false;
    QString error;
};
// Removes the profile's entry from `folder`.
Removal remove(const QString &folder, const QString &profileName);

}  // namespace ProfileDesktopEntry
