// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// The file-role table: file extension -> the role of the bundle's document type that lists it.
// Role "Viewer" marks a demo recording, any other role a map; an extension missing from the
// table is neither. Built once at start-up and read, never changed, by the scan threads too.
namespace FileRoles {

using Table = QHash<QString, QString>;

enum class Kind { None, Map, Demo };

// Builds the table from the Info.plist value "CFBundleDocumentTypes" (a list of dictionaries).
// Types are taken in order, so a later type wins an extension; extensions are kept exactly as
// written. A type without a role, and any value that is not text where text is expected, add
// nothing.
Table fromDocumentTypes(const QVariant &documentTypes);

bool isDemoRole(const QString &role);

// What a file with this extension (without its full stop) is; the match is exact, case included.
Kind kindOf(const Table &table, const QString &extension);

}  // namespace FileRoles
