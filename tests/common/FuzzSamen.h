// The main() of the small programs beside the fuzz targets that write a target's seed inputs
// into the folder named on the command line ("samen1<endung>", "samen2<endung>" ...), from
// which a libFuzzer run starts.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <vector>

inline int SchreibeFuzzSamen(int argc, char** argv, const std::vector<QByteArray>& samen,
                             const QString& endung)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    int n = 0;
    for (const QByteArray& s : samen) {
        QFile f(ordner.filePath(QStringLiteral("samen%1%2").arg(++n).arg(endung)));
        if (!f.open(QIODevice::WriteOnly) || f.write(s) != s.size())
            return 1;
    }
    return 0;
}
