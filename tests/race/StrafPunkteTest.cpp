// Penalty points per driver, the threshold setting and the catalogue's offences.
#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "race/UStrafPunkteFahrerList.h"
#include "race/UStrafkatalog.h"

#include <gtest/gtest.h>

#include <thread>

// Checks penalty points from storage to lookup: the list of points per driver, the threshold read
// from a settings text, the calculation that turns a balance and an offence into a new balance
// with a message, and the offences in the database. The threshold test creates the global data
// just for its last check and frees it again, while the catalogue test connects a temporary
// database halfway through. The last test shares one list between three threads.
TEST(StrafPunkte, EntriesAreCreatedOnFirstUseAndNamesCompareExactly)
{
    TStrafPunkteFahrerList liste;
    // Asking for an unknown driver gives 0 and adds no entry; the FindeFahrer check right after it
    // would find one otherwise.
    EXPECT_EQ(liste.GetPunkte("Anna"), 0);
    EXPECT_FALSE(liste.FindeFahrer("Anna"));

    liste.AddPunkte("Anna", 3);
    EXPECT_EQ(liste.GetPunkte("Anna"), 3) << "a new entry holds exactly the added points";
    liste.AddPunkte("Anna", 4);
    liste.SetzePunkte("Bernd", 2);
    liste.SetzePunkte("anna", 9);
    EXPECT_EQ(liste.GetPunkte("Anna"), 7);
    EXPECT_EQ(liste.GetPunkte("anna"), 9) << "names are compared with their case";
    ASSERT_EQ(liste.Anzahl(), 3);
    EXPECT_EQ(liste.Eintrag(1)->Name, "Bernd");
    EXPECT_EQ(liste.FindeFahrer("Bernd")->Punkte, 2);
    // With three entries the valid indexes are 0 to 2, so 3 and -1 test both edges; they yield an
    // empty result.
    EXPECT_FALSE(liste.Eintrag(3));
    EXPECT_FALSE(liste.Eintrag(-1));

    liste.Loeschen();
    EXPECT_EQ(liste.Anzahl(), 0);
    EXPECT_EQ(liste.GetPunkte("Anna"), 0);
}

TEST(StrafPunkte, ThresholdFromTheSetting)
{
    // There are two fallbacks: an empty setting gives 5, while a text that is present but holds no
    // usable positive number gives 8.
    const struct
    {
        const char* Name;
        const char* Text;
        qint32 Grenze;
    } faelle[] = {
        {"empty setting", "", 5},
        {"value 0", "<items><MaxPunkte>0</MaxPunkte></items>", 8},
        {"value missing", "<items><Anderes>3</Anderes></items>", 8},
        {"value set", "<items><MaxPunkte>12</MaxPunkte></items>", 12},
        {"negative value", "<items><MaxPunkte>-4</MaxPunkte></items>", 8},
        {"no number", "<items><MaxPunkte>viele</MaxPunkte></items>", 8},
        {"no document", "<items><MaxPunkte>", 8},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TStrafPunkteFahrerList::MaxPunkteAusText(QString::fromUtf8(f.Text)), f.Grenze)
            << f.Name;

    ErzeugeLkData();
    // GetMaxPunkte takes its text from the session in GlobalData, so this must stand between
    // ErzeugeLkData and FreigebeLkData.
    GlobalData->Session.AllgemeineEinstellungen.sPunkteStrafe =
        "<items><MaxPunkte>6</MaxPunkte></items>";
    EXPECT_EQ(TStrafPunkteFahrerList::GetMaxPunkte(), 6);
    FreigebeLkData();
}

TEST(StrafPunkte, OffencePointsAgainstTheThreshold)
{
    // Left as constructed, which already means a lap penalty; zeit therefore has to clear
    // bRundenStrafe before it sets its own kind.
    tBestrafung runden;
    tBestrafung zeit;
    zeit.bRundenStrafe = 0;
    zeit.bZeitStrafe = 1;
    tBestrafung mehrere = zeit;
    mehrere.bBxgStrafe = 1;
    const struct
    {
        const char* Name;
        qint32 Aktuell, Punkte, Grenze;
        const tBestrafung& Strafe;
        // Balance afterwards: 1+3=4 stays below 5 and is kept, 4+3=7 reaches it and carries 2
        // over, 2+3=5 leaves 0.
        qint32 Danach;
        const char* Meldung;
    } faelle[] = {
        {"below", 1, 3, 5, runden, 4, ""},
        {"reached", 4, 3, 5, runden, 2, "Rundenstrafe für Fahrer: Anna ausgesprochen"},
        {"exactly", 2, 3, 5, zeit, 0, "Zeitstrafe für Fahrer: Anna ausgesprochen"},
        {"several kinds: the last", 5, 0, 5, mehrere, 0,
         "Boxengasse-Strafe für Fahrer: Anna ausgesprochen"},
    };
    for (const auto& f : faelle) {
        const TStrafpunkteErgebnis e =
            BerechneStrafpunkte(f.Aktuell, f.Punkte, f.Grenze, f.Strafe, "Anna");
        EXPECT_EQ(e.Punkte, f.Danach) << f.Name;
        // The expected activation follows from the message column: an empty text means that no
        // penalty was pronounced.
        EXPECT_EQ(e.Aktiviert, *f.Meldung != 0) << f.Name;
        EXPECT_EQ(e.Meldung, QString::fromUtf8(f.Meldung)) << f.Name;
    }
}

TEST(StrafPunkte, CatalogueOffencesFromTheMasterDatabase)
{
    // Has to run before VerbindeDataModul2, since it checks the state without a connection.
    EXPECT_TRUE(StrafkatalogNamen().isEmpty()) << "no database, no offences";
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.VerbindeDataModul2()) << ordner.Fehler().toStdString();
    for (const auto& [name, punkte] : {std::pair{"Abdrängen", 3}, std::pair{"CHAOS SLOT", 2},
                                       std::pair{"Bahn verlassen 'absichtlich'", 4}})
        ASSERT_TRUE(DataModul2->ExecStamm(
            "INSERT INTO StrafpunkteItems (Name, Strafpunkte) VALUES (:Name, :Punkte)",
            {{"Name", QString::fromUtf8(name)}, {"Punkte", punkte}}));
    // The names come back sorted: "Bahn verlassen" was inserted last but stands second.
    EXPECT_EQ(StrafkatalogNamen(),
              QStringList({"Abdrängen", "Bahn verlassen 'absichtlich'", "CHAOS SLOT"}));
    EXPECT_EQ(StrafkatalogPunkte("Bahn verlassen 'absichtlich'"), 4);
    EXPECT_EQ(StrafkatalogPunkte("x' OR '1'='1"), 0) << "the name is a bound parameter";
    EXPECT_EQ(StrafkatalogPunkte("Unbekannt"), 0);
}

TEST(StrafPunkteThreads, ScriptsAndTheWindowAddAtOnce)
{
    TStrafPunkteFahrerList liste;
    // Captures the list by reference, so the threads must be joined before it goes out of scope.
    // The read in the loop mixes reading with the writes of the other threads.
    const auto schreiber = [&liste](const char* name) {
        for (int i = 0; i < 2000; ++i) {
            liste.AddPunkte(QString::fromUtf8(name), 1);
            liste.GetPunkte("Anna");
        }
    };
    std::thread a(schreiber, "Anna");
    std::thread b(schreiber, "Anna");
    std::thread c(schreiber, "Bernd");
    a.join();
    b.join();
    c.join();
    // Two threads add 2000 points each to the same entry; a lost update would show as a sum below
    // 4000.
    EXPECT_EQ(liste.GetPunkte("Anna"), 4000);
    EXPECT_EQ(liste.GetPunkte("Bernd"), 2000);
}
