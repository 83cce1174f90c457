// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/FileRoles.h"

namespace FileRoles {

// Types are checked before converting, because QVariant would readily turn a number into text. A
// wrong value is skipped on its own, and its neighbours still count.
Table fromDocumentTypes(const QVariant &documentTypes) {
    Table table;
    if (documentTypes.typeId() != QMetaType::QVariantList)
        return table;
    for (const QVariant &type : documentTypes.toList()) {
        if (type.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = type.toMap();
        const QVariant role = entry.value(QStringLiteral("CFBundleTypeRole"));
        const QVariant extensions = entry.value(QStringLiteral("CFBundleTypeExtensions"));
        // A missing key gives an invalid QVariant, which fails these tests as well.
        if (role.typeId() != QMetaType::QString || extensions.typeId() != QMetaType::QVariantList)
            continue;
        // If x is listed first under Viewer and later under another role, the second insert
        // replaces the first and x ends as a map.
        for (const QVariant &extension : extensions.toList()) {
            // No file name has an empty extension; keeping one would make extension-less files
            // look like maps to a caller that asks with "".
            if (extension.typeId() == QMetaType::QString && !extension.toString().isEmpty())
                table.insert(extension.toString(), role.toString());
        }
    }
    return table;
}

bool isDemoRole(const QString &role) {
    return role == QLatin1String("Viewer");
}

Kind kindOf(const Table &table, const QString &extension) {
    // Looked up with constFind because value() would give a missing extension an empty role, which
    // would then pass for a map.
    const auto it = table.constFind(extension);
    if (it == table.cend())
        return Kind::None;
    return isDemoRole(it.value()) ? Kind::Demo : Kind::Map;
}

}  // namespace FileRoles
