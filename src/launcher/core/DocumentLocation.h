#pragma once

#include <QHash>
#include <QString>
#include <optional>

// Where a map or demo opened from the desktop must lie for the game to use it: a demo anywhere
// below the game folder (or the user folder in user folder mode), a map below the "packages"
// folder of one of them. The rule compares texts, as the game's own look-up does.
namespace DocumentLocation {

enum class Kind { Map, Demo };

// The last path component's extension (after its last full stop, which must not lead the name).
QString pathExtension(const QString &path);
// `path` without that extension and its full stop.
QString deletingPathExtension(const QString &path);

// Demo for the role "Viewer", a map for any other role, none when the extension has no role.
std::optional<Kind> kindOf(const QHash<QString, QString> &fileRoles, const QString &path);

// Whether the file at `pathWithoutExtension` lies where the game can use it. The user folder is
// tried only in user folder mode, and only when there is one.
bool isPlaceable(Kind kind, const QString &pathWithoutExtension, const QString &gameFolder,
                 bool userFolderMode, const std::optional<QString> &userFolder);

}  // namespace DocumentLocation
