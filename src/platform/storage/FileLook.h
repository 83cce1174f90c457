// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <sys/stat.h>

// One look at the files for one piece of work: while a FileLook lives on a thread, each path
// asked about there is looked at on the disk once, and asked again gets the same answer. For work
// that asks about the same files from several places at one moment (both commands shown, made
// again after a setting changed); never kept from one input to the next. Looks on a thread
// inside one another share the outer one.
class FileLook {
  public:
    FileLook();
    ~FileLook();
    FileLook(const FileLook &) = delete;
    FileLook &operator=(const FileLook &) = delete;

    // stat(2) of `path`, following links: false when it fails. From the look under way on this
    // thread when there is one.
    static bool stat(const QString &path, struct stat *status);

  private:
    struct Answer {
        bool found = false;
        struct stat status {};
    };
    QHash<QString, Answer> answers;
    bool outer = false;
};
