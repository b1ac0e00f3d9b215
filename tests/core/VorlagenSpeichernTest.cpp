// Saves of the stored templates and settings when a value cannot be written (a character XML
// cannot carry, typed or read from a damaged row): nothing is stored, the rows of the object
// store stay as they were, and the reason names the character and says the stored one stays.
#include "common/TempDataFolder.h"
#include "core/UDBCacheFavoriten.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/UObject.h"
#include "datacenter/MassenTestDaten.h"
#include "datacenter/UCarDataConfig.h"
#include "devices/cu/UCUWerteKurve.h"
#include "race/UTankSimulation.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioVorlage.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(VorlagenSpeichern, AValueThatCannotBeWrittenStoresNothingAndSaysWhy)
{
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
    ASSERT_TRUE(ordner.VerbindeDataModul2());
    const QString kaputt = QStringLiteral("Re\x01gen");

    // Each save as the program calls it; the result and the German reason it gives.
    struct Fall
    {
        const char* Name;
        quint8 Typ; // a stored row of this type must stay as it was
        QString Objekt;
        std::function<bool(QString&)> Speichere;
    };
    const std::vector<Fall> faelle{
        {"AudioManager Vorlage", otAudioItems, QStringLiteral("Strecke"),
         [&](QString& fehler) {
             TAudioEventItems ebene(QStringLiteral("Global"));
             ebene.FindByNumber(1)->Item(0)->SprachText = kaputt;
             return SpeichereAudioVorlage(QStringLiteral("Strecke"), ebene, fehler);
         }},
        {"erweiterte Einstellungen", otExtendedKonfig, QStringLiteral("Extended-Konfig"),
         [&](QString& fehler) {
             TExtendedKonfig konfig;
             konfig.BxText1 = kaputt;
             TObjectDB store;
             const bool ok = konfig.Speichern(store);
             fehler = store.LetzterFehler();
             return ok;
         }},
        {"Fahrzeug-Favoriten", otFahrzeugFavo, QStringLiteral("FahrzeugFavo"),
         [&](QString& fehler) {
             TFahrzeugFavoFahrer favoriten;
             favoriten.SetzeFavorit(kaputt, QStringLiteral("Flitzer"), 1, 2);
             TObjectDB store;
             const bool ok = favoriten.Speichern(store);
             fehler = store.LetzterFehler();
             return ok;
         }},
        {"Fahrzeug-Eigenschaften Vorlage", otCarDataKonfig, TCarDataConfig::StandardName(),
         [&](QString& fehler) {
             std::vector<TCarDataOneProp> props = TCarDataConfig::StandardProps();
             props[0].value = kaputt;
             QString text;
             return TCarDataConfig::ErzeugeDokument(props, TCarDataConfig::StandardName(), text,
                                                    fehler) &&
                    TObjectDB().SpeichernXML(otCarDataKonfig, TCarDataConfig::StandardName(), text);
         }},
        {"Tankverbrauch Vorlage", otTankSimu, QStringLiteral("Sprint"),
         [&](QString& fehler) {
             QString text;
             return SchreibeTankSimuVorlage(tTankSimuVerbrauch{}, kaputt, text, fehler) &&
                    TObjectDB().SpeichernXML(otTankSimu, kaputt, text);
         }},
        {"CU-Werte Vorlage", otCUValues, QStringLiteral("Trocken"),
         [&](QString& fehler) {
             QString text;
             return SchreibeCUWerteVorlage(CUKurveStandard(), kaputt, text, fehler) &&
                    TObjectDB().SpeichernXML(otCUValues, kaputt, text);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        ASSERT_TRUE(TObjectDB().SpeichernXML(f.Typ, f.Objekt, QStringLiteral("<items/>")));
        const QStringList vorher =
            MassenTestDaten::StammZeilen(QStringLiteral("select * from Objects order by ID"));

        QString fehler;
        EXPECT_FALSE(f.Speichere(fehler));
        EXPECT_EQ(MassenTestDaten::StammZeilen(QStringLiteral("select * from Objects order by ID")),
                  vorher);
        EXPECT_TRUE(fehler.contains(QStringLiteral("U+0001")) &&
                    fehler.contains(QStringLiteral("bleibt erhalten")))
            << fehler.toStdString();
    }
}

} // namespace
