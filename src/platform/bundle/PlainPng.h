// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// A plain PNG decoded straight through libpng, without Qt's image reader: asked for a format, the
// reader loads every image plugin there is to see whether one claims it, which costs a start-up
// more than decoding the launcher's few icons. "Plain" is 8 bits a channel, RGB or RGBA, with no
// colour-space, transparency-key or text chunk: the image is then the one Qt's reader makes
// (ARGB32 or RGB32, the same pixels and resolution). Anything else, a damaged file included, is
// none, and the caller hands it to Qt's reader.
namespace PlainPng {

std::optional<QImage> decode(const QByteArray &file);

}  // namespace PlainPng
