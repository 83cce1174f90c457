// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documents/DocumentLocation.h"

#include <QDir>
#include <QFileInfo>

#include "core/catalogue/DemoRequest.h"
#include "core/catalogue/PathNames.h"

namespace {

QString prefixOf(const QString &folder, bool packages) {
    return packages ? folder + QStringLiteral("/packages") : folder;
}

// A plain prefix test, as the game's own: no separator is required after the folder.
bool below(const QString &path, const QString &folder, bool packages) {
    return path.startsWith(prefixOf(folder, packages), Qt::CaseSensitive);
}

// `path` absolute with every link resolved, as far as it exists; the part that does not exist
// (yet) follows as written.
QString resolved(const QString &path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = absolute;
    QString tail;
    for (;;) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return real.endsWith(u'/') ? real + tail.mid(1) : real + tail;
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash < 0)
            return absolute;
        tail = head.mid(slash) + tail;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

// The document's folder resolved, its own name kept: a link standing in a package folder is
// in that folder, wherever it points.
QString resolvedDocument(const QString &pathWithoutExtension) {
    const qsizetype slash = pathWithoutExtension.lastIndexOf(u'/');
    if (slash < 0)
        return resolved(QStringLiteral(".")) + u'/' + pathWithoutExtension;
    const QString folder =
        resolved(slash == 0 ? QStringLiteral("/") : pathWithoutExtension.left(slash));
    return (folder.endsWith(u'/') ? folder : folder + u'/') + pathWithoutExtension.mid(slash + 1);
}

}  // namespace

DocumentLocation::Document DocumentLocation::classify(const FileRoles::Table &fileRoles,
                                                      const QString &path) {
    return {FileRoles::kindOf(fileRoles, PathNames::extension(path)),
            PathNames::deletingExtension(path)};
}

bool DocumentLocation::isPlaceable(const Document &document, const QString &gameFolder,
                                   bool userFolderMode, const std::optional<QString> &userFolder) {
    if (document.kind == FileRoles::Kind::None)
        return false;
    const bool packages = document.kind == FileRoles::Kind::Map;
    if (below(document.pathWithoutExtension, gameFolder, packages))
        return true;
    return userFolderMode && userFolder &&
           below(document.pathWithoutExtension, *userFolder, packages);
}

std::optional<QString> DocumentLocation::placedPath(const Document &document,
                                                    const QString &gameFolder, bool userFolderMode,
                                                    const std::optional<QString> &userFolder) {
    if (document.kind == FileRoles::Kind::None)
        return std::nullopt;
    if (isPlaceable(document, gameFolder, userFolderMode, userFolder))
        return document.pathWithoutExtension;

    // The same test on the paths with their links resolved, so that a file reached through a
    // linked folder (or a folder known by a link) is still found inside it. The game is then
    // told the path inside the folder as the launcher names that folder to it.
    const bool packages = document.kind == FileRoles::Kind::Map;
    const QString real = resolvedDocument(document.pathWithoutExtension);
    QStringList folders{gameFolder};
    if (userFolderMode && userFolder)
        folders.append(*userFolder);
    for (const QString &folder : folders) {
        const QString prefix = prefixOf(folder, packages);
        const QString realPrefix = resolved(prefix);
        if (real.startsWith(realPrefix, Qt::CaseSensitive))
            return prefix + real.mid(realPrefix.size());
    }
    return std::nullopt;
}

DocumentLocation::Opening DocumentLocation::playRequest(const FileRoles::Table &fileRoles,
                                                        const QString &file,
                                                        const QString &gameFolder,
                                                        bool userFolderMode,
                                                        const std::optional<QString> &userFolder) {
    const Document document = classify(fileRoles, file);
    if (document.kind == FileRoles::Kind::None)
        return {};
    const std::optional<QString> path =
        placedPath(document, gameFolder, userFolderMode, userFolder);
    if (!path)
        return {.request = std::nullopt, .misplaced = true};
    if (document.kind != FileRoles::Kind::Demo)
        return {.request = *path};
    if (path->contains(u'"'))
        return {};
    return {.request = DemoRequest::forPath(*path)};
}
