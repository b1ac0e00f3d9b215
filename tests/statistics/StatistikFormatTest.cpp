// Texts of the statistics pages and the best list: driven time, distance, gaps, dates, slots,
// the marks of the cards and the cut of labels that are too wide.
#include "statistics/UDruckDieBesten.h"
#include "statistics/UStatistikFormat.h"

#include <gtest/gtest.h>

namespace {

// Compares the results of the text helpers with fixed literals: a table for numbers, times, dates
// and slots, then single checks for the marks and the cut. Neither test sets up a database or
// window or shares state with the other, so they can run in either order.
TEST(StatistikFormat, TimesDistancesGapsAndDates)
{
    // Left-over seconds are dropped, not rounded: 3599 s is 59 min 59 s and gives "0:59". Hours
    // run on past a day, so 90000 s gives "25:00".
    struct Fall
    {
        const char* Name;
        QString Ist;
        const char* Soll;
    } faelle[] = {
        {"5700 s on the page", StundenMinutenText(5700), "1:35"},
        {"3599 s", StundenMinutenText(3599), "0:59"},
        {"3600 s", StundenMinutenText(3600), "1:00"},
        {"90000 s", StundenMinutenText(90000), "25:00"},
        {"negative time", StundenMinutenText(-5), "0:00"},
        {"5700 s on a card", FahrzeitDruckText(5700), "1h 35min"},
        {"59 s on a card", FahrzeitDruckText(59), "0h 00min"},
        {"12345 m", TausendstelText(12345), "12,345"},
        {"45123 m", TausendstelText(45123), "45,123"},
        {"7 m", TausendstelText(7), "0,007"},
        {"negative", TausendstelText(-1500), "-1,500"},
        {"top speed 98765", TausendstelText(98765), "98,765"},
        {"gap of the first", AbstandText(0), "+0,000"},
        {"gap 123 ms", AbstandText(123), "+0,123"},
        {"date", StatistikDatumText(QStringLiteral("20240102")), "02.01.2024"},
        {"pending marker", StatistikDatumText(QStringLiteral("1.1.1990")), "1.1.1990"},
        {"empty date", StatistikDatumText(QString()), ""},
        {"slot 3", SpurText(3), "3"},
        {"slot 0", SpurText(0), ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.Ist, QString::fromUtf8(f.Soll)) << f.Name;
}

TEST(StatistikFormat, MarksAndCutLabels)
{
    EXPECT_EQ(FahrerMarke(QStringLiteral("1")), TBestenMarke::Keine);
    EXPECT_EQ(FahrerMarke(QStringLiteral("0")), TBestenMarke::Inaktiv);
    EXPECT_EQ(FahrerMarke(QStringLiteral("2")), TBestenMarke::NichtDa);
    EXPECT_EQ(FahrzeugMarke(QStringLiteral("1"), QStringLiteral("Käfer")), TBestenMarke::Keine);
    EXPECT_EQ(FahrzeugMarke(QStringLiteral("0"), QStringLiteral("Käfer")), TBestenMarke::Inaktiv);
    EXPECT_EQ(FahrzeugMarke(QStringLiteral("2"), QStringLiteral("Käfer")), TBestenMarke::NichtDa);
    // The empty name decides: the "2" that gives NichtDa with a name gives no mark without one.
    EXPECT_EQ(FahrzeugMarke(QStringLiteral("2"), QString()), TBestenMarke::Keine);

    const QString lang = QStringLiteral("Ein sehr langer Fahrzeugname mit vielen Zeichen");
    // The text has 47 characters. The first 29 end with the space after "Fahrzeugname", which
    // stays before the dots, so the result is 32 long.
    EXPECT_EQ(KuerzeDruckText(lang, true), lang.left(29) + QStringLiteral("..."));
    EXPECT_EQ(KuerzeDruckText(lang, false), lang);
}

} // namespace
