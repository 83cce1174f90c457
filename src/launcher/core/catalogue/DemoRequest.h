// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace DemoRequest {

// The play request that plays the demo recording at `path` (without its extension): the game's
// demo command with the path between double quotes. A path holding a double quote cannot be
// quoted so; callers leave such demos out.
QString forPath(const QString &path);

}  // namespace DemoRequest
