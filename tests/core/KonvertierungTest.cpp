/*
 * Checks conversions between times, numbers, dates and text against fixed expected results,
 * together with a few string helpers and a millisecond counter. Larger sets of cases stand in
 * local tables; a loop compares each row and adds its input or name to the failure message, so one
 * wrong row does not hide the rows after it. The two tests on the fixture run while Qt's default
 * locale is switched to US English, where the decimal sign is a point, so an expected comma has to
 * come from the conversion itself. The counter test moves a clock variable by hand instead of
 * waiting.
 */
#include "core/UKonvertierung.h"

#include <QLocale>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Runs the body with an English default locale, so a locale-dependent formatter shows up.
class KonvertierungEnglisch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the next line, because a default-constructed QLocale is a copy of
        // the current default.
        m_Alt = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default locale belongs to the whole process, so without this later tests in the same run
    // would inherit English.
    void TearDown() override { QLocale::setDefault(m_Alt); }
    QLocale m_Alt;
};

} // namespace

TEST_F(KonvertierungEnglisch, ZeitTexteMitDezimalkomma)
{
    struct Fall
    {
        const char* name;
        QString ist;
        const char* soll;
    };
    // The conversions run while this table is built, which is after SetUp, so they already see the
    // English locale. The "nk" rows round: 1235 ms to two places gives 1,24, and 1995 ms to one
    // place carries into the seconds as 2,0. A negative value that rounds to zero loses its sign
    // (-4 gives 0,00), while -1 with all three places keeps it. INT_MIN has no positive
    // counterpart in 32 bits, so a plain negation would overflow.
    const Fall faelle[] = {
        {"sek 0", MsZuSekText(0), "0,000"},
        {"sek 999", MsZuSekText(999), "0,999"},
        {"sek 60000 ohne Minuten", MsZuSekText(60000), "60,000"},
        {"sek 12345", MsZuSekText(12345), "12,345"},
        {"sek -500", MsZuSekText(-500), "-0,500"},
        {"sek -1", MsZuSekText(-1), "-0,001"},
        {"sek min", MsZuSekText(INT_MIN), "-2147483,648"},
        {"alias", RundenzeitZuText(1234567), "1234,567"},
        {"nk 2 ab", MsZuSekTextNk(1234, 2), "1,23"},
        {"nk 2 auf", MsZuSekTextNk(1235, 2), "1,24"},
        {"nk 1 Uebertrag", MsZuSekTextNk(1995, 1), "2,0"},
        {"nk 0", MsZuSekTextNk(1500, 0), "2"},
        {"nk negativ", MsZuSekTextNk(-1235, 2), "-1,24"},
        {"nk negativ null", MsZuSekTextNk(-4, 2), "0,00"},
        {"nk 5", MsZuSekTextNk2(1234, 5), "1,23400"},
        {"zehntel", ZehntelZuText(235), "23,5"},
        {"zehntel negativ", ZehntelZuText(-5), "-0,5"},
        {"float", FloatZuText(2.26), "2,3"},
        {"float ganz", FloatZuText(12.0), "12,0"},
        {"float minus null", FloatZuText(-0.04), "0,0"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.ist, QString::fromUtf8(f.soll)) << f.name;
}

TEST(Konvertierung, MinutenSekundenWerdenAbgeschnittenNichtGerundet)
{
    struct Fall
    {
        qint32 ms;
        // Number of decimals after the seconds; 0 also leaves out the comma, and 9 gives the same
        // three places as 3.
        int art;
        const char* soll;
    };
    // 83456 ms is 1 min, 23 s and 456 ms. Rounding 59999 to one place would give 01:00,0, so
    // 00:59,9 proves the cut. Minutes do not roll over into hours: 4500000 ms stays 75:00. For
    // INT_MIN, 2147483648 ms is 35791 whole minutes with 23648 ms left.
    const Fall faelle[] = {
        {83456, 3, "01:23,456"},       {83456, 2, "01:23,45"},  {83456, 1, "01:23,4"},
        {83456, 0, "01:23"},           {83456, 9, "01:23,456"}, {59999, 1, "00:59,9"},
        {59999, 2, "00:59,99"},        {-61000, 0, "-01:01"},   {-1, 3, "-00:00,001"},
        {6000000, 0, "100:00"},        {4500000, 0, "75:00"},   {5, 2, "00:00,00"},
        {INT_MIN, 3, "-35791:23,648"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(MsZuMinSekText(f.ms, f.art), QString::fromUtf8(f.soll))
            << f.ms << " art " << f.art;
    }
    EXPECT_EQ(MsZuMinSekTausendstel(83456), QStringLiteral("01:23,456"));
}

TEST(Konvertierung, DatumUhrzeitUndZweistellig)
{
    // Single-digit parts show the zero padding, and the 7 ms must appear only in the millisecond
    // text.
    const QDateTime t(QDate(2025, 3, 7), QTime(9, 5, 4, 7));
    EXPECT_EQ(DatumZuText(t), QStringLiteral("07.03.2025"));
    EXPECT_EQ(UhrzeitZuText(t), QStringLiteral("09:05:04"));
    EXPECT_EQ(UhrzeitZuText(QDateTime(QDate(2025, 3, 7), QTime(21, 0, 0))),
              QStringLiteral("21:00:00"));
    // Milliseconds since midnight: (9 * 3600 + 5 * 60 + 4) * 1000 + 7 = 32704007.
    EXPECT_EQ(TageszeitMsText(QTime(9, 5, 4, 7)), QStringLiteral("32704007"));
    EXPECT_EQ(ZweiStellig(0), QStringLiteral("00"));
    EXPECT_EQ(ZweiStellig(9), QStringLiteral("09"));
    EXPECT_EQ(ZweiStellig(10), QStringLiteral("10"));
    // The minus sign counts as a character, so -3 is already two wide and gets no zero.
    EXPECT_EQ(ZweiStellig(-3), QStringLiteral("-3"));
}

TEST_F(KonvertierungEnglisch, ZahleneingabeMitKommaOderPunkt)
{
    struct Fall
    {
        const char* text;
        bool ok;
        double wert;
    };
    // Comma and point both serve as the decimal sign and neither as a thousands separator, so two
    // of them in one text are refused. Overflow (1e999) and "inf" are refused too.
    const Fall faelle[] = {
        {"12,5", true, 12.5},  {"12.5", true, 12.5},  {" 3,25 ", true, 3.25}, {"-0,5", true, -0.5},
        {"+7", true, 7},       {"1,5E3", true, 1500}, {",5", true, 0.5},      {"5,", true, 5},
        {"1.234,5", false, 0}, {"1,2,3", false, 0},   {"abc", false, 0},      {"", false, 0},
        {"12,5x", false, 0},   {"1e999", false, 0},   {"inf", false, 0},
    };
    for (const Fall& f : faelle) {
        // A marker that no row expects, so a write on the failure path shows.
        double wert = -99;
        EXPECT_EQ(StrToFloatTolerant(QString::fromUtf8(f.text), wert), f.ok) << f.text;
        if (f.ok)
            EXPECT_DOUBLE_EQ(wert, f.wert) << f.text;
        else
            EXPECT_EQ(wert, -99) << f.text << ": a failed read must not change the value";
    }
    EXPECT_EQ(NormalisiereDezimaltrenner(QStringLiteral("1.2,3")), QStringLiteral("1,2,3"));
    EXPECT_DOUBLE_EQ(TextZuFloat(QStringLiteral("2.75")), 2.75);
    // The form without an output argument reports failure by exception, and its text must quote
    // the rejected input.
    try {
        StrToFloatTolerant(QStringLiteral("1.234,5"));
        FAIL() << "no conversion error";
    } catch (const EKonvertierungsFehler& e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("1.234,5"))) << e.what();
    }
}

TEST(Konvertierung, GanzzahlenUndRunden)
{
    struct IntFall
    {
        const char* text;
        int soll;
    };
    // Unreadable text gives 0, which the caller cannot tell from a real 0. 2147483648 is one above
    // INT_MAX and counts as unreadable, while -2147483648 still fits.
    const IntFall ints[] = {{"42", 42}, {" -7 ", -7}, {"+5", 5},         {"4a", 0},
                            {"", 0},    {"-", 0},     {"2147483648", 0}, {"-2147483648", INT_MIN},
                            {"1,5", 0}};
    for (const IntFall& f : ints)
        EXPECT_EQ(StrToIntSicher(QString::fromUtf8(f.text)), f.soll) << f.text;

    struct RundFall
    {
        double wert;
        qint64 soll;
    };
    // Exact halves go to the even neighbour: 2.5 to 2, but 3.5 to 4. Values beyond the qint64
    // range stop at its limits and NaN gives 0, since a plain cast of these would be undefined in
    // C++.
    const RundFall runden[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2.5000001, 3},
        {-2.6, -3},
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
        {std::nan(""), 0},
    };
    for (const RundFall& f : runden)
        EXPECT_EQ(Runden(f.wert), f.soll) << f.wert;
}

TEST(Konvertierung, TexteFuellenTeilenErsetzen)
{
    EXPECT_EQ(FuelleLeerzeichen(QStringLiteral("Schumann"), 5), QStringLiteral("Schum"));
    EXPECT_EQ(AufLaengeBringen(QStringLiteral("Schumann"), 10), QStringLiteral("Schumann  "));
    EXPECT_EQ(FuelleLeerzeichen(QStringLiteral("x"), 0), QString());
    EXPECT_EQ(FuelleLeerzeichen(QStringLiteral("x"), -1), QString());
    EXPECT_EQ(WiederholeText(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(WiederholeText(QStringLiteral("ab"), -1), QString());

    QString t = QStringLiteral("  a b\t  ");
    TrimLeerzeichen(t);
    EXPECT_EQ(t, QStringLiteral("a b\t")) << "only blanks are trimmed";

    QString links, rechts;
    // Only the first separator splits; later ones stay in the right part.
    TeileAnZeichen(QStringLiteral("key=a=b"), QLatin1Char('='), links, rechts);
    EXPECT_EQ(links, QStringLiteral("key"));
    EXPECT_EQ(rechts, QStringLiteral("a=b"));
    // The right part still holds "a=b" from the call above, so this also shows that it is emptied
    // when no separator is found.
    TeileAnZeichen(QStringLiteral("ohne"), QLatin1Char('='), links, rechts);
    EXPECT_EQ(links, QStringLiteral("ohne"));
    EXPECT_TRUE(rechts.isEmpty());

    QStringList liste{QStringLiteral("vorher")};
    // Parts are appended to what the list holds, and empty parts are kept, including the one after
    // the last separator.
    TextZuListe(QStringLiteral("a;;b;"), QStringLiteral(";"), liste);
    EXPECT_EQ(liste, (QStringList{QStringLiteral("vorher"), QStringLiteral("a"), QString(),
                                  QStringLiteral("b"), QString()}));
    liste.clear();
    TextZuListe(QStringLiteral("abc"), QStringLiteral("::"), liste);
    EXPECT_EQ(liste, QStringList{QStringLiteral("abc")});

    EXPECT_EQ(VerdoppleHochkomma(QStringLiteral("O'Neil's")), QStringLiteral("O''Neil''s"));
    EXPECT_EQ(EntferneXMLZeichen(QStringLiteral("a<b>\"c\"&d")), QStringLiteral("a(b)'c'd"));

    const QString umlaute = UmlauteErsetzen(QStringLiteral("Öl öde Äpfel ärgern Über üben Straße"));
    EXPECT_EQ(umlaute, QStringLiteral("Oel oede Aepfel aergern Ueber ueben Strasse"));
    for (QChar c : umlaute)
        EXPECT_LT(c.unicode(), 0x80) << umlaute.toStdString();
}

TEST(Konvertierung, PosErweitertGanzesWort)
{
    struct Fall
    {
        const char* sub;
        const char* text;
        int flags;
        int soll;
    };
    // Positions count from 1, and 0 means not found. In "xab ab" the first hit is at 2, but there
    // an x precedes it, so the whole-word search goes on to 5. Case is ignored unless
    // peMitGrossKlein is set. The umlaut row shows that ä counts as a letter and as one position.
    const Fall faelle[] = {
        {"ab", "xab ab", 0, 2},
        {"ab", "xab ab", peGanzesWort, 5},
        {"AB", "xab ab", 0, 2},
        {"AB", "xab ab", peMitGrossKlein, 0},
        {"AB", "xab AB", peMitGrossKlein | peGanzesWort, 5},
        {"ab", "ab", peGanzesWort, 1},
        {"ab", "(ab)", peGanzesWort, 2},
        {"ab", "äab ab", peGanzesWort, 5},
        {"ab", "abx xab", peGanzesWort, 0},
        {"./", " ../a", peGanzesWort, 0},
        {"", "abc", 0, 0},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(PosErweitert(QString::fromUtf8(f.sub), QString::fromUtf8(f.text), f.flags),
                  f.soll)
            << f.sub << " in " << f.text << " flags " << f.flags;
    }
}

TEST(Konvertierung, MsZaehlerZaehltSeitReset)
{
    qint64 uhr = 59900; // just before a minute boundary
    // The counter reads the variable through the reference, so raising uhr lets time pass.
    TMsZaehler zaehler([&uhr] { return uhr; });
    EXPECT_EQ(zaehler.MsZaehler(true), 0);
    // The clock goes to 61400, across the minute at 60000; a counter looking only at the time
    // within the minute would go backwards here.
    uhr += 1500;
    EXPECT_EQ(zaehler.MsZaehler(false), 1500);
    uhr += 90000; // more than a minute between calls still counts
    // Reading with false does not restart the count: 1500 + 90000 = 91500.
    EXPECT_EQ(zaehler.MsZaehler(false), 91500);
    EXPECT_EQ(zaehler.MsZaehler(true), 0);
    uhr += 7;
    EXPECT_EQ(zaehler.MsZaehler(false), 7);

    // Without a clock argument the elapsed time is not predictable, so only its sign is checked.
    TMsZaehler echt;
    echt.MsZaehler(true);
    EXPECT_GE(echt.MsZaehler(false), 0);
}
