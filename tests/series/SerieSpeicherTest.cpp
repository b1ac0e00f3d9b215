// Storing and loading the heats of the series in use in the object store, on SQLite and on a
// MariaDB server started for this suite.
#include "common/LogUmleitung.h"
#include "common/MariaDbSuite.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "series/SerieTestHilfe.h"
#include "series/USerie.h"
#include "series/USerieSpeicher.h"

#include <QFile>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <sstream>

namespace {

const QString kName = QStringLiteral("Meisterschaft");

// Fresh program-wide records and series objects over a temporary data folder.
struct TSerieUmgebung
{
    TSerieUmgebung()
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = Ordner.DatenPfad();
        ErzeugeSerienObjekte();
        LoescheAufgezeichneteMeldungen();
    }
    ~TSerieUmgebung()
    {
        FreigebeSerienObjekte();
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }
    TSerieUmgebung(const TSerieUmgebung&) = delete;
    TSerieUmgebung& operator=(const TSerieUmgebung&) = delete;

    TTempDataFolder Ordner;
};

TSerie& Serie()
{
    return *GlobalData->SerieDaten.AktuelleSerie;
}

// The series in use holds the golden two-heat document.
void LadeGolden()
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(
        QStringLiteral(LW_TEST_DATA_DIR "/../series/golden/Serie-Zwei-Durchgaenge.xml")));
    Serie().LeseXML(xml);
    ASSERT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
}

QString Gespeichert(const QSqlDatabase& v, quint8 typ = otSerieTSerie)
{
    QString text;
    TObjectDB(v).Laden(typ, kName, text);
    return text;
}

// Store, load into an emptied series, store again: the same document both times; a series
// stored twice keeps the list folder of its rows.
void SpeichernLadenSpeichern(const QSqlDatabase& v)
{
    TObjRennSession einstellungen(v);
    einstellungen.Typ = otSerie;
    ASSERT_TRUE(einstellungen.SpeichereSession(kName, QStringLiteral("Ordner A")));
    TObjRennSession runden(v);
    runden.Typ = otSerieTSerie;
    GlobalData->SerieDaten.SerieName = kName;
    ASSERT_TRUE(runden.SpeichereSession(kName, QStringLiteral("Ordner A")));

    LadeGolden();
    const TSerieResultat erst = SpeichereSerieTSerie(v);
    ASSERT_TRUE(erst.Ok()) << erst.Fehler.toStdString();
    const QString text = Gespeichert(v);
    EXPECT_TRUE(text.contains(QStringLiteral("Łukasz")));

    Serie().LoescheDurchgaenge();
    GlobalData->SerieDaten.SerieName.clear();
    const TSerieResultat geladen = LadeSerieTSerie(QStringLiteral("MEISTERSCHAFT"), v);
    ASSERT_TRUE(geladen.Ok()) << geladen.Fehler.toStdString();
    EXPECT_EQ(GlobalData->SerieDaten.SerieName, QStringLiteral("MEISTERSCHAFT"));
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    ASSERT_TRUE(SpeichereSerieTSerie(v).Ok());
    EXPECT_EQ(Gespeichert(v), text);

    for (quint8 typ : {quint8(otSerie), quint8(otSerieTSerie)}) {
        QList<tListObject> liste;
        EXPECT_TRUE(TObjectDB(v).Liste(typ, 0, QStringLiteral("Ordner A"), liste)) << typ;
        EXPECT_EQ(liste.size(), 1) << typ;
    }
}

class SerieSpeicher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.Ordner.IstBereit()) << m_Umgebung.Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Umgebung.Ordner.VerbindeDataModul2());
    }

    TSerieUmgebung m_Umgebung;
};

} // namespace

TEST_F(SerieSpeicher, StoreLoadStoreGivesTheSameDocumentOnSqlite)
{
    SpeichernLadenSpeichern(DataModul2->ZConnection());
}

TEST_F(SerieSpeicher, BackupFailureIsLoggedAndTheDatabaseWriteGoesOn)
{
    TLogUmleitung log(m_Umgebung.Ordner.DatenPfad());
    // A file where the backup folder belongs: the backup cannot be written.
    QFile sperre(m_Umgebung.Ordner.DatenPfad() + QStringLiteral("Backup"));
    QDir(m_Umgebung.Ordner.DatenPfad() + QStringLiteral("Backup")).removeRecursively();
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();

    LadeGolden();
    GlobalData->SerieDaten.SerieName = kName;
    EXPECT_TRUE(SpeichereSerieTSerie().Ok());
    EXPECT_TRUE(Gespeichert(DataModul2->ZConnection()).contains(QStringLiteral("Finale")));
    EXPECT_TRUE(log.SystemLog().contains("Sicherung der Serie nicht geschrieben"));
}

TEST_F(SerieSpeicher, NothingIsStoredDuringASimpleRaceWithLaneChangeOrWithoutAName)
{
    LadeGolden();
    GlobalData->SerieDaten.SerieName = kName;
    GlobalData->RennenMitSpurwechsel = 1;
    EXPECT_TRUE(SpeichereSerieTSerie().Ok());
    EXPECT_TRUE(Gespeichert(DataModul2->ZConnection()).isEmpty());
    EXPECT_FALSE(QFile::exists(TObjRennSession::SerieBackupDatei(kName)));

    GlobalData->RennenMitSpurwechsel = 0;
    GlobalData->SerieDaten.SerieName.clear();
    EXPECT_FALSE(SpeichereSerieTSerie().Ok());
    QList<tListObject> liste;
    EXPECT_FALSE(TObjectDB().Liste(otSerieTSerie, 0, QString(), liste));
}

TEST_F(SerieSpeicher, UnreadableHeatsReplaceThoseInMemoryAndAreCopied)
{
    LadeGolden();
    GlobalData->SerieDaten.SerieName = QStringLiteral("Alt");
    ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, QStringLiteral("<items><Durch")));

    // The heats of the series opened before must not stay in memory under this series' name,
    // where the next save would write them over its stored text.
    const TSerieResultat r = LadeSerieTSerie(kName);
    EXPECT_TRUE(r.Ok()) << r.Fehler.toStdString();
    EXPECT_TRUE(r.Hinweis.contains(QStringLiteral("fehlerhaft"))) << r.Hinweis.toStdString();
    EXPECT_TRUE(r.Hinweis.contains(QStringLiteral("keinen lesbaren Durchgang")));
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 0);
    EXPECT_EQ(GlobalData->SerieDaten.SerieName, kName);
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << "the caller shows the note";
    QFile kopie(m_Umgebung.Ordner.DatenPfad() +
                QStringLiteral("Backup/Meisterschaft_SerieTSerie_beschaedigt.xml"));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), QByteArray("<items><Durch"));

    // A series without stored heats frees them; an empty name does nothing.
    LadeGolden();
    EXPECT_TRUE(LadeSerieTSerie(QString()).Ok());
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
    EXPECT_TRUE(LadeSerieTSerie(QStringLiteral("Neu")).Ok());
    EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), 0);
}

// ---- damaged stored heats ----------------------------------------------------------------

namespace {

// The "Durchgang" element of race day `renntag` in a heat document, written without layout;
// empty when there is none. Parsed as far as it goes (a cut-off document included).
QByteArray DurchgangElement(const QString& dokument, const char* renntag)
{
    pugi::xml_document doc;
    const QByteArray daten = dokument.toUtf8();
    doc.load_buffer(daten.constData(), size_t(daten.size()),
                    (pugi::parse_full | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol,
                    pugi::encoding_utf8);
    for (const pugi::xml_node& d : doc.document_element().children("Durchgang"))
        if (QString::fromUtf8(d.attribute("Renntag").value()) == QLatin1String(renntag)) {
            std::ostringstream s;
            d.print(s, "", pugi::format_raw);
            return QByteArray::fromStdString(s.str());
        }
    return {};
}

// The heat of the race day as the program writes it now.
QByteArray Geschrieben(const char* renntag)
{
    const TRennList* d = Serie().GetDurchgang(QString::fromLatin1(renntag), 1);
    if (!d)
        return {};
    pugi::xml_document doc;
    d->SchreibeXML(doc.append_child("items"));
    std::ostringstream s;
    doc.document_element().first_child().print(s, "", pugi::format_raw);
    return QByteArray::fromStdString(s.str());
}

// Two race days with one heat each, stored under kName; the stored text.
QString SpeichereZweiTage()
{
    for (const char* tag : {"Tag1", "Tag2"}) {
        TRennList& d = *Serie().NeuerDurchgang(QString::fromLatin1(tag));
        d.Durchgang = 1;
        FuelleDurchgang(d, 2,
                        {{1, "Anna", 23, 1200, 40, 8123},
                         {1, "Bernd", 22, 0, 75, 8300},
                         {1, "Clara", 21, 900, 10, 8250},
                         {2, "Dieter", 0, 0, 0, 0, false},
                         {2, "Anna", 0, 0, 0, 0, false}});
        d.GetRennSet(1)->TankStand = 55000;
    }
    GlobalData->SerieDaten.SerieName = kName;
    EXPECT_TRUE(SpeichereSerieTSerie().Ok());
    return Gespeichert(DataModul2->ZConnection());
}

} // namespace

TEST_F(SerieSpeicher, BeschaedigteDurchgaengeWerdenGemeldetUndBleibenBisZurAenderung)
{
    TLogUmleitung log(m_Umgebung.Ordner.DatenPfad());
    const QString heil = SpeichereZweiTage();
    ASSERT_TRUE(heil.contains(QStringLiteral("Renntag=\"Tag2\"")));
    const QByteArray tag1 = Geschrieben("Tag1");
    const QByteArray tag2 = Geschrieben("Tag2");
    const int beginnTag2 = int(heil.indexOf(QStringLiteral("Renntag=\"Tag2\"")));

    // Replaces the first `alt` of the second heat's element.
    auto imTag2 = [&](const QString& alt, const QString& neu) {
        QString t = heil;
        const int stelle = int(t.indexOf(alt, beginnTag2));
        EXPECT_GT(stelle, 0) << alt.toStdString();
        return t.replace(stelle, alt.size(), neu);
    };
    struct Fall
    {
        const char* Name;
        QString Text;
        QString Feld;              // named in the message and the log
        QByteArray Tag2AlsGelesen; // the second heat as read; empty: not compared
    };
    const QByteArray runden0 = QByteArray(tag2).replace("Runden=\"23\"", "Runden=\"0\"");
    const Fall faelle[] = {
        {"keine Zahl", imTag2("Runden=\"23\"", "Runden=\"abc\""), "Runden=\"abc\"", runden0},
        {"Komma", imTag2("Runden=\"23\"", "Runden=\"12.5\""), "Runden=\"12.5\"", runden0},
        {"zu gross", imTag2("Runden=\"23\"", "Runden=\"99999999999\""), "Runden=\"99999999999\"",
         runden0},
        // The lane of position 2 is taken from its starts; the other lanes keep their places.
        {"Spur", imTag2("Slot2=\"2\"", "Slot2=\"x2\""), "Slot2=\"x2\"", tag2},
        // Cut off within the second start of the second heat.
        {"abgeschnitten",
         heil.left(heil.indexOf(QStringLiteral("<RennNummer"),
                                heil.indexOf(QStringLiteral("<RennNummer"), beginnTag2) + 1) +
                   40),
         "bricht in diesem Durchgang ab",
         {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, f.Text));
        const QByteArray logVorher = log.SystemLog();
        Serie().LoescheDurchgaenge();
        const TSerieResultat r = LadeSerieTSerie(kName);
        ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();

        // A German message naming the heat and the field, and a log line with series, heat and
        // field.
        EXPECT_TRUE(r.Hinweis.contains(QStringLiteral("Renntag Tag2, Durchgang 1: ")))
            << r.Hinweis.toStdString();
        EXPECT_TRUE(r.Hinweis.contains(f.Feld)) << r.Hinweis.toStdString();
        EXPECT_TRUE(r.Hinweis.contains(QStringLiteral("bleibt erhalten")));
        const QByteArray neu = log.SystemLog().mid(logVorher.size());
        EXPECT_TRUE(neu.contains("Serie \"Meisterschaft\", Renntag \"Tag2\", Durchgang 1: "))
            << neu.toStdString();
        EXPECT_TRUE(neu.contains(f.Feld.toUtf8())) << neu.toStdString();
        EXPECT_FALSE(neu.contains("Renntag \"Tag1\"")) << neu.toStdString();

        // Nothing else changes.
        ASSERT_EQ(Serie().AnzahlDurchgaengeGesamt(), 2);
        EXPECT_EQ(Geschrieben("Tag1"), tag1);
        EXPECT_TRUE(Serie().GetDurchgang(QStringLiteral("Tag1"), 1)->Schaden.Werte.isEmpty());
        const TRennList& beschaedigt = *Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        EXPECT_TRUE(beschaedigt.Schaden.IstBeschaedigt());
        if (!f.Tag2AlsGelesen.isEmpty()) {
            EXPECT_EQ(Geschrieben("Tag2"), DurchgangElement(f.Text, "Tag2"))
                << "unchanged, the heat writes its stored element";
            // What the program made of it: the damaged value as 0, everything else as stored.
            Serie().GetDurchgang(QStringLiteral("Tag2"), 1)->Schaden.Vergiss();
            EXPECT_EQ(Geschrieben("Tag2"), f.Tag2AlsGelesen);
            ASSERT_TRUE(LadeSerieTSerie(kName).Ok()); // the heat as read, once more
        }

        // Saving a change to the other heat leaves the damaged heat's stored text as it was.
        Serie().GetDurchgang(QStringLiteral("Tag1"), 1)->SetzeRennenGefahren(2, true);
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        const QString gespeichert = Gespeichert(DataModul2->ZConnection());
        EXPECT_EQ(DurchgangElement(gespeichert, "Tag2"), DurchgangElement(f.Text, "Tag2"));
        EXPECT_NE(DurchgangElement(gespeichert, "Tag1"), DurchgangElement(f.Text, "Tag1"));

        // Saving a change to the damaged heat writes it anew.
        TRennList& tag2Jetzt = *Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        tag2Jetzt.QualiEinstellungen.QualiAufAllenSpuren =
            !tag2Jetzt.QualiEinstellungen.QualiAufAllenSpuren;
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        EXPECT_NE(DurchgangElement(Gespeichert(DataModul2->ZConnection()), "Tag2"),
                  DurchgangElement(f.Text, "Tag2"));
        EXPECT_FALSE(Serie().GetDurchgang(QStringLiteral("Tag2"), 1)->Schaden.IstBeschaedigt());
        Serie().LoescheDurchgaenge();
        const TSerieResultat wieder = LadeSerieTSerie(kName);
        EXPECT_TRUE(wieder.Ok() && wieder.Hinweis.isEmpty()) << wieder.Hinweis.toStdString();
    }

    // The cut-off text is kept whole beside the backup.
    QFile kopie(m_Umgebung.Ordner.DatenPfad() +
                QStringLiteral("Backup/Meisterschaft_SerieTSerie_beschaedigt.xml"));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kopie.readAll()), faelle[4].Text);
}

// A lane list that lost its lanes or its name, or an empty number: load, save and load again
// keeps every start and the add-on points, reports each damage once per load and writes the
// stored text back until the heat is changed.
TEST_F(SerieSpeicher, DamagedLaneListOrEmptyNumberLosesNoStartOverSaves)
{
    SpeichereZweiTage();
    Serie().GetDurchgang(QStringLiteral("Tag2"), 1)->SetPunkteAddOn(QStringLiteral("Bernd"), 1.5L);
    ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    const QString heil = Gespeichert(DataModul2->ZConnection());
    const int beginnTag2 = int(heil.indexOf(QStringLiteral("Renntag=\"Tag2\"")));
    const int spuren = int(heil.indexOf(QStringLiteral("<AktiveSlots"), beginnTag2));
    const int spurenEnde = int(heil.indexOf(QStringLiteral("/>"), spuren)) + 2;
    ASSERT_GT(spuren, beginnTag2);
    const QString spurenText = heil.mid(spuren, spurenEnde - spuren);
    ASSERT_TRUE(spurenText.contains(QStringLiteral("Slot3=\"3\""))) << spurenText.toStdString();

    auto ersetzt = [&](int von, int laenge, const QString& neu) {
        return QString(heil).replace(von, laenge, neu);
    };
    const int runden = int(heil.indexOf(QStringLiteral("Runden=\"23\""), beginnTag2));
    struct Fall
    {
        const char* Name;
        QString Text;
        QString Feld; // named once in the message of each load
    };
    const Fall faelle[] = {
        {"Spurliste ohne Attribute", ersetzt(spuren, spurenText.size(), "<AktiveSlots/>"),
         "AktiveSlots ohne Slot1 bis Slot8"},
        {"Spurliste ohne Namen",
         ersetzt(spuren, int(qstrlen("<AktiveSlots")), QStringLiteral("<AktivSlots")),
         "AktiveSlots fehlt"},
        {"leere Zahl", ersetzt(runden, int(qstrlen("Runden=\"23\"")), "Runden=\"\""),
         "RennNummer Runden=\"\""},
    };
    const auto pruefeTag2 = [](const char* schritt) {
        SCOPED_TRACE(schritt);
        const TRennList* d = Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->AnzahlRennSets(), 5) << "no start lost";
        ASSERT_NE(d->GetStartAufSteckplatz(1, 3), nullptr);
        EXPECT_EQ(d->GetStartAufSteckplatz(1, 3)->FahrerName, QStringLiteral("Clara"));
        EXPECT_EQ(d->AktiveSlots[3], 3);
        const TPunkteAddOnSet* addOn = d->GetPunkteAddOn(QStringLiteral("Bernd"));
        ASSERT_NE(addOn, nullptr) << "the add-on points stay";
        EXPECT_EQ(double(addOn->PunkteAddOn), 1.5);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        ASSERT_NE(f.Text, heil);
        ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, f.Text));
        for (int runde = 1; runde <= 2; ++runde) {
            SCOPED_TRACE(runde);
            Serie().LoescheDurchgaenge();
            const TSerieResultat r = LadeSerieTSerie(kName);
            ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
            EXPECT_EQ(r.Hinweis.count(QStringLiteral("Renntag Tag2, Durchgang 1: ")), 1)
                << r.Hinweis.toStdString();
            EXPECT_EQ(r.Hinweis.count(f.Feld), 1) << r.Hinweis.toStdString();
            EXPECT_FALSE(r.Hinweis.contains(QStringLiteral("Tag1"))) << r.Hinweis.toStdString();
            pruefeTag2("gelesen");
            ASSERT_TRUE(SpeichereSerieTSerie().Ok());
            EXPECT_EQ(DurchgangElement(Gespeichert(DataModul2->ZConnection()), "Tag2"),
                      DurchgangElement(f.Text, "Tag2"))
                << "the stored text stays while the heat is unchanged";
        }

        // Changed by the user, the heat is written anew with its lanes and all its starts.
        TRennList& d = *Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        d.QualiEinstellungen.QualiAufAllenSpuren = !d.QualiEinstellungen.QualiAufAllenSpuren;
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        for (int runde = 1; runde <= 2; ++runde) {
            Serie().LoescheDurchgaenge();
            const TSerieResultat r = LadeSerieTSerie(kName);
            EXPECT_TRUE(r.Ok() && r.Hinweis.isEmpty()) << r.Hinweis.toStdString();
            pruefeTag2("geändert gespeichert");
            ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        }
    }
}

// Two starts on one lane position of one race: each load reports the position with both
// drivers, keeps both starts (laps, points) and the add-on points row, and three rounds of
// loading and saving write the stored text back; changed, the heat is written anew with both.
TEST_F(SerieSpeicher, DoubledLanePositionKeepsBothStartsOverSaves)
{
    TLogUmleitung log(m_Umgebung.Ordner.DatenPfad());
    SpeichereZweiTage();
    TRennList& vorher = *Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
    vorher.GetRennSet(1)->Punkte = 7.6L; // Bernd, race 1 at lane position 2
    vorher.SetPunkteAddOn(QStringLiteral("Dieter"), 2.5L);
    ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    const QString heil = Gespeichert(DataModul2->ZConnection());
    const int beginnTag2 = int(heil.indexOf(QStringLiteral("Renntag=\"Tag2\"")));

    // The start of `fahrer` in race `rennen` of the second heat moved to lane position 1.
    auto aufPlatz1 = [&](const QString& fahrer, int rennen) {
        const QString kopf = QStringLiteral("<RennNummer RennNummerAktuell=\"%1\"").arg(rennen);
        int stelle = beginnTag2;
        for (;;) {
            stelle = int(heil.indexOf(kopf, stelle + 1));
            if (stelle < 0)
                return QString();
            const int ende = int(heil.indexOf(QStringLiteral("</RennNummer>"), stelle));
            if (heil.mid(stelle, ende - stelle)
                    .contains(QStringLiteral("FahrerName=\"%1\"").arg(fahrer)))
                break;
        }
        const int platz = int(heil.indexOf(QStringLiteral("SteckPlatz=\""), stelle));
        return QString(heil).replace(platz, int(qstrlen("SteckPlatz=\"2\"")),
                                     QStringLiteral("SteckPlatz=\"1\""));
    };
    struct Fall
    {
        const char* Name;
        QString Text;
        QString Feld;
        QString Fahrer; // the second start on the position
        int Rennen;
        int Runden;
        double Punkte;
    };
    const Fall faelle[] = {
        // Bernd drives only this start: without it he would be no participant, and the
        // add-on points row of the drivers after him would change its number.
        {"einziger Start", aufPlatz1(QStringLiteral("Bernd"), 1),
         "RennNummer 1 SteckPlatz 1 doppelt belegt: Anna und Bernd", "Bernd", 1, 22, 7.6},
        {"zweiter Start", aufPlatz1(QStringLiteral("Anna"), 2),
         "RennNummer 2 SteckPlatz 1 doppelt belegt: Dieter und Anna", "Anna", 2, 0, 0},
    };
    // The add-on points rows of the stored heat, as written.
    auto addOnZeilen = [](const QByteArray& durchgang) {
        QByteArrayList zeilen;
        for (qsizetype i = durchgang.indexOf("<PunkteAddOnSet"); i >= 0;
             i = durchgang.indexOf("<PunkteAddOnSet", i + 1))
            zeilen << durchgang.mid(i, durchgang.indexOf("</PunkteAddOnSet>", i) - i);
        return zeilen;
    };
    const auto pruefeTag2 = [](const Fall& f) {
        const TRennList* d = Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->AnzahlRennSets(), 5) << "no start lost";
        EXPECT_EQ(d->AnzahlFahrer(), 4);
        const TRennSet* zweiter = nullptr;
        for (int i = 0; i < d->AnzahlRennSets(); ++i)
            if (d->GetRennSet(i)->FahrerName == f.Fahrer &&
                d->GetRennSet(i)->RennNummer == f.Rennen)
                zweiter = d->GetRennSet(i);
        ASSERT_NE(zweiter, nullptr);
        EXPECT_EQ(zweiter->SteckPlatz, 1);
        EXPECT_EQ(zweiter->Runden, f.Runden);
        EXPECT_DOUBLE_EQ(double(zweiter->Punkte), f.Punkte);
        const TPunkteAddOnSet* addOn = d->GetPunkteAddOn(QStringLiteral("Dieter"));
        ASSERT_NE(addOn, nullptr);
        EXPECT_EQ(double(addOn->PunkteAddOn), 2.5);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        ASSERT_FALSE(f.Text.isEmpty());
        ASSERT_NE(f.Text, heil);
        ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, f.Text));
        const QByteArray gespeichert = DurchgangElement(f.Text, "Tag2");
        for (int runde = 1; runde <= 3; ++runde) {
            SCOPED_TRACE(runde);
            const QByteArray logVorher = log.SystemLog();
            Serie().LoescheDurchgaenge();
            const TSerieResultat r = LadeSerieTSerie(kName);
            ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
            EXPECT_EQ(r.Hinweis.count(QStringLiteral("Renntag Tag2, Durchgang 1: ")), 1)
                << r.Hinweis.toStdString();
            EXPECT_EQ(r.Hinweis.count(f.Feld), 1) << r.Hinweis.toStdString();
            EXPECT_FALSE(r.Hinweis.contains(QStringLiteral("Tag1"))) << r.Hinweis.toStdString();
            const QByteArray neu = log.SystemLog().mid(logVorher.size());
            EXPECT_TRUE(neu.contains("Serie \"Meisterschaft\", Renntag \"Tag2\", Durchgang 1: "))
                << neu.toStdString();
            EXPECT_TRUE(neu.contains(f.Feld.toUtf8())) << neu.toStdString();
            pruefeTag2(f);
            ASSERT_TRUE(SpeichereSerieTSerie().Ok());
            EXPECT_EQ(DurchgangElement(Gespeichert(DataModul2->ZConnection()), "Tag2"), gespeichert)
                << "the stored text stays while the heat is unchanged";
        }

        // Changed by the user: written anew, with both starts and the same add-on points row.
        TRennList& d = *Serie().GetDurchgang(QStringLiteral("Tag2"), 1);
        d.QualiEinstellungen.QualiAufAllenSpuren = !d.QualiEinstellungen.QualiAufAllenSpuren;
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        const QByteArray anders = DurchgangElement(Gespeichert(DataModul2->ZConnection()), "Tag2");
        EXPECT_NE(anders, gespeichert);
        EXPECT_EQ(addOnZeilen(anders), addOnZeilen(gespeichert));
        EXPECT_EQ(anders.count("<RennNummer "), 5);
        Serie().LoescheDurchgaenge();
        const TSerieResultat wieder = LadeSerieTSerie(kName);
        ASSERT_TRUE(wieder.Ok());
        EXPECT_TRUE(wieder.Hinweis.contains(f.Feld)) << "still two starts on one position";
        pruefeTag2(f);
    }
}

// A stored row damaged anywhere in its second heat (cut off at every few characters, or holding
// characters XML cannot carry) is saved back through the program's save: either the row stays
// as it was and the answer says why in German, or every heat that was read is read back; a
// save never reports success over a row smaller than what it read.
TEST_F(SerieSpeicher, SavingADamagedRowKeepsEveryHeatThatWasRead)
{
    const QString heil = SpeichereZweiTage();
    const int beginnTag2 = int(heil.indexOf(QStringLiteral("Renntag=\"Tag2\"")));
    ASSERT_GT(beginnTag2, 0);
    struct Fall
    {
        QString Name;
        QString Text;
        bool Zeichen = false; // holds a character XML cannot carry in Clara's name
    };
    std::vector<Fall> faelle;
    for (int ende = beginnTag2; ende < heil.size(); ende += 23)
        faelle.push_back({QStringLiteral("abgeschnitten bei %1").arg(ende), heil.left(ende)});
    const int fahrer = int(heil.indexOf(QStringLiteral("FahrerName=\"Clara\""), beginnTag2));
    ASSERT_GT(fahrer, 0);
    const auto ersetzt = [&](const QString& neu) {
        return QString(heil).replace(fahrer, int(qstrlen("FahrerName=\"Clara\"")), neu);
    };
    faelle.push_back({QStringLiteral("Steuerzeichen als Referenz"),
                      ersetzt(QStringLiteral("FahrerName=\"Cl&#1;ara\"")), true});
    faelle.push_back({QStringLiteral("Steuerzeichen im Text"),
                      ersetzt(QStringLiteral("FahrerName=\"Cl\x02"
                                             "ara\"")),
                      true});
    faelle.push_back({QStringLiteral("Steuerzeichen abgeschnitten"),
                      ersetzt(QStringLiteral("FahrerName=\"Cl&#1;ara\"")).left(fahrer + 200),
                      true});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name.toStdString());
        ASSERT_TRUE(TObjectDB().SpeichernXML(otSerieTSerie, kName, f.Text));
        Serie().LoescheDurchgaenge();
        const TSerieResultat geladen = LadeSerieTSerie(kName);
        ASSERT_TRUE(geladen.Ok()) << geladen.Fehler.toStdString();
        const int gelesen = Serie().AnzahlDurchgaengeGesamt();
        LoescheAufgezeichneteMeldungen();

        const TSerieResultat r = SpeichereSerieTSerie();
        const QString danach = Gespeichert(DataModul2->ZConnection());
        if (!r.Ok()) {
            EXPECT_EQ(danach, f.Text) << "a refused save leaves the row as it was";
            EXPECT_TRUE(r.Fehler.contains(QStringLiteral("nicht gespeichert")))
                << r.Fehler.toStdString();
            continue;
        }
        EXPECT_FALSE(danach.isEmpty());
        if (f.Zeichen) {
            // The value is named with its heat, the rest is saved, the row before is kept.
            EXPECT_TRUE(r.Hinweis.contains(QStringLiteral("Renntag Tag2: ")) &&
                        r.Hinweis.contains(QStringLiteral("\"FahrerName\"")) &&
                        r.Hinweis.contains(QStringLiteral("(\"Clara\")")) &&
                        r.Hinweis.contains(QStringLiteral("_beschaedigt")))
                << r.Hinweis.toStdString();
            EXPECT_TRUE(danach.contains(QStringLiteral("FahrerName=\"Clara\"")));
        }
        Serie().LoescheDurchgaenge();
        ASSERT_TRUE(LadeSerieTSerie(kName).Ok());
        EXPECT_EQ(Serie().AnzahlDurchgaengeGesamt(), gelesen)
            << "read " << gelesen << " heats, saved " << danach.toStdString();
    }
}

// ---- MariaDB ------------------------------------------------------------------------------

namespace {

class SerieSpeicherMariaDb : public MariaDbSuite
{
protected:
    TSerieUmgebung m_Umgebung;
};

} // namespace

TEST_F(SerieSpeicherMariaDb, StoreLoadStoreGivesTheSameDocument)
{
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden());
    SpeichernLadenSpeichern(m.ZConnection());
}
