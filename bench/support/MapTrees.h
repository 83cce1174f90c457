// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <string>

// The game folders the catalogue's benchmarks list: folders of 100 entries, up to ten
// subfolders among them, 20 records a folder (15 maps, 5 demos), each with a preview, a
// description and, for every other one, settings; the rest other files.
namespace MapTrees {

constexpr int entriesPerFolder = 100;
constexpr int recordsPerFolder = 20;

// The records a tree of `entries` entries holds.
constexpr int recordsIn(int entries) {
    return entries / entriesPerFolder * recordsPerFolder;
}
// Writes `bytes` to a new or emptied file at `path` (encoded); false when it could not.
bool writeFile(const std::string &path, const QByteArray &bytes);
// Makes the tree at `where` (which must not exist); false when a file could not be written.
bool make(const QString &where, int entries);
// The name (without extension) and the description of record number `n`, in the order made.
std::string mapName(quint32 n);
QString description(quint32 n);
// Keeps trees from one run to the next: moves the kept tree of `entries` entries to `where` when
// BENCH_MAP_TREES names a folder that holds one, else makes it. `keep` moves it back.
bool take(const QString &where, int entries);
void keep(const QString &where, int entries);

}  // namespace MapTrees
