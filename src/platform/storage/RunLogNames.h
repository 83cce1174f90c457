// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The names of the per-run log files kept in a log folder, and which old ones go when a new run
// has been added. A run's file is named by its start time, "2026-12-21T10-15-30.log", with "-2",
// "-3" … before ".log" when runs start in the same second; only names of exactly that form are
// ours, so nothing else in the folder is ever chosen for deletion.
namespace RunLogNames {

// The name for a run that started at `start` (local time), the `attempt`th of its second
// counting from 1.
QString name(const QDateTime &start, int attempt = 1);

// Whether `fileName` is one of ours.
bool isOurs(const QString &fileName);

// The newest of ours among `fileNames`, empty when none is ours.
QString newest(const QStringList &fileNames);

struct Entry {
    QString name;
    qint64 bytes = 0;
};

// Of `entries` (the folder's files, in any order), the ones of ours to delete so that at most
// `keepRuns` runs and `keepBytes` bytes remain (a negative bound is no bound), oldest first. The
// newest run is never among them.
QStringList toDelete(QList<Entry> entries, int keepRuns, qint64 keepBytes);

}  // namespace RunLogNames
