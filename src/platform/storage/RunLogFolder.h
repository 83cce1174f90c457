// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/storage/RunLogNames.h"

// A folder of per-run log files (server runs, client runs): makes a new run's file, private to
// the user (0600, in a folder of 0700), and only then lets go of the oldest runs of ours beyond
// the folder's bounds. Files of other names are never touched.
class RunLogFolder {
  public:
    // `keepRuns` runs and `keepBytes` bytes at most (negative: no bound on bytes).
    RunLogFolder(QString folder, int keepRuns, qint64 keepBytes = -1);

    struct Opened {
        int descriptor = -1;  // open for writing, close-on-exec; the caller closes it
        QString path;
        QString error;               // why there is no descriptor
        bool missingFolder = false;  // the folder (or one above it) is not there
    };
    // A new file for a run that started at `start`.
    Opened create(const QDateTime &start) const;
    // The same in two halves, for a run that must not wait for the tidying: the new file, with
    // the folder made only when it is missing; then the folder made private and pruned.
    Opened createUntidied(const QDateTime &start) const;
    void tidy() const;

    QString path() const { return folder; }
    qint64 byteBound() const { return keepBytes; }

    // The bytes of our runs other than the one at `running`.
    qint64 bytesBesides(const QString &running) const;
    // Lets go of the oldest run of ours other than the one at `running`, to make room for it.
    // Answers the bytes freed, or -1 when there was none to let go.
    qint64 letGoOldest(const QString &running) const;

  private:
    // The file alone, in a folder that must be there.
    Opened openNew(const QDateTime &start) const;
    void prune() const;
    QList<RunLogNames::Entry> entries() const;

    QString folder;
    int keepRuns;
    qint64 keepBytes;
};
