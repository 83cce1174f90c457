// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads a property list, XML or binary, into Qt values: dictionaries become QVariantMap, arrays
// QVariantList, strings QString, integers qint64, reals double, booleans bool, data QByteArray,
// dates QDateTime. A missing or unparsable list gives an invalid QVariant.
namespace PropertyList {
QVariant parse(const QByteArray &bytes);
QVariant readFile(const QString &path);
}  // namespace PropertyList
