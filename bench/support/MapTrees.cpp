// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MapTrees.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the folder trees that benchmarks list, or reuses one kept from an earlier run. `take`
// renames a kept tree into place and otherwise calls `make`, which creates folders in number order
// and fills each up to entriesPerFolder; `keep` moves the tree back or deletes it. Names,
// descriptions and previews follow from the record number alone, so equal entry counts give equal
// trees.
constexpr int fanOut = 10;  // subfolders of a folder, themselves entries of it

const char *const vocabulary[] = {"harbor", "canyon", "fortress", "duel",       "night",
                                  "frozen", "temple", "ruins",    "deathmatch", "castle"};

QByteArray previewJpeg(int seed) {
    QImage image(160, 120, QImage::Format_RGB32);
    // 37 shares no factor with 360, so the sixteen seeds in use get different hues; seed 10 gives
    // 370 % 360 = 10.
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(20, 60, 120, 30, Qt::darkGray);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return bytes;
}

QString kept(int entries) {
    return qEnvironmentVariableIsSet("BENCH_MAP_TREES")
               ? qEnvironmentVariable("BENCH_MAP_TREES") + QStringLiteral("/tree-%1").arg(entries)
               : QString();
}

}  // namespace

namespace MapTrees {

bool writeFile(const std::string &path, const QByteArray &bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure. The result is held until after the close, so the
    // descriptor is released either way.
    const bool ok = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && ok;
}

// Names in an order unrelated to the walk's, so that arrivals land all over the sorted table.
std::string mapName(quint32 n) {
    // Multiplying by an odd number modulo 2^32 and the shifted xor can both be undone, so
    // different records never share a name. Record 1 becomes m9e3645df.
    quint32 h = n * 2654435761u;
    h ^= h >> 15;
    char name[16];
    std::snprintf(name, sizeof name, "m%08x", h);
    return name;
}

QString description(quint32 n) {
    // Record 23 takes words 3 and 2, "duel fortress"; the pairs repeat after 100 records.
    return QStringLiteral("A generated map, %1 %2 and more.\n")
        .arg(QLatin1String(vocabulary[n % 10]), QLatin1String(vocabulary[(n / 10) % 10]));
}

bool make(const QString &where, int entries) {
    const std::string root = QFile::encodeName(where).toStdString();
    // The division drops a remainder: 250 entries make 2 folders, and fewer than 100 make none,
    // not even the root.
    const int folders = entries / entriesPerFolder;
    std::vector<std::string> paths(static_cast<size_t>(folders));
    std::vector<QByteArray> previews;
    for (int i = 0; i < 16; ++i)
        previews.push_back(previewJpeg(i));
    quint32 n = 0;
    for (int f = 0; f < folders; ++f) {
        // Folders 1 to 10 go into the root, 11 to 20 into d1. A parent's number is lower than its
        // child's, so its path is known and its folder exists by now.
        paths[size_t(f)] =
            f == 0 ? root : paths[size_t((f - 1) / fanOut)] + "/d" + std::to_string(f);
        const std::string &dir = paths[size_t(f)];
        if (mkdir(dir.c_str(), 0755) != 0)
            return false;
        // With 25 folders, folders 0 and 1 hold ten subfolders, folder 2 holds the last four, and
        // the rest none. They count towards the folder's entries.
        const int subfolders = std::clamp(folders - 1 - f * fanOut, 0, fanOut);
        int written = subfolders;
        for (int i = 0; i < recordsPerFolder; ++i, ++n) {
            const std::string base = dir + "/" + mapName(n);
            const bool demo = i % 4 == 0;
            bool ok = writeFile(base + (demo ? ".vdm" : ".vmz"), "data");
            ok = ok && writeFile(base + ".jpg", previews[n % previews.size()]);
            ok = ok && writeFile(base + ".txt", description(n).toLatin1());
            written += 3;
            if (i % 2 == 0) {
                ok = ok && writeFile(base + ".cfg", "fog 100\n");
                ++written;
            }
            if (!ok)
                return false;
        }
        // The 20 records take 70 files, so a folder with ten subfolders gets 20 fillers and one
        // without gets 30.
        for (int i = written; i < entriesPerFolder; ++i)
            if (!writeFile(dir + "/other" + std::to_string(i) + ".dat", ""))
                return false;
    }
    return true;
}

bool take(const QString &where, int entries) {
    const QString from = kept(entries);
    if (!from.isEmpty() && QFile::rename(from, where))
        return true;
    return make(where, entries);
}

void keep(const QString &where, int entries) {
    const QString to = kept(entries);
    // QFile::rename does not replace an existing target. A tree that cannot be moved is deleted,
    // since the next `make` fails if `where` is still there.
    if (to.isEmpty() || !QFile::rename(where, to))
        QDir(where).removeRecursively();
}

}  // namespace MapTrees
