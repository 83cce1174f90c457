// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/DroppedItems.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "core/catalogue/PathNames.h"
#include "core/documents/GameAddress.h"

namespace DroppedItems {

namespace {

// Turns the URLs or the text of a drop into items to open, in their order, skipping what fails its
// test. Both entry points share one address test: the scheme by its prefix in any case, then the
// host through GameAddress. Files come only from URLs.
bool isGameAddress(const QString &text) {
    return text.startsWith(QLatin1String("vantamere:"), Qt::CaseInsensitive) &&
           GameAddress::host(text).has_value();
}

bool isPlayableFile(const QString &path, const FileRoles::Table &roles) {
    // The extension is looked up first, so a file without a role costs no file system access.
    if (FileRoles::kindOf(roles, PathNames::extension(path)) == FileRoles::Kind::None)
        return false;
    const QFileInfo info(path);
    // access() rather than the mode bits: it answers for this process, root and ACLs included.
    return info.isFile() && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

}  // namespace

QList<Item> fromUrls(const QList<QUrl> &urls, const FileRoles::Table &roles) {
    QList<Item> out;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            // A URL such as "file:demo" gives a relative path, which would depend on the working
            // directory.
            if (QFileInfo(path).isAbsolute() && isPlayableFile(path, roles))
                out.append({Item::Kind::File, path});
        } else if (const QString text = url.toString(); isGameAddress(text)) {
            out.append({Item::Kind::Address, text});
        }
    }
    return out;
}

QList<Item> fromText(const QString &text) {
    QList<Item> out;
    for (const QString &line : text.split(u'\n')) {
        const QString address = line.trimmed();
        // Trimming also removes the '\r' left by CRLF line ends.
        if (isGameAddress(address))
            out.append({Item::Kind::Address, address});
    }
    return out;
}

}  // namespace DroppedItems
