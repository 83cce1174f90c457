#include "core/catalogue/MapWalker.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalogue/PathNames.h"

namespace {

struct Entry {
    std::string name;
    bool directory;
};

// Reads a folder's entries in one go, so that no descriptor stays open while its subfolders are
// walked (a deep tree would otherwise run out of them).
// `nofollow` refuses a folder that was swapped for a link after it was listed.
bool readFolder(const std::string &path, bool nofollow, std::vector<Entry> &entries) {
    const int fd = open(path.empty() ? "/" : path.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    while (const dirent *ent = readdir(dir)) {
        const char *name = ent->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool directory = ent->d_type == DT_DIR;
        if (ent->d_type == DT_UNKNOWN) {
            struct stat st;
            directory = fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, directory});
    }
    closedir(dir);
    return true;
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

    // `path` is the folder's path as bytes ("" for the root folder "/"); entries are joined to it
    // with "/" and it is given back as it came.
    void folder(std::string &path, bool nofollow) {
        std::vector<Entry> entries;
        if (!readFolder(path, nofollow, entries))
            return;
        const size_t base = path.size();
        for (Entry &entry : entries) {
            if (stop.stop_requested())
                return;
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
                if (!(demo && path.find('"') != std::string::npos))
                    sink.found(
                        Map(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))),
                            user, demo, fallbacks));
            }
            if (entry.directory)
                folder(path, true);
            path.resize(base);
        }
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
    // The folder itself may be a link (a game folder kept elsewhere); only what lies below it is
    // never followed.
    walk.folder(path, false);
}
