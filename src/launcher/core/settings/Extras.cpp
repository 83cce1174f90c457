// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/Extras.h"

#include "platform/storage/Preferences.h"

// Fills the product name into a copy of a text, and reads text preferences so that callers need
// not handle a missing one.
QString expand(const QString &text) {
    QString copy = text;
    copy.replace(QLatin1String(":s"), QLatin1String(productName), Qt::CaseSensitive);
    return copy;
}

QString nonNullStringForKey(const Preferences &preferences, const QString &key) {
    return preferences.stringForKey(key).value_or(QStringLiteral(""));
}
