// Saves of the master rows' documents when a value cannot be written (a character XML cannot
// carry, read from a damaged row): the driver and car editors, the tank profile of the
// car list and the mass import leave the stored row as it was and say why in German.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDatabase2.h"
#include "core/UObject.h"
#include "datacenter/MassenTestDaten.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/UMassenImport.h"
#include "datacenter/UMassenTankprofil.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoFahrzeugDaten.h"

#include <QDialog>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An audio item whose sound file holds U+0001 as a character reference.
const QString kAudioMitSteuerzeichen = QStringLiteral(
    "<items><AudioEventItemVersion>V1</AudioEventItemVersion><AudioEventItem AudioID=\"1\" "
    "rbZufall=\"true\"><AudioItem SoundFile=\"Runde&#1;.wav\" AudioLevel=\"1000\">1</AudioItem>"
    "</AudioEventItem><maxGeschwStufe>3</maxGeschwStufe></items>");

// Takes the first column of the first row as the id, so a "select *" works here because the id
// column comes first. Gives -1 when the query fails or finds no row.
qint64 IdDerZeile(const QString& sql)
{
    QSqlQuery q(DataModul2->ZConnection());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// A failing statement is reported with the database's error text but does not stop the test, since
// EXPECT_TRUE only records the failure.
bool Ausfuehren(const QString& sql, const TSqlParameter& p = {})
{
    const bool ok = DataModul2->ExecStamm(sql, p);
    EXPECT_TRUE(ok) << DataModul2->LetzterFehler().toStdString();
    return ok;
}

class XmlDokumentSpeichern : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no case runs without a ready
        // environment and import folder.
        ASSERT_TRUE(u.IstBereit());
        ASSERT_TRUE(m_Import.isValid());
        ErzeugeCarDataConfig();
    }
    void TearDown() override { FreigebeCarDataConfig(); }

    // Built before SetUp and destroyed after TearDown, so the environment is still there when
    // TearDown frees the configuration.
    TProgrammUmgebung u{true};
    QTemporaryDir m_Import;
};

TEST_F(XmlDokumentSpeichern, AValueThatCannotBeWrittenLeavesTheRowAsItWas)
{
    // One way of saving per case: Schaden prepares the data, Speichere tries the save and returns
    // whether it succeeded, which must be false each time.
    struct Fall
    {
        const char* Name;
        QString Zeile;                 // the query of the row that must stay as it was
        std::function<void()> Schaden; // stores the damaged value
        std::function<bool()> Speichere;
        QString Genannt; // what the message must name besides the reason
    };
    const QString fahrer = QStringLiteral("select * from DriverItems where Driver='Fahrer Kaputt'");
    const QString auto_ = QStringLiteral("select * from CarItems where Car='Kaputt'");
    // The document goes in as a bound parameter straight into the table, so the character
    // reference reaches the row without passing through the code that writes documents.
    const auto neuesAuto = [](const QString& xmlData) {
        Ausfuehren(QStringLiteral("insert into CarItems (Car, FullName, Activ, CarType, CarID, "
                                  "sDirID, XMLData) values ('Kaputt', 'Voll', 1, 0, 0, '|-2|', "
                                  ":X)"),
                   {{QStringLiteral("X"), xmlData}});
    };
    const std::vector<Fall> faelle{
        {"Fahrereditor", fahrer,
         [&] {
             Ausfuehren(QStringLiteral("insert into DriverItems (Driver, Shortname, Activ, "
                                       "sDirID, XMLData) values ('Fahrer Kaputt', 'FK', 1, '|-1|', "
                                       ":X)"),
                        {{QStringLiteral("X"), kAudioMitSteuerzeichen}});
         },
         [&] {
             TFormFahrerDaten form(nullptr);
             EXPECT_TRUE(form.LadeFahrer(IdDerZeile(fahrer), -1));
             const bool ok = form.Speichern();
             // result() becomes Accepted only when the dialog is accepted, so this holds without
             // ever showing the form.
             EXPECT_NE(form.result(), QDialog::Accepted) << "the dialog stays open";
             return ok;
         },
         QStringLiteral("Fahrer konnte nicht gespeichert werden")},
        {"Fahrzeugeditor", auto_, [&] { neuesAuto(kAudioMitSteuerzeichen); },
         [&] {
             TFormFahrzeugDaten form(nullptr, 0);
             form.LadeFahrzeug(IdDerZeile(auto_), -2);
             return form.Speichern();
         },
         QStringLiteral("Fahrzeug konnte nicht gespeichert werden")},
        {"Tankprofil der Fahrzeugliste", auto_,
         [&] {
             // The damage sits in the car's own scale value, not in the profile: setting a sound
             // profile must still fail, because the car's document as a whole cannot be written.
             neuesAuto(QStringLiteral("<items><Massstab>3&#1;2</Massstab></items>"));
             // A failed ASSERT in this lambda leaves only the lambda; the loop below goes on with
             // the case.
             ASSERT_TRUE(TObjectDB().SpeichernXML(otTankSimu, QStringLiteral("Profil"),
                                                  QStringLiteral("<items><rz1>1</rz1><rz2>2</rz2>"
                                                                 "</items>")));
         },
         [&] { return SetzeTankprofil(qint32(IdDerZeile(auto_)), QStringLiteral("Profil")); },
         QStringLiteral("Kaputt")},
        {"Massenimport (Tankkurve einer Datei V1.9)", auto_,
         [&] { neuesAuto(QStringLiteral("<items/>")); },
         [&] {
             const QString datei = m_Import.filePath(QStringLiteral("import.xml"));
             QFile f(datei);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // Here the stored row is sound and the file brings the bad value. The curve is a
             // document escaped inside the outer one: reading the file turns "&amp;#1;" into
             // "&#1;", and only reading the inner document meets U+0001.
             f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items><item><exporter>"
                     "Test</exporter></item>\n<item><type>car</type><Car>Kaputt</Car><TankNT>"
                     "&lt;items&gt;&lt;data x0=\"&amp;#1;\"/&gt;&lt;/items&gt;</TankNT></item>\n"
                     "<item><type>car</type><Car>Heil</Car><TankNT></TankNT></item></items>\n");
             // Writes out the buffered bytes before the importer opens the file by its name.
             f.close();
             TMassenImport imp(u.Daten.DatenPfad());
             imp.Modus = TImportModus::Ueberschreiben;
             // A refused record does not fail the import as a whole; it only counts in
             // Abgelehnt(), which the return below turns into the case's false.
             EXPECT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
             EXPECT_EQ(imp.Abgelehnt(), 1);
             // "Heil" follows the refused record in the file, so its line shows that the import
             // went on after the refusal.
             EXPECT_EQ(imp.Zeilen(), QStringList{QStringLiteral("Fahrzeug \"Heil\" importiert")})
                 << "the other records are imported";
             return imp.Abgelehnt() == 0;
         },
         QStringLiteral("Fahrzeug \"Kaputt\" wurde nicht importiert")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        f.Schaden();
        // Taken after the damage is stored, so the comparison below sees only what the save
        // changed.
        const QStringList vorher = MassenTestDaten::StammZeilen(f.Zeile);
        // Without exactly one row, two empty results would compare as equal and the case would
        // prove nothing.
        ASSERT_EQ(vorher.size(), 1);
        // Drops the messages of earlier cases and of the preparation, so the texts checked below
        // come from this save.
        LoescheAufgezeichneteMeldungen();

        EXPECT_FALSE(f.Speichere());
        EXPECT_EQ(MassenTestDaten::StammZeilen(f.Zeile), vorher);
        // Joined into one text, so the reason, the assurance and the name may stand in different
        // messages and in any order.
        const QString meldungen = Meldungstexte().join(QLatin1Char('|'));
        EXPECT_TRUE(meldungen.contains(QStringLiteral("U+0001")) &&
                    meldungen.contains(QStringLiteral("bleibt erhalten")) &&
                    meldungen.contains(f.Genannt))
            << meldungen.toStdString();
        // The three car cases use the same name, and each needs its row to be the only one; after
        // the driver case this deletes nothing.
        Ausfuehren(QStringLiteral("delete from CarItems where Car='Kaputt'"));
    }
}

} // namespace
