// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "core/catalogue/FileRoles.h"
#include "core/catalogue/map_record.h"

// Walks one folder at any depth and reports a Map record for every entry, file or folder, whose
// extension the file-role table knows, with what stands beside it (its companions): the marks
// come from the folder's listing, the description from one read relative to the open folder.
// Runs on whatever thread calls it and touches nothing else.
namespace MapWalker {

// A folder the walk has open, shared with whoever still reads beside its records: closed once
// the last holder lets go.
class OpenFolder {
  public:
    explicit OpenFolder(int fd) : descriptor(fd) {}
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;
    ~OpenFolder();
    int fd() const { return descriptor; }

  private:
    int descriptor;
};

// A folder's entries as the walk listed them, kept while something still looks beside them.
class Listing;

// A folder some of the records found lie in, held open while they wait to be looked at.
struct FoundFolder {
    std::string path;  // encoded, "" for the root folder "/"
    std::shared_ptr<OpenFolder> open;
    std::shared_ptr<const Listing> listing;
};

// A record found and not yet looked at: what stands beside it is read by `describe`.
struct Find {
    quint32 folder = 0;  // the folder it lies in, in Finds::folders
    quint32 entry = 0;   // its entry in that folder's listing
    quint32 dot = 0;     // where its extension's full stop is in its name
    bool demo = false;
};

// Records found one after the other, in the order found, and the folders they lie in.
struct Finds {
    bool user = false;
    std::shared_ptr<const Map::Fallbacks> fallbacks;
    std::vector<FoundFolder> folders;
    std::vector<Find> finds;
};

// Makes a find's record (off the walk, if the sink likes): its marks from its folder's listing,
// its description read from its folder.
Map describe(const Finds &finds, const Find &find);

// Receives what the walk finds, on the walking thread.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void found(Map record) = 0;
    // Records in the order found, a few folders' worth at a time. By default each description is
    // read here and every record passed to found(); a sink may read them elsewhere, in the same
    // order.
    virtual void foundAll(Finds finds);
    // Called for every entry seen, match or not, so the sink can keep time.
    virtual void visited() {}
};

// Entries are met depth first, each folder's entries in the order the file system lists them,
// hidden ones included. Symbolic links are reported but never followed; folders that cannot
// be opened are passed over. A name that is not valid in the file-name encoding is passed
// over (and not entered), since no decoded path could name it. A demo whose path holds a
// double quote is passed over: it could not be quoted in the command that plays it.
// Every record gets `fallbacks` for its image. The walk ends early once `stop` is requested.
void walk(const QString &folder, bool user, const FileRoles::Table &roles, Sink &sink,
          std::shared_ptr<const Map::Fallbacks> fallbacks = nullptr, std::stop_token stop = {});
}  // namespace MapWalker
