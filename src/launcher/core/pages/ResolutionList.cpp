// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pages/ResolutionList.h"

#include <QSet>

QString ResolutionList::title(const DisplayMode &mode) {
    return QStringLiteral("%1 x %2").arg(mode.width.value_or(0)).arg(mode.height.value_or(0));
}

QStringList ResolutionList::newTitles(const QStringList &held, const QList<DisplayMode> &modes) {
    // A display may list hundreds of modes (every depth and refresh rate); look up in a set.
    QSet<QString> seen(held.cbegin(), held.cend());
    QStringList added;
    for (const DisplayMode &mode : modes) {
        const QString t = title(mode);
        if (seen.contains(t))
            continue;
        seen.insert(t);
        added.append(t);
    }
    return added;
}

int ResolutionList::selectedIndex(int remembered, int count) {
    if (count <= 0)
        return -1;
    return remembered >= 0 && remembered < count ? remembered : 0;
}
