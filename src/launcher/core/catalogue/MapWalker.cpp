// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/MapWalker.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <chrono>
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

}  // namespace

class MapWalker::Listing {
  public:
    std::vector<Entry> entries;

    // Indexes the entries by name, once they are all listed and before anything looks beside
    // them: the walk does it, as the folder's first record is found.
    void index() {
        if (!byHash.empty())
            return;
        size_t size = 2;
        while (size < entries.size() * 2)
            size *= 2;
        byHash.assign(size, 0);
        for (quint32 i = 0; i < entries.size(); ++i) {
            size_t at = std::hash<std::string_view>()(entries[i].name) & (size - 1);
            while (byHash[at] != 0)
                at = (at + 1) & (size - 1);
            byHash[at] = i + 1;
        }
    }

    // What stands beside the file whose name without extension is `stem`: anything there
    // counts, as for a file-existence test, a link only when it leads somewhere. The listing
    // holds every name already, so a companion costs no look-up unless it is a link.
    Map::Companions companionsOf(std::string_view stem, int fd, std::string &description) const {
        std::string name;
        name.reserve(stem.size() + 4);
        const auto present = [&](const char *suffix) {
            name.assign(stem);
            name.append(suffix);
            const size_t mask = byHash.size() - 1;
            for (size_t at = std::hash<std::string_view>()(name) & mask; byHash[at] != 0;
                 at = (at + 1) & mask) {
                const Entry &entry = entries[byHash[at] - 1];
                if (entry.name != name)
                    continue;
                struct stat st;
                return !entry.link || (fd >= 0 && fstatat(fd, name.c_str(), &st, 0) == 0);
            }
            return false;
        };
        Map::Companions found;
        found.image = present(".jpg");
        found.cfg = present(".cfg");
        found.text = present(".txt");
        if (found.text)
            description = std::move(name);
        return found;
    }

  private:
    // Open addressing by the names' hashes: each slot 0 or an entry's number + 1.
    std::vector<quint32> byHash;
};

namespace {

// A folder being walked: its entries, read in one go, and a descriptor that opens its
// subfolders relative to it, so no path is ever longer than one name.
struct Level {
    std::shared_ptr<MapWalker::Listing> listing = std::make_shared<MapWalker::Listing>();
    size_t next = 0;
    size_t base = 0;  // the walk's path length without this folder's entries
    int fd = -1;      // held open by `open`, -1 while closed
    std::shared_ptr<MapWalker::OpenFolder> open;
    dev_t device = 0;
    ino_t inode = 0;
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
    level.open = std::make_shared<MapWalker::OpenFolder>(fd);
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
        level.listing->entries.push_back({entryName, directory, link});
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
    parent.open = std::make_shared<MapWalker::OpenFolder>(fd);
    return true;
}

// The folder's descriptor goes; readers of its records' companions may still hold it.
void closeLevel(Level &level) {
    level.open.reset();
    level.fd = -1;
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
    // Records not yet passed on, in the order found; each holds its folder open meanwhile.
    MapWalker::Finds pending;
    std::chrono::steady_clock::time_point pendingSince;
    int sinceCheck = 0;

    void pass() {
        if (pending.finds.empty())
            return;
        MapWalker::Finds finds = std::move(pending);
        pending = {};
        sink.foundAll(std::move(finds));
    }

    // A folder's records wait no longer than this while the walk lists the rest of it.
    void passWhenOld() {
        if (pending.finds.empty() || ++sinceCheck < 64)
            return;
        sinceCheck = 0;
        if (std::chrono::steady_clock::now() - pendingSince >= std::chrono::milliseconds(5))
            pass();
    }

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
            if (level.next == level.listing->entries.size()) {
                leave(levels);
                continue;
            }
            const Entry &entry = level.listing->entries[level.next++];
            path.resize(level.base);
            sink.visited();
            passWhenOld();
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
                    if (pending.finds.empty()) {
                        pending.user = user;
                        pending.fallbacks = fallbacks;
                        pendingSince = std::chrono::steady_clock::now();
                    }
                    if (pending.folders.empty() || pending.folders.back().open != level.open) {
                        level.listing->index();
                        pending.folders.push_back(
                            {path.substr(0, level.base), level.open, level.listing});
                    }
                    MapWalker::Find find;
                    find.folder = quint32(pending.folders.size() - 1);
                    find.entry = quint32(level.next - 1);
                    find.dot = quint32(dot);
                    find.demo = demo;
                    pending.finds.push_back(find);
                    // Enough to be worth handing on, and few folders held open meanwhile.
                    if (pending.finds.size() >= 128 || pending.folders.size() >= 16)
                        pass();
                }
            }
            if (entry.directory)
                enter(levels, entry.name, path.size());
        }
        pass();
        for (Level &level : levels)
            closeLevel(level);
    }

    void enter(std::vector<Level> &levels, const std::string &name, size_t base) {
        Level child;
        if (!openLevel(levels.back().fd, name.c_str(), true, child))
            return;
        child.base = base;
        if (levels.size() >= openLevels)
            closeLevel(levels.back());
        levels.push_back(std::move(child));
    }

    // Done with the deepest folder: back to the one above, or, when that cannot be reached
    // again, past it too.
    void leave(std::vector<Level> &levels) {
        Level done = std::move(levels.back());
        levels.pop_back();
        if (!levels.empty() && levels.back().fd < 0 && !reopen(levels.back(), done))
            levels.back().next = levels.back().listing->entries.size();
        closeLevel(done);
    }
};

}  // namespace

MapWalker::OpenFolder::~OpenFolder() {
    if (descriptor >= 0)
        close(descriptor);
}

Map MapWalker::describe(const Finds &finds, const Find &find) {
    const FoundFolder &folder = finds.folders[find.folder];
    const std::string &name = folder.listing->entries[find.entry].name;
    // Joined in a buffer of the thread's own: the decoded path is the record's one allocation
    // of it, its extension cut off in place.
    thread_local std::string encoded;
    encoded.assign(folder.path);
    encoded.push_back('/');
    encoded.append(name);
    QString path =
        QFile::decodeName(QByteArray::fromRawData(encoded.data(), qsizetype(encoded.size())));
    const int fd = folder.open ? folder.open->fd() : -1;
    std::string description;
    Map::Companions companions =
        folder.listing->companionsOf(std::string_view(name).substr(0, find.dot), fd, description);
    if (!description.empty() && fd >= 0) {
        std::optional<QByteArray> bytes = RegularFile::readAt(fd, description.c_str(), path);
        if (bytes && RegularFile::isAscii(*bytes))
            companions.description = std::move(bytes);
    }
    return Map(std::move(path), finds.user, find.demo, finds.fallbacks, std::move(companions));
}

void MapWalker::Sink::foundAll(Finds finds) {
    for (const Find &find : finds.finds)
        found(describe(finds, find));
}

void MapWalker::walk(const QString &folder, bool user, const FileRoles::Table &roles, Sink &sink,
                     std::shared_ptr<const Map::Fallbacks> fallbacks, std::stop_token stop) {
    Walk walk{{}, user, std::move(fallbacks), sink, std::move(stop), {}, {}, 0};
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
