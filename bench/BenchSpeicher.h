// The process's resident memory, for the benchmarks' memory counters.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

// Resident memory in MB (0 when /proc cannot be read).
inline double ProzessRssMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = statm.readAll().split(' ');
    return teile.size() > 1 ? teile.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                            : 0;
}
