// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The launcher's own state ($XDG_STATE_HOME/vantamere, ~/.local/state/vantamere when that is
// unset or relative; "state" in the portable folder in portable mode, see PortableFolder.h): run
// logs and the console's command history. Folders made here are private to the user (0700) and
// folders others could write are refused; nothing is made by the look-up alone.
namespace StateFolder {

// The folder's path, or empty when neither XDG_STATE_HOME nor HOME gives one.
QString path();

// Its folders of per-run logs; empty when there is no state folder.
QString serverLogs();
QString clientLogs();

// Makes `folder` and any missing parent with mode 0700. A folder of the state folder's (itself and
// below) that is a link, another user's or writable by others is refused, with one warning a
// process; one the user's own that others may only read is closed to them. Returns true when it
// is a folder to use now; else false with the reason in `error`.
bool makePrivate(const QString &folder, QString *error);

// Why `folder` is not to be used, or empty when it is: any level of it that exists, from the
// state folder down, must be a real folder of the user's that no one else may write.
QString distrust(const QString &folder);

}  // namespace StateFolder
