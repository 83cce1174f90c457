#include "core/documents/DocumentLocation.h"

#include "core/catalogue/PathNames.h"

namespace {

// A plain prefix test, as the game's own: no separator is required after the folder.
bool below(const QString &path, const QString &folder, bool packages) {
    const QString prefix = packages ? folder + QStringLiteral("/packages") : folder;
    return path.startsWith(prefix, Qt::CaseSensitive);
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
