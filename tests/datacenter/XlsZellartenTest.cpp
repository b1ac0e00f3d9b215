// What our .xls reader makes of numbers by their cell format: dates, times and both in the
// workbook's 1900 or 1904 date system, by built-in formats and by format texts of the
// workbook's own (quoted texts, bracketed parts and escapes are no date codes).
#include "datacenter/UXlsLeser.h"
#include "datacenter/fuzz/XlsFuzzSamen.h"

#include <gtest/gtest.h>

namespace {

struct TZellFall
{
    const char* Format; // a format text of the workbook's own; nullptr: the built-in one
    quint16 Eingebaut;
    double Wert;
    const char* Erwartet;
};

// One sheet whose cell in row i shows the number of case i in its format.
QByteArray MappeMitFormaten(const std::vector<TZellFall>& faelle, bool seit1904)
{
    namespace x = xlssamen;
    QByteArray global = x::Bof(0x0600, 0x0005);
    QByteArray d;
    x::U16(d, seit1904 ? 1 : 0);
    global += x::Satz(0x0022, d);
    for (size_t i = 0; i < faelle.size(); ++i) {
        if (!faelle[i].Format)
            continue;
        QByteArray f;
        x::U16(f, quint32(200 + i));
        x::U16(f, quint32(qstrlen(faelle[i].Format)));
        x::U8(f, 0);
        global += x::Satz(0x041E, f + faelle[i].Format);
    }
    for (size_t i = 0; i < faelle.size(); ++i) {
        QByteArray xf;
        x::U16(xf, 0);
        x::U16(xf, faelle[i].Format ? quint32(200 + i) : faelle[i].Eingebaut);
        xf.append(16, '\0');
        global += x::Satz(0x00E0, xf);
    }
    const qsizetype platz = global.size() + 4;
    QByteArray b;
    x::U32(b, 0);
    x::U8(b, 0);
    x::U8(b, 0);
    x::U8(b, 1);
    x::U8(b, 0);
    global += x::Satz(0x0085, b + "B") + x::Satz(0x000A, {});
    qToLittleEndian(quint32(global.size()), global.data() + platz);
    QByteArray blatt = x::Bof(0x0600, 0x0010);
    for (size_t i = 0; i < faelle.size(); ++i) {
        QByteArray z = x::Zelle(quint16(i), 0);
        z[4] = char(i);
        blatt += x::Satz(0x0203, z + x::Zahl(faelle[i].Wert));
    }
    return x::Verbund(global + blatt + x::Satz(0x000A, {}), false, false);
}

} // namespace

TEST(XlsZellarten, NumbersShowAsTheirFormatShowsThem)
{
    const std::vector<TZellFall> faelle1900{
        {nullptr, 0, 45352, "45352"},                  // General
        {nullptr, 14, 45352, "2024-03-01"},            // built-in date
        {nullptr, 20, 0.75, "18:00:00"},               // built-in time
        {nullptr, 22, 45352.5, "2024-03-01 12:00:00"}, // built-in date and time
        {nullptr, 14, 1, "1900-01-01"},
        {nullptr, 14, 59, "1900-02-28"},
        {nullptr, 14, 61, "1900-03-01"},
        {nullptr, 14, -3, "-3"},        // no day
        {nullptr, 14, 3e7, "30000000"}, // after the year 9999
        {"dd.mm.yyyy", 0, 45352, "2024-03-01"},
        {"[$-407]d. mmmm yyyy", 0, 45352, "2024-03-01"},
        {"hh:mm", 0, 0.5, "12:00:00"},
        {"[h]:mm:ss", 0, 1.5, "1.5"}, // elapsed hours: the number
        {nullptr, 46, 1.5, "1.5"},
        {"#,##0.00 \"Tage\"", 0, 3.5, "3.5"}, // "Tage" is quoted text
        {"0.0\\d", 0, 2.25, "2.25"},          // an escaped d
        {"[Red]0.00", 0, 1.5, "1.5"},         // a colour, no code
        {"General", 0, 12, "12"},
    };
    QList<QStringList> zeilen;
    QString grund;
    ASSERT_TRUE(LeseXlsSelbst(MappeMitFormaten(faelle1900, false), zeilen, grund))
        << grund.toStdString();
    ASSERT_EQ(zeilen.size(), qsizetype(faelle1900.size()));
    for (size_t i = 0; i < faelle1900.size(); ++i)
        EXPECT_EQ(zeilen.at(qsizetype(i)).value(0), QString::fromUtf8(faelle1900[i].Erwartet))
            << i << " " << (faelle1900[i].Format ? faelle1900[i].Format : "built-in");

    const std::vector<TZellFall> faelle1904{{nullptr, 14, 0, "1904-01-01"},
                                            {nullptr, 14, 43890, "2024-03-01"}};
    ASSERT_TRUE(LeseXlsSelbst(MappeMitFormaten(faelle1904, true), zeilen, grund))
        << grund.toStdString();
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_EQ(zeilen.at(0).value(0), QStringLiteral("1904-01-01"));
    EXPECT_EQ(zeilen.at(1).value(0), QStringLiteral("2024-03-01"));
}
