// The seeds of the ZIP package reader's fuzzing, written byte by byte (tests/common/TestZip.h):
// a package as the import takes it (a "Version.xml", stored and deflated entries, a folder), the
// same with a ZIP64 end record and the markers in the end record, a package of many entries,
// one whose entry inflates a megabyte of zeros, and one whose sizes lie.
#pragma once

#include "common/TestZip.h"

#include <QByteArray>
#include <QList>

#include <vector>

inline std::vector<QByteArray> ZipFuzzSamen()
{
    const QByteArray version =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Version><version>1.0</version>"
        "<onlinedir>AddOn\\Tools</onlinedir></Version>";
    const QList<TZipRohEintrag> paket{
        ZipRohGepackt("P1/Version.xml", version), ZipRohGespeichert("P1/", {}),
        ZipRohGespeichert("P1/Scripts/Main.pas", "begin end."),
        ZipRohGepackt("P1\\Daten\\Liste.txt", QByteArray("Zeile\r\n").repeated(200))};
    std::vector<QByteArray> samen{ZipRoh(paket), ZipRoh(paket, true)};
    QList<TZipRohEintrag> viele;
    for (int i = 0; i < 60; ++i)
        viele << ZipRohGespeichert("P/d" + QByteArray::number(i) + ".txt", QByteArray::number(i));
    samen.push_back(ZipRoh(viele));
    samen.push_back(ZipRoh({ZipRohNullen("P/nullen.bin", 1)}, true));
    TZipRohEintrag gelogen = ZipRohGepackt("P/gelogen.txt", QByteArray("abc").repeated(100));
    gelogen.Groesse = 10;
    samen.push_back(ZipRoh({gelogen}));
    return samen;
}
