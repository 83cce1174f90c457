// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// Picks the player's settings and key bindings out of the game's own configuration files
// ("config.cfg", or "data/defaults.cfg" in its place, then "autoexec.cfg") without running them.
// The folders come in from the caller; whether the user folder is in use is asked anew for each
// file. The returned settings dictionary belongs to the caller.
class ConfigReader {
  public:
    using Settings = QHash<QString, QString>;

    ConfigReader(QString gameFolder, std::optional<QString> userFolder,
                 std::function<bool()> usesUserFolder);

    Settings read() const;

    // Stores what each line of `text` sets, line by line, the later line winning.
    static void scanText(QByteArrayView text, Settings &settings);
    // The key binding records ("key", "mode", "action") of the settings' binding entries.
    static QVariantList keyBindings(const Settings &settings);
    // Text of a configuration file: UTF-8 when the bytes are valid UTF-8, else Latin-1.
    static QString decode(QByteArrayView bytes);

  private:
    // The folder "config.cfg" and "autoexec.cfg" are read from, or none when it cannot be had.
    std::optional<QString> settingsFolder() const;

    QString gameFolder;
    std::optional<QString> userFolder;
    std::function<bool()> usesUserFolder;
};
