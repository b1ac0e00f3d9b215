// Writes the seed workbooks of the .xls fuzz target into the folder named on the command line.
#include "XlsFuzzSamen.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    int n = 0;
    for (const QByteArray& samen : XlsFuzzSamen()) {
        QFile f(ordner.filePath(QStringLiteral("samen%1.xls").arg(++n)));
        if (!f.open(QIODevice::WriteOnly) || f.write(samen) != samen.size())
            return 1;
    }
    return 0;
}
