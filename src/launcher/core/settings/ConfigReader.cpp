// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ConfigReader.h"

#include <QVariantMap>

#include "core/catalogue/RegularFile.h"
#include "core/settings/ConfigLineScanner.h"

ConfigReader::ConfigReader(QString gameFolder, std::optional<QString> userFolder,
                           std::function<bool()> usesUserFolder)
    : gameFolder(std::move(gameFolder)),
      userFolder(std::move(userFolder)),
      usesUserFolder(std::move(usesUserFolder)) {}

std::optional<QString> ConfigReader::settingsFolder() const {
    if (usesUserFolder && usesUserFolder())
        return userFolder;
    return gameFolder;
}

ConfigReader::Settings ConfigReader::read() const {
    Settings settings;
    settings.insert(QStringLiteral("name"), QString(""));
    settings.insert(QStringLiteral("team"), QString(""));

    std::optional<QByteArray> config;
    if (const auto folder = settingsFolder())
        config = RegularFile::read(*folder + QStringLiteral("/config.cfg"));
    // Only a config.cfg that cannot be read lets the defaults in; an empty one keeps them out.
    if (!config)
        config = RegularFile::read(gameFolder + QStringLiteral("/data/defaults.cfg"));
    if (config)
        scanText(*config, settings);

    if (const auto folder = settingsFolder()) {
        if (const auto autoexec = RegularFile::read(*folder + QStringLiteral("/autoexec.cfg")))
            scanText(*autoexec, settings);
    }
    return settings;
}

void ConfigReader::scanText(QByteArrayView text, Settings &settings) {
    // The commands whose lines are picked out; a binding stores its rest of line under
    // "<command>.<key>", the others store their second word under their own name.
    struct Command {
        QByteArrayView word;
        bool binding;
    };
    static constexpr Command commands[] = {{"name", false}, {"team", false},    {"gamma", false},
                                           {"bind", true},  {"editbind", true}, {"specbind", true}};

    // An editor may start the file with a UTF-8 byte-order mark; it is part of the encoding,
    // not of the first command.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    qsizetype start = 0;
    while (start <= text.size()) {
        // Split at line feeds only: a carriage return stays with its line, as a blank.
        qsizetype end = text.sliced(start).indexOf('\n');
        end = end < 0 ? text.size() : start + end;
        const auto line = ConfigLineScanner::scan(text.sliced(start, end - start));
        start = end + 1;

        for (const Command &command : commands) {
            if (line.first != command.word)
                continue;
            const QString word = QString::fromLatin1(command.word);
            if (command.binding)
                settings.insert(word + u'.' + decode(line.second), decode(line.rest));
            else
                settings.insert(word, decode(line.second));
            break;
        }
    }
}

QVariantList ConfigReader::keyBindings(const Settings &settings) {
    static const QString marker = QStringLiteral("bind.");
    QVariantList records;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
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
