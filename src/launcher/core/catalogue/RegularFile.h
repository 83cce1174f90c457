// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a file beside a map only when it is a regular file. Opening a FIFO or a device named like
// a preview or a description would block the window until some other program wrote to it.
namespace RegularFile {
// The whole contents, or none when nothing readable and regular stands at `path`.
std::optional<QByteArray> read(const QString &path);
}  // namespace RegularFile
