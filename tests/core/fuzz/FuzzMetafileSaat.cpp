// Writes the metafile fuzz target's seed files (TestMetafile::SaatDateien) into the folder
// given, each with the drawing size byte the target reads first.
#include "common/TestMetafile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner>\n", argv[0]);
        return 2;
    }
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(ordner.path()))
        return 1;
    int n = 0;
    for (const auto& [name, inhalt] : TestMetafile::SaatDateien()) {
        for (char groesse : {'\x20', '\x7f', '\xfe'}) {
            QFile f(ordner.filePath(QStringLiteral("%1-%2").arg(name).arg(int(uchar(groesse)))));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(1, groesse) + inhalt) < 0)
                return 1;
            ++n;
        }
    }
    std::printf("%d Saatdateien in %s\n", n, qPrintable(ordner.path()));
    return 0;
}
