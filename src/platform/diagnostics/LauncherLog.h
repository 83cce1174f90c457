// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The launcher's one logging category, "vantamere.launcher". Warnings and worse are printed by
// default; debug and info output is turned on with
//   QT_LOGGING_RULES="vantamere.launcher.debug=true"
// Failures that the user does not see in an alert (a spawn that failed, a preference write that
// did not land, a folder that could not be made) leave a warning here naming their cause.
Q_DECLARE_LOGGING_CATEGORY(launcherLog)
