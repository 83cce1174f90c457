// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/DemoRequest.h"

// The path goes in unescaped: a/b gives -xdemo "a/b".
QString DemoRequest::forPath(const QString &path) {
    return QStringLiteral("-xdemo \"%1\"").arg(path);
}
