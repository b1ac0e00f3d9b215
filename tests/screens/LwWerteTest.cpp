/*
 * Checks how a value number, a slot and a format become the text of a screen element. The fixture
 * fills a copy of the race records, the computed output values and a fake script source, and joins
 * them by pointer in one context. The tests then ask VariablenText for a text through a helper
 * that builds the binding and the format from a few arguments. A separate test works on the global
 * records and proves that a copy taken earlier does not follow later changes. Expected texts use a
 * decimal comma, and times are held in milliseconds.
 */
#include "core/ULkData.h"
#include "screens/ULwWerte.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Script variables of a few packages, as the script runtime would give them.
class TTestQuellen : public TLwWertQuellen
{
public:
    QHash<QString, qint64> Ganz; // "paket/name" -> value
    // Returns false for an unknown key and leaves the outputs untouched. Slot 3 has no entry of
    // its own here, which is how the table reaches the value of package 0. A hit is an integer, so
    // text and real are not set.
    bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ, QString& text,
                        qint64& ganz, double& real) const override
    {
        const auto it = Ganz.constFind(paket + QLatin1Char('/') + name);
        if (it == Ganz.cend())
            return false;
        typ = TLwSkriptTyp::Integer;
        ganz = *it;
        return true;
    }
    bool SerieLaeuft() const override { return true; }
    QString SerienText(int nummer) const override
    {
        return nummer == vnCrname ? QStringLiteral("Winterpokal") : QString();
    }
};

class LwWerte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tTimerWerte& t = m_Renn.Timer;
        t.CountOfSlots = 4;
        // The driven distance comes from laps times track length: 12 laps of 1250 cm are 15000 cm,
        // shown as 0,15 km.
        t.Len = 1250; // cm
        t.RennStatus = 2;
        t.SchnellsteRundeSlot = 2;
        // MaxInt means that no record exists yet, and the text is then "-.-" instead of a time.
        t.Bahnrekord = MaxInt;
        tSlotData& s1 = t.Slot[1];
        s1.Rundenzeit = 83456;
        s1.SchnellsteRunde = 8100;
        s1.Runde = 12;
        s1.BesteSektorzeit[2] = 3100;
        // The same speed in both units, 36 km/h and 10 m/s; the option "ms" picks the second.
        s1.TopSpeed[2].Geschw = 36.0;
        s1.TopSpeed[2].GeschwMs = 10.0;
        // Time and lap number of one past lap. With the index at 2, element number 1 shows this
        // entry as "7/5,123".
        s1.RundenHistorie[1] = {5123, 7};
        s1.RundenHistorieIndex = 2;
        tSlotData& s2 = t.Slot[2];
        s2.SchnellsteRunde = 7900;
        // Lower than the 3100 of slot 1, so Bernd is the best driver in sector 2.
        s2.BesteSektorzeit[2] = 2950;
        m_Renn.Fahrer[1].FahrerName = QStringLiteral("Anna");
        m_Renn.Fahrer[2].FahrerName = QStringLiteral("Bernd");
        // Differs from the slot on purpose: the slot number element shows this 6 and not the 2.
        m_Renn.Fahrer[2].FahrerID = 6;
        // The sign chooses the unit. A negative gap counts laps, so -2 reads "+ 2 R"; a positive
        // one is in milliseconds, so 1500 reads "+ 1,5 s".
        m_Ausgabe.AbstandRundeFuehrenden[1] = -2;
        m_Ausgabe.AbstandRundeFuehrenden[2] = 1500;
        // Two clocks for the same race: 450000 ms is 7:30 and the inverse one is 150000 ms, or
        // 2:30, which option "r" selects.
        m_Ausgabe.Rennzeit = 450000;
        m_Ausgabe.RennzeitInvers = 150000;
        m_Kontext.Renn = &m_Renn;
        m_Kontext.Ausgabe = &m_Ausgabe;
        m_Kontext.Quellen = &m_Quellen;
        // Script integers are shown with the decimals of the format: with two, 1234 becomes 12,34
        // and 99 becomes 0,99.
        m_Quellen.Ganz.insert(QStringLiteral("GlobalPackageXXX0/punkte"), 1234);
        m_Quellen.Ganz.insert(QStringLiteral("GlobalPackageXXX2/punkte"), 99);
    }

    QString Text(int nummer, int slot, int nks = 3, int mst = 1, const char* option = "",
                 const char* beispiel = "", bool* zweite = nullptr, int nr = -9)
    {
        TLwVarBindung b;
        b.Nummer = nummer;
        b.Slot = slot;
        // -9 means that no element number was given, and the slot serves as one.
        b.Nr = nr == -9 ? slot : nr;
        b.Mst = mst;
        b.Option = QString::fromLatin1(option);
        b.AddonVariablenName = QStringLiteral("punkte");
        TLwFormat f;
        f.Nummer = nummer;
        f.Nks = nks;
        f.Mst = mst;
        f.Option = b.Option;
        f.Beispieltext = QString::fromLatin1(beispiel);
        f.Prefix = m_Prefix;
        // Comes after the fields are set, since the format is prepared from them.
        f.Vorbereiten();
        return VariablenText(b, m_Kontext, f, zweite);
    }

    tRennDatenKopie m_Renn;
    tSingleAusgabe m_Ausgabe;
    TTestQuellen m_Quellen;
    TLwWertKontext m_Kontext;
    QString m_Prefix;
};

} // namespace

TEST_F(LwWerte, ValuesFromTheRecordCopy)
{
    struct Fall
    {
        const char* Name;
        int Nummer;
        int Slot;
        int Nks;
        int Mst;
        const char* Option;
        const char* Beispiel;
        const char* Text;
    };
    const Fall faelle[] = {
        {"Rundenzeit Minuten", vnRundenzeit, 1, 3, 1, "", "00:00,000", "01:23,456"},
        {"Fahrer", vnFahrer, 2, 0, 1, "", "", "Bernd"},
        {"Slotnummer", vnSlot, 2, 0, 1, "", "", "6"},
        {"ohne Slot leer", vnRundenzeit, 0, 3, 1, "", "", ""},
        {"Abstand Runden", vnAbstand, 1, 3, 1, "", "", "+ 2 R"},
        {"Abstand Zeit", vnAbstand, 2, 1, 1, "", "", "+ 1,5 s"},
        {"Abstand nur Runden", vnAbstandrd, 1, 0, 1, "", "", "2"},
        {"Rennzeit", vnRennzeit, 0, 0, 1, "h", "", "00:07:30"},
        {"Rennzeit andere Uhr", vnRennzeit, 0, 0, 1, "r", "00:00", "02:30"},
        {"Bahnrekord ohne Wert", vnBahnrekord, 0, 3, 1, "", "", "-.-"},
        {"Sektorbestzeit", vnBestzeitsektor, 1, 3, 2, "", "", "3,100"},
        {"Sektorbestzeit leer", vnBestzeitsektor, 1, 3, 3, "", "", "-.-"},
        {"Bester im Sektor", vnBestzeitsektorfahrer, 0, 0, 2, "", "", "Bernd"},
        {"Strecke in km", vnGefahrenestrecke, 1, 2, 1, "", "", "0,15"},
        {"Topspeed km/h", vnTopspeed, 1, 1, 2, "", "", "36,0"},
        {"Topspeed m/s", vnTopspeed, 1, 1, 2, "ms", "", "10,0"},
        {"Historie", vnHistrundenzeit, 1, 3, 1, "", "", "7/5,123"},
        {"Addon im Slot-Paket", vnAddonVariable, 2, 2, 1, "", "", "0,99"},
        {"Addon aus Paket 0", vnAddonVariable, 3, 2, 1, "", "", "12,34"},
        {"Serienname", vnCrname, 0, 0, 1, "", "", "Winterpokal"},
    };
    // EXPECT with the case name lets the remaining rows run after a failure and tells which one
    // broke.
    for (const Fall& f : faelle)
        EXPECT_EQ(Text(f.Nummer, f.Slot, f.Nks, f.Mst, f.Option, f.Beispiel),
                  QString::fromUtf8(f.Text))
            << f.Name;
}

TEST_F(LwWerte, FastestLapColourAndPrefixOnlyAroundAValue)
{
    bool zweite = false;
    EXPECT_EQ(Text(vnSchnellsterunde, 2, 3, 1, "", "", &zweite), QStringLiteral("7,900"));
    // Slot 2 equals SchnellsteRundeSlot, so its text takes the second colour. The flag is true
    // when the next call starts, so that call has to clear it for slot 1.
    EXPECT_TRUE(zweite);
    EXPECT_EQ(Text(vnSchnellsterunde, 1, 3, 1, "", "", &zweite), QStringLiteral("8,100"));
    EXPECT_FALSE(zweite);

    m_Prefix = QStringLiteral("Rd. ");
    EXPECT_EQ(Text(vnRunde, 1, 0), QStringLiteral("Rd. 12"));
    // A negative lap count gives an empty text, and the prefix is dropped with it.
    m_Renn.Timer.Slot[1].Runde = -1;
    EXPECT_EQ(Text(vnRunde, 1, 0), QString());
}

TEST_F(LwWerte, LaneChangeScreenShowsTheListEntryOfTheElementNumber)
{
    const std::vector<TLwSpurwechselEintrag> liste = {{QStringLiteral("Clara"), 40, 301234},
                                                      {QStringLiteral("Dora"), 39, 299000}};
    m_Kontext.Spurwechsel = &liste;
    // Slot 1 would give Anna; with a list set, the element number counts its entries from 1, so 2
    // is Dora. Number 3 lies past the end and stays empty.
    EXPECT_EQ(Text(vnFahrer, 1, 0, 1, "", "", nullptr, 2), QStringLiteral("Dora"));
    EXPECT_EQ(Text(vnRunde, 1, 0, 1, "", "", nullptr, 1), QStringLiteral("40"));
    EXPECT_EQ(Text(vnFahrer, 1, 0, 1, "", "", nullptr, 3), QString());
}

TEST(LwWerteKopie, ValuesComeFromTheCopyNotTheLiveRecords)
{
    ErzeugeLkData();
    {
        // The inner block frees the lock before the copy is taken, as the kernel would between two
        // updates.
        std::lock_guard<std::recursive_mutex> lock(*RealTimeCriticalSection);
        TimerData->Slot[1].Rundenzeit = 4000;
    }
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    {
        std::lock_guard<std::recursive_mutex> lock(*RealTimeCriticalSection);
        TimerData->Slot[1].Rundenzeit = 9000; // the kernel goes on after the copy
    }
    TLwWertKontext k;
    k.Renn = &kopie;
    TLwVarBindung b;
    b.Nummer = vnRundenzeit;
    b.Slot = b.Nr = 1;
    TLwFormat f(vnRundenzeit, 1, 0, false);
    // 4000 ms with one decimal is "4,0"; reading the live record would give "9,0". The context has
    // neither output values nor script sources, which a lap time does without.
    EXPECT_EQ(VariablenText(b, k, f), QStringLiteral("4,0"));
    FreigebeLkData();
}
