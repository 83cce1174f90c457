// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArrayList>
#include <QProcessEnvironment>
#include <cstdint>
#include <cstdlib>

#include "platform/bundle/PreferredLanguages.h"

// The input holds LANGUAGE, LC_ALL, LC_MESSAGES and LANG, separated by NUL bytes. Each language
// that comes out is a name that can go into a path: letters, then at most one underscore and
// letters or digits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayList values =
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    QProcessEnvironment environment;
    const char *const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (qsizetype i = 0; i < values.size() && i < 4; ++i)
        environment.insert(QString::fromLatin1(names[i]), QString::fromUtf8(values[i]));
    for (const QString &language : PreferredLanguages::fromEnvironment(environment)) {
        if (language.size() < 2 || language.count(u'_') > 1)
            std::abort();
        for (const QChar c : language) {
            const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                 (c >= u'0' && c <= u'9') || c == u'_';
            if (!allowed)
                std::abort();
        }
    }
    return 0;
}
