// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/RunLogNames.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// One pattern both decides which names are ours and yields the parts they are sorted by, so name()
// must keep writing what it reads. newest() and toDelete() drop foreign names before comparing
// keys.
const QRegularExpression &ourName() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2})(?:-([2-9]|[1-9]\d+))?\.log$)"));
    return pattern;
}

// Start time, then the attempt within its second: the order the runs were made in.
struct Key {
    // Fixed-width fields, largest unit first, make text order the order of time. The attempt is
    // compared as a number, since as text "10" would come before "9".
    QString time;
    qint64 attempt = 1;
    friend bool operator<(const Key &a, const Key &b) {
        return a.time != b.time ? a.time < b.time : a.attempt < b.attempt;
    }
};

Key keyOf(const QString &name) {
    const QRegularExpressionMatch m = ourName().match(name);
    return {m.captured(1), m.hasCaptured(2) ? m.captured(2).toLongLong() : 1};
}

}  // namespace

QString RunLogNames::name(const QDateTime &start, int attempt) {
    const QString stamp = start.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    return attempt <= 1 ? stamp + QStringLiteral(".log")
                        : QStringLiteral("%1-%2.log").arg(stamp).arg(attempt);
}

bool RunLogNames::isOurs(const QString &fileName) {
    return ourName().match(fileName).hasMatch();
}

QString RunLogNames::newest(const QStringList &fileNames) {
    QString found;
    for (const QString &name : fileNames)
        if (isOurs(name) && (found.isEmpty() || keyOf(found) < keyOf(name)))
            found = name;
    return found;
}

QStringList RunLogNames::toDelete(QList<Entry> entries, int keepRuns, qint64 keepBytes) {
    entries.removeIf([](const Entry &e) { return !isOurs(e.name); });
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return keyOf(b.name) < keyOf(a.name); });
    // Newest first: keep while within both bounds, the newest always; once one run is beyond
    // them, every older one is too.
    QStringList out;
    qint64 kept = 0;
    bool full = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        // With 100 bytes allowed and sizes 60, 30, 20, 5 from the newest, 60 and 30 stay; 20 would
        // make 110, so it goes, and so does the 5 that would still fit. The test i > 0 spares the
        // newest even when keepRuns is 0.
        full = full || (i > 0 && ((keepRuns >= 0 && i >= keepRuns) ||
                                  (keepBytes >= 0 && kept + e.bytes > keepBytes)));
        if (full)
            out.prepend(e.name);
        else
            kept += e.bytes;
    }
    return out;
}
