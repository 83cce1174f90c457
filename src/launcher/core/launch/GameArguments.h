// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Preferences;

// The game's argument vectors, built as values from what the window and the preferences say at
// the moment of a request. The vectors hold the arguments after the program name.
namespace GameArguments {

struct ClientSettings {
    std::optional<QString> resolutionTitle;  // the selected "W x H" title, if any
    int fullscreen = 0;
    int fsaa = 0;
    int shader = 0;
    bool userFolderMode = false;
    std::optional<QString> userFolder;
    QString name;
    QString advancedOptions;

    // Every value but the resolution title, read from the store now.
    static ClientSettings read(const Preferences &preferences, std::optional<QString> userFolder);
};

struct ServerSettings {
    QString options;
    QString description;
    QString password;
    int maxClients = 0;
    bool userFolderMode = false;
    std::optional<QString> userFolder;

    static ServerSettings read(const Preferences &preferences, std::optional<QString> userFolder);
};

// The play request: none, "-rpg", "-x<command>", or a map's path without its extension.
QStringList client(const ClientSettings &settings, const std::optional<QString> &request);
QStringList server(const ServerSettings &settings);

// The non-empty pieces of `text` between single spaces; other blanks stay inside the pieces.
QStringList splitOptions(const QString &text);

}  // namespace GameArguments
