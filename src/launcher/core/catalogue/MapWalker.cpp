// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/MapWalker.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalogue/PathNames.h"
#include "core/catalogue/RegularFile.h"

namespace {

struct Entry {
    std::string name;
    bool directory;
    bool link;
};

// A folder being walked: its entries, read in one go, and a descriptor that opens its
// subfolders relative to it, so no path is ever longer than one name.
struct Level {
    std::vector<Entry> entries;
    size_t next = 0;
    size_t base = 0;  // the walk's path length without this folder's entries
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // The entries by name, made when the first record of the folder asks for its companions.
    std::vector<quint32> byName;
};

// Folders deeper than this are left with their descriptors closed while their subfolders are
// walked, and opened again through "..", so a tree of any depth runs out of no descriptors.
constexpr size_t openLevels = 64;

// `nofollow` refuses a folder that was swapped for a link after it was listed.
bool openLevel(int at, const char *name, bool nofollow, Level &level) {
    const int fd =
        openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    struct stat st;
    const int listed = fstat(fd, &st) == 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    DIR *dir = listed < 0 ? nullptr : fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            close(listed);
        close(fd);
        return false;
    }
    level.fd = fd;
    level.device = st.st_dev;
    level.inode = st.st_ino;
    while (const dirent *ent = readdir(dir)) {
        const char *entryName = ent->d_name;
        if (entryName[0] == '.' &&
            (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0')))
            continue;
        bool directory = ent->d_type == DT_DIR;
        bool link = ent->d_type == DT_LNK;
        if (ent->d_type == DT_UNKNOWN) {
            struct stat entry;
            const bool known = fstatat(fd, entryName, &entry, AT_SYMLINK_NOFOLLOW) == 0;
            directory = known && S_ISDIR(entry.st_mode);
            link = known && S_ISLNK(entry.st_mode);
        }
        level.entries.push_back({entryName, directory, link});
    }
    closedir(dir);
    return true;
}

// Opens `parent` again from its subfolder `child`; false when ".." is no longer the folder
// left (it was moved meanwhile).
bool reopen(Level &parent, const Level &child) {
    if (child.fd < 0)
        return false;
    const int fd = openat(child.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode) {
        close(fd);
        return false;
    }
    parent.fd = fd;
    return true;
}

// What stands beside a record's file, from its folder's listing: the folder is open and listed
// already, so a companion costs no look-up unless it is a link, and a description one read.
// `stem` is the file's name without its extension; `folderPath` the folder's encoded path.
Map::Companions companionsOf(Level &level, std::string_view stem, std::string_view folderPath) {
    if (level.byName.empty() && !level.entries.empty()) {
        level.byName.resize(level.entries.size());
        for (quint32 i = 0; i < level.byName.size(); ++i)
            level.byName[i] = i;
        std::sort(level.byName.begin(), level.byName.end(), [&](quint32 a, quint32 b) {
            return level.entries[a].name < level.entries[b].name;
        });
    }
    std::string name;
    name.reserve(stem.size() + 4);
    // Anything there counts, as for a file-existence test: a link only when it leads somewhere.
    const auto present = [&](const char *suffix) {
        name.assign(stem);
        name.append(suffix);
        const auto at = std::lower_bound(
            level.byName.begin(), level.byName.end(), name,
            [&](quint32 i, const std::string &n) { return level.entries[i].name < n; });
        if (at == level.byName.end() || level.entries[*at].name != name)
            return false;
        struct stat st;
        return !level.entries[*at].link || fstatat(level.fd, name.c_str(), &st, 0) == 0;
    };
    Map::Companions found;
    found.image = present(".jpg");
    found.cfg = present(".cfg");
    found.text = present(".txt");
    if (found.text) {
        std::optional<QByteArray> bytes = RegularFile::readAt(
            level.fd, QByteArrayView(folderPath.data(), qsizetype(folderPath.size())),
            name.c_str());
        if (bytes && RegularFile::isAscii(*bytes))
            found.description = std::move(bytes);
    }
    return found;
}

// Whether a name survives decoding and encoding unchanged, that is whether a QString path can
// stand for it.
bool roundTrips(const std::string &name) {
    const QByteArray bytes = QByteArray::fromRawData(name.data(), qsizetype(name.size()));
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

struct Walk {
    QHash<QByteArray, bool> isDemo;  // encoded extension -> demo
    bool user;
    std::shared_ptr<const Map::Fallbacks> fallbacks;
    MapWalker::Sink &sink;
    std::stop_token stop;

    // `path` is the folder's path as bytes ("" for the root folder "/"); entries are joined to
    // it with "/". Depth first, without recursion: a deep tree must not exhaust the stack.
    void run(std::string &path) {
        std::vector<Level> levels(1);
        // The folder itself may be a link (a game folder kept elsewhere); only what lies below
        // it is never followed.
        if (!openLevel(AT_FDCWD, path.empty() ? "/" : path.c_str(), false, levels.back()))
            return;
        levels.back().base = path.size();
        while (!levels.empty()) {
            if (stop.stop_requested())
                break;
            Level &level = levels.back();
            if (level.next == level.entries.size()) {
                leave(levels);
                continue;
            }
            const Entry &entry = level.entries[level.next++];
            path.resize(level.base);
            sink.visited();
            const qsizetype dot =
                PathNames::extensionDot(entry.name.data(), qsizetype(entry.name.size()));
            const auto kind =
                dot < 0 ? isDemo.cend()
                        : isDemo.constFind(QByteArray::fromRawData(
                              entry.name.data() + dot + 1, qsizetype(entry.name.size()) - dot - 1));
            if (kind == isDemo.cend() && !entry.directory)
                continue;
            if (!roundTrips(entry.name))
                continue;
            path.push_back('/');
            path.append(entry.name);
            if (kind != isDemo.cend()) {
                const bool demo = kind.value();
                if (!(demo && path.find('"') != std::string::npos)) {
                    Map::Companions companions =
                        companionsOf(level, std::string_view(entry.name).substr(0, size_t(dot)),
                                     std::string_view(path).substr(0, level.base));
                    sink.found(
                        Map(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))),
                            user, demo, fallbacks, std::move(companions)));
                }
            }
            if (entry.directory)
                enter(levels, entry.name, path.size());
        }
        for (Level &level : levels)
            if (level.fd >= 0)
                close(level.fd);
    }

    static void enter(std::vector<Level> &levels, const std::string &name, size_t base) {
        Level child;
        if (!openLevel(levels.back().fd, name.c_str(), true, child))
            return;
        child.base = base;
        if (levels.size() >= openLevels) {
            close(levels.back().fd);
            levels.back().fd = -1;
        }
        levels.push_back(std::move(child));
    }

    // Done with the deepest folder: back to the one above, or, when that cannot be reached
    // again, past it too.
    static void leave(std::vector<Level> &levels) {
        Level done = std::move(levels.back());
        levels.pop_back();
        if (!levels.empty() && levels.back().fd < 0 && !reopen(levels.back(), done))
            levels.back().next = levels.back().entries.size();
        if (done.fd >= 0)
            close(done.fd);
    }
};

}  // namespace

void MapWalker::walk(const QString &folder, bool user, const FileRoles::Table &roles, Sink &sink,
                     std::shared_ptr<const Map::Fallbacks> fallbacks, std::stop_token stop) {
    Walk walk{{}, user, std::move(fallbacks), sink, std::move(stop)};
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        walk.isDemo.insert(QFile::encodeName(it.key()), FileRoles::isDemoRole(it.value()));
    QByteArray root = QFile::encodeName(folder);
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    if (root.isEmpty())
        return;
    std::string path(root.constData(), size_t(root.size()));
    if (path == "/")
        path.clear();
    walk.run(path);
}
