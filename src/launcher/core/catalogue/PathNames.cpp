// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/PathNames.h"

namespace {

// The index of the extension's full stop in `path`, or -1.
qsizetype dotOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype start = slash + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // One comparison covers three cases: no full stop at all (-1), one that belongs to a folder,
    // and one that starts a hidden name. For "/maps.d/e1m1" the slash is at 7 and the full stop at
    // 5, below the start of 8, so there is no extension.
    if (dot <= start || dot == path.size() - 1)
        return -1;
    return dot;
}

}  // namespace

namespace PathNames {

QString extension(const QString &path) {
    const qsizetype dot = dotOf(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString deletingExtension(const QString &path) {
    const qsizetype dot = dotOf(path);
    return dot < 0 ? path : path.left(dot);
}

void removeExtension(QString &path) {
    const qsizetype dot = dotOf(path);
    if (dot >= 0)
        path.truncate(dot);
}

QString lastComponent(const QString &path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

qsizetype extensionDot(const char *name, qsizetype length) {
    // Stopping above index 0 leaves out a leading full stop, and a length of 0 never enters the
    // loop.
    for (qsizetype i = length - 1; i > 0; --i) {
        if (name[i] == '.')
            return i == length - 1 ? -1 : i;
    }
    return -1;
}

}  // namespace PathNames
