// The seeds of the .xls reader's fuzzing: workbooks as the program's own export writes them,
// small and large (shared strings in CONTINUE records, a text cut between two records).
#pragma once

#include "datacenter/UTabellenDatei.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

inline std::vector<QByteArray> XlsFuzzSamen()
{
    std::vector<QByteArray> samen;
    samen.push_back(XlsTabelle(QStringLiteral("Eigenschaften"),
                               {{QStringLiteral("Eigenschaft"), QStringLiteral("Wert")},
                                {QStringLiteral("Reifen"), QStringLiteral("Ortmann ä€")},
                                {QStringLiteral("Motor"), QString()}}));
    QList<QStringList> gross;
    for (int r = 0; r < 40; ++r)
        gross << QStringList{QStringLiteral("Zeile %1").arg(r), QStringLiteral("gleich"),
                             r == 20 ? QString(4200, QChar(0x263A)) : QString::number(r * 7)};
    samen.push_back(XlsTabelle(QStringLiteral("Blatt"), gross));
    samen.push_back(XlsTabelle(QString(), {}));
    return samen;
}
