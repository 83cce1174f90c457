// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <stop_token>

#include "core/catalogue/FileRoles.h"
#include "core/catalogue/map_record.h"

// Walks one folder at any depth and reports a Map record for every entry, file or folder, whose
// extension the file-role table knows. Runs on whatever thread calls it and touches nothing else.
namespace MapWalker {

// Receives what the walk finds, on the walking thread.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void found(Map record) = 0;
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
