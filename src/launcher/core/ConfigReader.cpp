/*
 * Builds one flat map of settings by scanning config text in a fixed order: two preset entries,
 * then config.cfg or the game folder's defaults, then autoexec.cfg, so a later file overrides an
 * earlier one key by key. Value commands are stored under their own name, and bindings under
 * command, full stop and key, a form that keyBindings takes apart again. Text stays as bytes until
 * a value is stored, when decode picks its encoding.
 */
#include "core/ConfigReader.h"

#include <QFile>
#include <QVariantMap>

#include "core/ConfigLineScanner.h"

namespace {

// An empty file gives an empty array; one that cannot be opened, or fails partway, gives nothing,
// so read can tell the two apart.
std::optional<QByteArray> readWholeFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

}  // namespace

ConfigReader::ConfigReader(QString gameFolder, std::optional<QString> userFolder,
                           std::function<bool()> usesUserFolder)
    : gameFolder(std::move(gameFolder)),
      userFolder(std::move(userFolder)),
      usesUserFolder(std::move(usesUserFolder)) {}

// An unset usesUserFolder counts as no. In user folder mode without a user folder the result is
// empty rather than the game folder, and read then takes the defaults and skips autoexec.cfg.
std::optional<QString> ConfigReader::settingsFolder() const {
    if (usesUserFolder && usesUserFolder())
        return userFolder;
    return gameFolder;
}

ConfigReader::Settings ConfigReader::read() const {
    Settings settings;
    // These two keys exist even when no file sets them; gamma is present only when a file gives
    // it.
    settings.insert(QStringLiteral("name"), QString(""));
    settings.insert(QStringLiteral("team"), QString(""));

    std::optional<QByteArray> config;
    if (const auto folder = settingsFolder())
        config = readWholeFile(*folder + QStringLiteral("/config.cfg"));
    // Only a config.cfg that cannot be read lets the defaults in; an empty one keeps them out.
    if (!config)
        config = readWholeFile(gameFolder + QStringLiteral("/data/defaults.cfg"));
    if (config)
        scanText(*config, settings);

    if (const auto folder = settingsFolder()) {
        if (const auto autoexec = readWholeFile(*folder + QStringLiteral("/autoexec.cfg")))
            scanText(*autoexec, settings);
    }
    return settings;
}

void ConfigReader::scanText(QByteArrayView text, Settings &settings) {
    static const QByteArrayView valueCommands[] = {"name", "team", "gamma"};
    static const QByteArrayView bindCommands[] = {"bind", "editbind", "specbind"};

    qsizetype start = 0;
    // The text's end is still a valid start, for a last line that may be empty: a text of one
    // letter and a line feed gives a line at 0 and an empty one at 2, then start becomes 3 and the
    // loop ends.
    while (start <= text.size()) {
        // Split at line feeds only: a carriage return stays with its line, as a blank.
        qsizetype end = text.sliced(start).indexOf('\n');
        end = end < 0 ? text.size() : start + end;
        const auto line = ConfigLineScanner::scan(text.sliced(start, end - start));
        start = end + 1;

        if (line.first.isEmpty())
            continue;
        bool stored = false;
        for (QByteArrayView command : valueCommands) {
            if (line.first == command) {
                settings.insert(decode(command), decode(line.second));
                stored = true;
                break;
            }
        }
        if (stored)
            continue;
        for (QByteArrayView command : bindCommands) {
            if (line.first == command) {
                // The command is part of the key, so one game key can have a separate action under
                // each bind command, while repeating the same command keeps the last action.
                settings.insert(decode(command) + u'.' + decode(line.second), decode(line.rest));
                break;
            }
        }
    }
}

QVariantList ConfigReader::keyBindings(const Settings &settings) {
    static const QString marker = QStringLiteral("bind.");
    QVariantList records;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // The marker is found at 0 in "bind.x", giving an empty mode, and at 4 in "editbind.x",
        // giving mode "edit" and key "x". Only the first match counts, so a key that itself holds
        // the marker is not cut short.
        const qsizetype at = it.key().indexOf(marker);
        if (at < 0 || at > 5)
            continue;
        records.append(QVariantMap{
            {QStringLiteral("key"), it.key().mid(at + marker.size())},
            {QStringLiteral("mode"), it.key().left(at)},
            {QStringLiteral("action"), it.value()},
        });
    }
    return records;
}

QString ConfigReader::decode(QByteArrayView bytes) {
    // Names typed in the game are UTF-8 in today's files; older files may hold Latin-1 bytes,
    // which would otherwise turn into replacement characters.
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}
