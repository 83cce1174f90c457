// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/diagnostics/LauncherLog.h"

// QtWarningMsg is the threshold until a logging rule overrides it.
Q_LOGGING_CATEGORY(launcherLog, "vantamere.launcher", QtWarningMsg)
