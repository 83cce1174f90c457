// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the launcher splits a file's path into folder, name and extension. The extension is the
// text after the last full stop of the last component, unless that full stop is the component's
// first character (".cfg" is a hidden name, not an extension) or its last ("a." has none).
// Paths are taken as written: nothing is cleaned, resolved or made absolute.
namespace PathNames {

// The extension without its full stop, or "" when the last component has none.
QString extension(const QString &path);
// `path` without its extension and that extension's full stop; unchanged when there is none.
QString deletingExtension(const QString &path);
// The same, in place.
void removeExtension(QString &path);
// The text after the last "/" (the whole path when there is none).
QString lastComponent(const QString &path);

// The byte offset of the extension's full stop in a file name, or -1 when it has none.
// The scan uses it on raw names before they are decoded.
qsizetype extensionDot(const char *name, qsizetype length);

}  // namespace PathNames
