// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BenchFigures.h"

#include <QFile>
#include <algorithm>

namespace BenchFigures {

// Reads load and memory figures as text from Linux's /proc and reduces a set of timings to single
// values. A figure that cannot be read comes back as a marker, "?" or -1, and an empty set gives
// 0. The median and the percentile sort a copy taken by value, so the caller's runs keep their
// order.
QString loadAverage() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(u' ', 0, 2)
                                          : QStringLiteral("?");
}

long long residentKilobytes(pid_t pid) {
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid)
                     : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmRSS:   1234 kB": cutting the six characters of the label, trimming
    // and taking the first word leaves 1234.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double minimum(const std::vector<double> &values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is cut to a whole number: 200 values at 0.9 give index 180. At 1 it would be 200,
    // one past the end, so it is held to 199. A negative `p` has no valid index.
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

}  // namespace BenchFigures
