// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The launcher's own state ($XDG_STATE_HOME/vantamere, ~/.local/state/vantamere when that is
// unset or relative; "state" in the portable folder in portable mode, see PortableFolder.h): run
// logs and the console's command history. Folders made here are private
// to the user (0700); nothing is made by the look-up alone.
namespace StateFolder {

// The folder's path, or empty when neither XDG_STATE_HOME nor HOME gives one.
QString path();

// Its folders of per-run logs; empty when there is no state folder.
QString serverLogs();
QString clientLogs();

// Makes `folder` and any missing parent with mode 0700 (and closes `folder` itself to others when
// it is the user's and open to them). Returns true when it is a folder now; else false with the
// reason in `error`.
bool makePrivate(const QString &folder, QString *error);

}  // namespace StateFolder
