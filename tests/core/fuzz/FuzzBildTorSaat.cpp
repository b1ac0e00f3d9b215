// Writes the picture gate fuzz target's seed files (BildTorSamen) into the folder given, each
// once for every way the target's first byte chooses.
#include "common/BildTorSamen.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s <Ordner>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication anwendung(qtArgc, argv);
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(ordner.path()))
        return 1;
    int n = 0;
    for (const auto& [name, inhalt] : BildTorSamen::Samen()) {
        for (char weg : {'\x00', '\x01', '\x02', '\x03', '\x04'}) {
            QFile f(ordner.filePath(QStringLiteral("%1-%2").arg(name).arg(int(weg))));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(1, weg) + inhalt) < 0)
                return 1;
            ++n;
        }
    }
    std::printf("%d Saatdateien in %s\n", n, qPrintable(ordner.path()));
    return 0;
}
