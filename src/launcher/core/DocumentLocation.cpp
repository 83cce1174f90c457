/*
 * Decides by text alone, without looking at the disk: the extension picks a kind from the role
 * table, and the start of the path is then compared with the folders allowed for that kind. Both
 * extension functions rely on one search for the full stop, so they agree on where a name ends.
 */
#include "core/DocumentLocation.h"

namespace {

// Index of the extension's full stop, or -1.
qsizetype extensionDot(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // In "/a.b/c" the stop at 2 belongs to a folder, before the slash at 4; in "/a/.x" it is at 3,
    // right after the slash at 2. Neither starts an extension.
    if (dot <= slash + 1)
        return -1;
    return dot;
}

bool below(const QString &path, const QString &folder, bool packages) {
    const QString prefix = packages ? folder + QStringLiteral("/packages") : folder;
    return path.startsWith(prefix, Qt::CaseSensitive);
}

}  // namespace

QString DocumentLocation::pathExtension(const QString &path) {
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString DocumentLocation::deletingPathExtension(const QString &path) {
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

std::optional<DocumentLocation::Kind> DocumentLocation::kindOf(
    const QHash<QString, QString> &fileRoles, const QString &path) {
    const auto it = fileRoles.constFind(pathExtension(path));
    if (it == fileRoles.cend())
        return std::nullopt;
    return *it == QLatin1String("Viewer") ? Kind::Demo : Kind::Map;
}

bool DocumentLocation::isPlaceable(Kind kind, const QString &pathWithoutExtension,
                                   const QString &gameFolder, bool userFolderMode,
                                   const std::optional<QString> &userFolder) {
    const bool packages = kind == Kind::Map;
    // The game folder counts in user folder mode too.
    if (below(pathWithoutExtension, gameFolder, packages))
        return true;
    return userFolderMode && userFolder && below(pathWithoutExtension, *userFolder, packages);
}
