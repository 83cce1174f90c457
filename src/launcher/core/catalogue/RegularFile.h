// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Reads a file beside a map only when it is a regular file. Opening a FIFO or a device named like
// a preview or a description would block the window until some other program wrote to it.
namespace RegularFile {
// The whole contents, or none when nothing readable and regular stands at `path`.
std::optional<QByteArray> read(const QString &path);
// The same for `name` in the folder open as descriptor `folder`; a warning names it as lying
// beside `neighbour`, a file of that folder.
std::optional<QByteArray> readAt(int folder, const char *name, const QString &neighbour);
// Whether every byte is 7-bit ASCII: a description is read strictly as ASCII, so a file in any
// other encoding is refused as a whole rather than shown as mojibake.
bool isAscii(QByteArrayView bytes);
}  // namespace RegularFile
