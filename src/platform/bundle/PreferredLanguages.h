// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// The languages the user asked for, most wanted first, as the desktop's own programs read them:
// the colon-separated list in LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is
// set. Each "ll_CC" is followed by its "ll"; codeset and modifier ("de_DE.UTF-8@euro") are
// dropped, and a name that is no language ("C", "../x") is skipped, since it ends up in a path.
namespace PreferredLanguages {
QStringList fromEnvironment(
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
}  // namespace PreferredLanguages
