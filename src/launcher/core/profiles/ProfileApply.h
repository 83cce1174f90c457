// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "core/profiles/Profile.h"

class Preferences;

// Choosing a profile writes its settings into the live preference keys, so that Play, the
// command shown and everything else that reads them go on as before. Only what differs is
// written.
namespace ProfileApply {

struct Applied {
    int resolutionIndex = -1;  // into the offered titles; -1 when none is offered
    // The profile's resolution is not offered: the nearest one (or the first) stands in.
    bool resolutionSubstituted = false;
};

// The offered title for `title`: the same one, else the nearest in width and height, else the
// first; -1 when `offered` is empty.
int resolutionIndex(const QString &title, const QStringList &offered, bool *substituted = nullptr);

Applied apply(const ProfileSettings &settings, Preferences &preferences,
              const QStringList &offeredResolutions);

}  // namespace ProfileApply
