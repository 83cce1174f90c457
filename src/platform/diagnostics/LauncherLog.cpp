#include "platform/diagnostics/LauncherLog.h"

Q_LOGGING_CATEGORY(launcherLog, "vantamere.launcher", QtWarningMsg)
