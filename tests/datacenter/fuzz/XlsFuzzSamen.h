// The seeds of the .xls reader's fuzzing: workbooks as the program's own export writes them,
// small and large (shared strings in CONTINUE records, a text cut between two records), and
// workbooks built record by record here that use every record and every part of the compound
// file the reader walks: shared strings of 8-bit, 16-bit, rich and extended texts, a sheet's
// DIMENSIONS (in BIFF8's layout and in the older one), LABELSST, LABEL, NUMBER, RK, MULRK,
// FORMULA with a cached number, with a text in the STRING record after it and with a boolean,
// BOOLERR with a boolean and an error value, numbers in a date format of the workbook's own and
// in a built-in time format (FORMAT, XF); a workbook in the
// mini stream, and one whose sector table is listed in a DIFAT sector.
#pragma once

#include "datacenter/UTabellenDatei.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <string_view>
#include <vector>

namespace xlssamen {

inline void U8(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
}

inline void U16(QByteArray& b, quint32 v)
{
    U8(b, v);
    U8(b, v >> 8);
}

inline void U32(QByteArray& b, quint32 v)
{
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}

inline QByteArray Satz(quint16 typ, const QByteArray& daten)
{
    QByteArray b;
    U16(b, typ);
    U16(b, quint32(daten.size()));
    return b + daten;
}

inline QByteArray Bof(quint16 version, quint16 art)
{
    QByteArray d;
    U16(d, version);
    U16(d, art);
    d.append(12, '\0');
    return Satz(0x0809, d);
}

// Row, column and format of a cell record.
inline QByteArray Zelle(quint16 zeile, quint16 spalte)
{
    QByteArray d;
    U16(d, zeile);
    U16(d, spalte);
    U16(d, 15);
    return d;
}

inline QByteArray Zahl(double wert)
{
    QByteArray d(8, '\0');
    std::memcpy(d.data(), &wert, 8);
    return d;
}

// A workbook stream: globals with the sheet's place and the shared strings (one text goes on in
// a CONTINUE record, with 16-bit characters there), then the sheet with every cell record.
// `biff8` false: the older BOF version and the DIMENSIONS layout of 16-bit rows.
inline QByteArray Arbeitsmappe(bool biff8)
{
    QByteArray sst;
    U32(sst, 8);
    U32(sst, 4);
    U16(sst, 5); // 8-bit characters
    U8(sst, 0x00);
    sst.append("Motor");
    U16(sst, 3); // 16-bit characters
    U8(sst, 0x01);
    for (char16_t c : {u'ä', u'€', u'x'})
        U16(sst, c);
    U16(sst, 4); // rich text (one run) and an extended part of 6 bytes
    U8(sst, 0x0C);
    U16(sst, 1);
    U32(sst, 6);
    sst.append("Fett");
    U32(sst, 0x00010000);
    sst.append(6, 'e');
    U16(sst, 12); // cut after 4 characters: the rest in the CONTINUE record, 16-bit there
    U8(sst, 0x00);
    sst.append("Reif");
    QByteArray weiter;
    U8(weiter, 0x01);
    for (char16_t c : std::u16string_view(u"en Ωmega"))
        U16(weiter, c);

    const QByteArray name("Blatt");
    QByteArray global = Bof(biff8 ? 0x0600 : 0x0500, 0x0005);
    const qsizetype blattPlatz = global.size() + 4;
    {
        QByteArray d;
        U32(d, 0);
        U8(d, 0);
        U8(d, 0);
        U8(d, quint32(name.size()));
        U8(d, 0);
        global += Satz(0x0085, d + name);
    }
    {
        // A date format of its own and cell formats 0 to 17: 16 shows that date, 17 the
        // built-in time format 21.
        QByteArray f;
        U16(f, 164);
        U16(f, 10);
        U8(f, 0);
        f.append("dd.mm.yyyy");
        global += Satz(0x041E, f);
        for (quint32 xf = 0; xf < 18; ++xf) {
            QByteArray x;
            U16(x, 0);
            U16(x, xf == 16 ? 164 : xf == 17 ? 21 : 0);
            x.append(16, '\0');
            global += Satz(0x00E0, x);
        }
    }
    global += Satz(0x00FC, sst) + Satz(0x003C, weiter) + Satz(0x000A, {});
    qToLittleEndian(quint32(global.size()), global.data() + blattPlatz);

    QByteArray blatt = Bof(biff8 ? 0x0600 : 0x0500, 0x0010);
    QByteArray d;
    if (biff8) {
        U32(d, 0);
        U32(d, 9);
        U16(d, 0);
        U16(d, 6);
        U16(d, 0);
    } else {
        U16(d, 0);
        U16(d, 9);
        U16(d, 0);
        U16(d, 6);
        U16(d, 0);
    }
    blatt += Satz(0x0200, d);
    for (quint32 i = 0; i < 4; ++i) {
        QByteArray z = Zelle(quint16(i), 0);
        U32(z, i);
        blatt += Satz(0x00FD, z); // LABELSST
    }
    {
        QByteArray z = Zelle(0, 1);
        U16(z, 6);
        U8(z, 0);
        blatt += Satz(0x0204, z + "Label!"); // LABEL, 8-bit
        z = Zelle(1, 1);
        U16(z, 2);
        U8(z, 1);
        U16(z, u'ß');
        U16(z, u'€');
        blatt += Satz(0x0204, z); // LABEL, 16-bit
    }
    blatt += Satz(0x0203, Zelle(2, 1) + Zahl(3.25)); // NUMBER
    {
        QByteArray z = Zelle(3, 1);
        U32(z, (1234u << 2) | 0x02 | 0x01); // RK: 12.34
        blatt += Satz(0x027E, z);
        QByteArray m;
        U16(m, 4);
        U16(m, 1);
        for (quint32 rk : {(7u << 2) | 0x02, 0x3FF00000u, (quint32(-5) << 2) | 0x02}) {
            U16(m, 15);
            U32(m, rk);
        }
        U16(m, 3);
        blatt += Satz(0x00BD, m); // MULRK, columns 1 to 3
    }
    {
        QByteArray f = Zelle(5, 1) + Zahl(42.5);
        U16(f, 0);
        U32(f, 0);
        U16(f, 0);
        blatt += Satz(0x0006, f); // FORMULA with a cached number
        QByteArray t = Zelle(6, 1);
        t.append("\0\0\0\0\0\0\xFF\xFF", 8); // its cached value is a text in the next record
        U16(t, 0);
        U32(t, 0);
        U16(t, 0);
        blatt += Satz(0x0006, t);
        QByteArray s;
        U16(s, 6);
        U8(s, 0);
        blatt += Satz(0x0207, s + "Formel");
    }
    {
        QByteArray b = Zelle(7, 1);
        U8(b, 1);
        U8(b, 0);
        blatt += Satz(0x0205, b); // BOOLERR: true
        b = Zelle(7, 2);
        U8(b, 0x2A);
        U8(b, 1);
        blatt += Satz(0x0205, b); // BOOLERR: the error #N/A
        QByteArray f = Zelle(7, 3);
        f.append("\x01\0\0\0\0\0\xFF\xFF", 8); // a formula's cached boolean: false
        U16(f, 0);
        U32(f, 0);
        U16(f, 0);
        blatt += Satz(0x0006, f);
    }
    {
        QByteArray z = Zelle(8, 1);
        z[4] = 16;
        blatt += Satz(0x0203, z + Zahl(45352.0)); // the date 2024-03-01
        z = Zelle(8, 2);
        z[4] = 17;
        U32(z, 0x3FE00000u); // RK 0.5 in the time format: 12:00:00
        blatt += Satz(0x027E, z);
    }
    blatt += Satz(0x000A, {});
    return global + blatt;
}

inline void Eintrag(QByteArray& verzeichnis, const QString& name, quint8 typ, quint32 kind,
                    quint32 start, quint32 groesse)
{
    QByteArray e;
    for (const QChar c : name)
        U16(e, c.unicode());
    e.append(64 - e.size(), '\0');
    U16(e, name.isEmpty() ? 0 : quint32((name.size() + 1) * 2));
    U8(e, typ);
    U8(e, 1);
    U32(e, 0xFFFFFFFF);
    U32(e, 0xFFFFFFFF);
    U32(e, kind);
    e.append(36, '\0');
    U32(e, start);
    U32(e, groesse);
    U32(e, 0);
    verzeichnis += e;
}

// A compound file of 512-byte sectors around the stream: in the mini stream (`klein`; the
// stream must be below 4,096 bytes) or in sectors of its own (padded to 4,096 bytes), with the
// sector table listed in the header or (`difat`) in a DIFAT sector.
inline QByteArray Verbund(QByteArray strom, bool klein, bool difat)
{
    constexpr quint32 kEnde = 0xFFFFFFFE, kFrei = 0xFFFFFFFF;
    std::vector<QByteArray> sektoren;
    std::vector<quint32> fat;
    const auto kette = [&](QByteArray daten) {
        daten.append((512 - daten.size() % 512) % 512, '\0');
        const quint32 start = quint32(sektoren.size());
        for (qsizetype pos = 0; pos < daten.size(); pos += 512) {
            sektoren.push_back(daten.mid(pos, 512));
            fat.push_back(pos + 512 < daten.size() ? quint32(sektoren.size()) : kEnde);
        }
        return start;
    };
    quint32 rootStart = kEnde, rootGroesse = 0, start = 0, miniFat = kEnde, miniFatAnzahl = 0;
    quint32 groesse = quint32(strom.size());
    if (klein) {
        strom.append((64 - strom.size() % 64) % 64, '\0');
        rootStart = kette(strom);
        rootGroesse = quint32(strom.size());
        QByteArray mf;
        const quint32 n = quint32(strom.size() / 64);
        for (quint32 i = 0; i < n; ++i)
            U32(mf, i + 1 < n ? i + 1 : kEnde);
        while (mf.size() % 512)
            U32(mf, kFrei);
        miniFatAnzahl = quint32(mf.size() / 512);
        miniFat = kette(mf);
    } else {
        if (strom.size() < 4096)
            strom.append(4096 - strom.size(), '\0'); // below that it would be in the mini stream
        groesse = quint32(strom.size());
        start = kette(strom);
    }
    QByteArray verzeichnis;
    Eintrag(verzeichnis, QStringLiteral("Root Entry"), 5, 1, rootStart, rootGroesse);
    Eintrag(verzeichnis, QStringLiteral("Workbook"), 2, kFrei, start, groesse);
    Eintrag(verzeichnis, {}, 0, kFrei, 0, 0);
    Eintrag(verzeichnis, {}, 0, kFrei, 0, 0);
    const quint32 verzeichnisStart = kette(verzeichnis);
    quint32 difatSektor = kEnde;
    if (difat) {
        difatSektor = quint32(sektoren.size());
        sektoren.emplace_back(512, '\0');
        fat.push_back(0xFFFFFFFC);
    }
    quint32 fatAnzahl = 1;
    while ((sektoren.size() + fatAnzahl + 127) / 128 > fatAnzahl)
        ++fatAnzahl;
    const quint32 ersterFat = quint32(sektoren.size());
    for (quint32 i = 0; i < fatAnzahl; ++i)
        fat.push_back(0xFFFFFFFD);
    while (fat.size() % 128)
        fat.push_back(kFrei);
    for (quint32 i = 0; i < fatAnzahl; ++i) {
        QByteArray s;
        for (quint32 k = 0; k < 128; ++k)
            U32(s, fat[i * 128 + k]);
        sektoren.push_back(s);
    }
    if (difat) {
        QByteArray s;
        for (quint32 i = 0; i < 127; ++i)
            U32(s, i < fatAnzahl ? ersterFat + i : kFrei);
        U32(s, kEnde);
        sektoren[difatSektor] = s;
    }
    QByteArray kopf("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    kopf.append(16, '\0');
    for (quint32 v : {0x003E, 0x0003, 0xFFFE, 9, 6})
        U16(kopf, v);
    kopf.append(6, '\0');
    U32(kopf, 0);
    U32(kopf, fatAnzahl);
    U32(kopf, verzeichnisStart);
    U32(kopf, 0);
    U32(kopf, 4096);
    U32(kopf, miniFat);
    U32(kopf, miniFatAnzahl);
    U32(kopf, difatSektor);
    U32(kopf, difat ? 1 : 0);
    for (quint32 i = 0; i < 109; ++i)
        U32(kopf, !difat && i < fatAnzahl ? ersterFat + i : kFrei);
    for (const QByteArray& s : sektoren)
        kopf += s;
    return kopf;
}

} // namespace xlssamen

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
    // Many rows of shared strings in several CONTINUE records.
    QList<QStringList> lang;
    for (int r = 0; r < 250; ++r)
        lang << QStringList{QStringLiteral("Eigenschaft %1").arg(r),
                            QStringLiteral("Wert %1").arg(r)};
    samen.push_back(XlsTabelle(QStringLiteral("Lang"), lang));
    for (const bool biff8 : {true, false}) {
        const QByteArray mappe = xlssamen::Arbeitsmappe(biff8);
        samen.push_back(xlssamen::Verbund(mappe, false, false));
        samen.push_back(xlssamen::Verbund(mappe, true, false));
        samen.push_back(xlssamen::Verbund(mappe, false, true));
    }
    return samen;
}
