// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

#include <sys/types.h>

// The figures every benchmark prints beside its timings: the machine's load, a process's
// resident memory, and the order statistics of a set of runs.
namespace BenchFigures {

// The load average over 1, 5 and 15 minutes, as /proc/loadavg gives it ("?" when unreadable).
QString loadAverage();
// VmRSS of process `pid` (this process when 0) in kilobytes; -1 when it cannot be read.
long long residentKilobytes(pid_t pid = 0);

// Of a non-empty set: the median (the mean of the middle two for an even count), the smallest,
// and the value at fraction `p` of the sorted set (1 gives the largest); 0 for an empty set.
double median(std::vector<double> values);
double minimum(const std::vector<double> &values);
double percentile(std::vector<double> values, double p);

}  // namespace BenchFigures
