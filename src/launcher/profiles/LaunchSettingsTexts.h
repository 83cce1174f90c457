// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/launch/EnvironmentLines.h"
#include "core/launch/RunThrough.h"

// What the player is told about the "Run through" and "Environment" fields: beside them while
// typing, and in the alert when Play cannot start through the command.
namespace LaunchSettingsTexts {

// "" when the wrapper is usable (or empty).
QString wrapperProblem(const RunThrough::Wrapper &wrapper);
// One line a problem (a few at most); "" when every line is used.
QString environmentProblems(const QList<EnvironmentLines::Problem> &problems);

}  // namespace LaunchSettingsTexts
