// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LocaleEnvironment.h"

// Swaps the listed variables in the constructor and puts them back in the destructor, with `saved`
// carrying the old values between.
const char *const LocaleEnvironment::variables[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

LocaleEnvironment::LocaleEnvironment(const QHash<QString, QString> &values) {
    for (const char *name : variables) {
        saved.insert(name, qgetenv(name));
        const QString value = values.value(QString::fromLatin1(name));
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
}

LocaleEnvironment::~LocaleEnvironment() {
    // Null marks a variable that was unset, empty one that was set to nothing.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        if (it.value().isNull())
            qunsetenv(it.key());
        else
            qputenv(it.key(), it.value());
}
