/*
 * Tests how the general data, the race session and the series are written to XML documents in the
 * object store and read back into the global records. Eight groups of options can belong to the
 * general data, the track or the session, and a selector in the general data decides which
 * document carries each. That is why the general data are loaded before the session. The tests
 * compare stored documents line by line, read damaged or old documents, and check add-on packages,
 * team lists and the backup of a series.
 */
#include "core/SessionUmgebung.h"

#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "series/UPunkteList.h"
#include "series/UTeamMembers.h"
#include "sound/USpeakEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <pugixml.hpp>

namespace {

// Adds an installable add-on package, a completely filled set of records and access to stored
// documents to the common session environment.
class Session : public SessionUmgebung
{
protected:
    // The add-on "Lw.Blink" of the fixtures, installed in the data folder.
    void InstalliereAddOn()
    {
        const QString quelle = QStringLiteral(LW_TEST_DATA_DIR "/session/AddOn/Lw/Blink");
        const QString ziel = m_Ordner.DatenPfad() + QStringLiteral("AddOn/Lw/Blink");
        // QFile::copy does not create folders, so the target folder has to exist first.
        ASSERT_TRUE(QDir().mkpath(ziel));
        for (const QString& datei : QDir(quelle).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(quelle + u'/' + datei, ziel + u'/' + datei));
    }

    // Every stored field of the general data and the race session set away from its default.
    void FuelleAlles()
    {
        // Needs the add-on installed beforehand, because its variables are read from the package
        // further down. The values are chosen so that swapped fields or shifted indexes show up in
        // the comparison.
        tSession& s = GlobalData->Session;
        tAllgemeineEinstellungen& a = s.AllgemeineEinstellungen;
        // The selectors mix 0 (general data) and 2 (session). None is 1, the track, because the
        // round trip reloads just the two other documents and a group kept with the track would be
        // missing from both.
        a.cbSlotFarben = 2;
        a.cbFruehstarter = 0;
        a.cbTastenBestrafung = 2;
        a.cbAudioManager = 2;
        a.cbOptionen = 0;
        a.cbTankSimulation = 2;
        a.cbKategorie = 0;
        a.cbAddOn = 2;
        a.cbTNTImEinsatz = true;
        a.cbZusMonitore = true;
        a.seAnzahlMonitore = 2;
        a.iSprachIndex = 3;
        a.sSprachSprecher = QStringLiteral("Stimme Ä");
        a.SprachVolume = 77;
        a.cbFahrzeugOhneControlCenterCU = true;
        // The characters <, & and > have a meaning in XML, so they come back intact only if they
        // are escaped when written.
        a.sPunkteStrafe = QStringLiteral("3;5;<&>");
        a.AuswahlBildWidth = 44;
        a.AuswahlBildHeight = 33;
        a.AuswahlFahrerLen = 222;
        a.AuswahlFahrzeugLen = 233;
        a.AuswahlAnzahlEintraege = 6;
        a.AuswahlSlotFont = QFont(QStringLiteral("DejaVu Sans"), 13);
        a.AuswahlSlotFont.setItalic(true);

        s.RennbahnName = QStringLiteral("Grüne Hölle");
        s.RennZeit = 15;
        s.RennRunden = 40;
        s.RennEnde = 2;
        s.cbSpurwechselEinfachesRennen = true;
        s.cbQualiTankInhalt = true;
        s.cbRennzeitStart = true;
        s.FavoNameRennen = QStringLiteral("Sonntag");
        s.sCUVersion = QStringLiteral("5337");
        s.sCUVersionDate = QStringLiteral("01.02.2024");
        s.ControlCenterCU.CUWerteSetztLapwerk = true; // set at every start
        s.ControlCenterCU.CUTankInhalt = 11;
        s.ControlCenterCU.CUGeschwindigkeit = 9;
        s.ControlCenterCU.CUBremse = 4;
        s.ControlCenterCU.CUValuesTabelle.CUGeschwTankTabelle[3] = 7;
        s.ControlCenterCU.TankSimuVerbrauch.eVerbrauchSchnell = 6.5;
        s.TrModus = 1;
        s.TrZeitRunden = 12;
        s.TrSlotwechsel = true;
        s.TrPausenzeit = 30;
        s.QualiModus = 2;
        // Together with QualiZeitSek this means 90 seconds, from which loading has to work out
        // QualiZeitMs as 90000.
        s.QualiZeit = 90;
        s.QualiRunden = 5;
        s.QualiAufEinerSpur = true;
        s.QualiAufAllenSpuren = true;
        s.QualiSpur = 3;
        s.QualiZeitSek = true;
        // Screens count from 0 to 8, unlike the slots below, which start at 1. The three FahrerFix
        // patterns differ: for n = 3 training is false while qualifying and race are true.
        for (int n = 0; n <= 8; ++n) {
            s.sessionScreenAuswahlT.ScreenName[n] = QStringLiteral("Training/%1").arg(n);
            s.sessionScreenAuswahlQ.ScreenName[n] = QStringLiteral("Quali/%1").arg(n);
            s.sessionScreenAuswahlR.ScreenName[n] = QStringLiteral("Rennen/%1").arg(n);
            s.sessionScreenAuswahlT.FahrerFix[n] = n % 2 == 0;
            s.sessionScreenAuswahlQ.FahrerFix[n] = n % 3 == 0;
            s.sessionScreenAuswahlR.FahrerFix[n] = n % 2 == 1;
        }
        s.cbFunkLeisteAktiv = true;
        s.cbScreenAnpassen = true;
        s.cbOhneRand = true;
        for (int n = 1; n <= 8; ++n) {
            s.cbShowMonStartampel[n] = n % 2 == 0;
            s.cbShowMonScreenAnpassen[n] = n % 3 == 0;
            s.cbShowMonOhneRand[n] = n > 4;
            // Colours and fonts depend on n, so a slot that receives its neighbour's values is
            // noticed. Slot 4 gets the size 9 + 4 = 13, which the round trip checks.
            tSlotFarbe& f = s.SlotFarben[n];
            f.IsColorSet = n % 2 == 1;
            f.SlotBackgroundColor = 0x00102030 + n;
            f.FontColor = clRed + n;
            f.Font = QFont(QStringLiteral("DejaVu Serif"), 9 + n);
            f.Font.setBold(n % 2 == 0);
            s.AuswahlFahrer.Fahrer[n] = QStringLiteral("Fahrer Ü%1").arg(n);
            s.AuswahlFahrer.Fahrzeug[n] = QStringLiteral("Wagen %1").arg(n);
            // Runs backwards from 8 to 1, so that the stored slot number cannot be mistaken for
            // the index.
            s.AuswahlFahrer.Slot[n] = 9 - n;
            s.AuswahlFahrer.AnzahlGhost[n] = n % 3;
        }
        tOptionenRennen& o = s.OptionenRennen;
        // The numbers fill the members in the order of their declaration. The 40 belongs to
        // BxgStrafzeit, which the round trip checks by name.
        o.FruehStarter = {0, 1, 1, 0, 1, 5, 10, 2, 3, 40, 1};
        o.cbFruehStartKeinAbbruch = true;
        o.TastenBestrafung = {1, 0, 1, 1, 0, 2, 7, 4, 1, 20, 2};
        o.cbBestDialog = true;
        o.cbChaosRundenzeitAngehalten = true;
        o.cbChaosRennzeitOhneNachlaufzeit = true;
        o.cbChaosRennzeitLaeuftWeiter = true;
        o.rbStrafeChaosSlotStrafkatalog = true;
        o.rbStrafeChaosSlotDirekt = true;
        o.cbTankSimulationEin = true;
        o.TankSimuVerbrauch.eVerbrauchSchnell = 4.5;
        o.TankSimuVerbrauch.eRzLangsam = 9.5;
        o.TankSimuVerbrauch.TankverbrauchFahrzeugAktiv = true;
        // The filter form that reading accepts as it stands. Older "DirID=3" texts are converted
        // to it.
        o.KategorieFahrer = QStringLiteral("(sDirID like '%|3|%') OR (sDirID like '%|12|%')");
        o.KategorieFahrzeug = QStringLiteral("(sDirID like '%|5|%')");
        o.cbColorDigRennbahn = true;
        o.AktiveAddOns = {QStringLiteral("Lw.Blink")};
        s.Online.onlineLogo = QStringLiteral("logo.png");
        s.Online.onlineAktivierungsIndex = 2;
        s.Online.onlineZeitraumIndex = 3;
        s.Online.onlineEventName = QStringLiteral("Clubmeisterschaft");
        s.Online.onlineDesign = QStringLiteral("Blau");

        TXMLHelper audio;
        ASSERT_TRUE(audio.LoadXML(Fixture("Audio-Global.xml")));
        s.AudioGlobal->LoadFromXML(audio);

        TObjGlobSession addOns;
        // Has to come before SetValue: it brings in the variables with the package's defaults, and
        // 750 then replaces the default 500 of variable 1.
        ASSERT_TRUE(addOns.LeseAddOnVariablen(QStringLiteral("Lw.Blink")));
        fsAddOnEingabeVariablen->SetValue(QStringLiteral("Lw.Blink"), QStringLiteral("1"),
                                          QStringLiteral("750"));
    }

    static QString Gespeichert(quint8 typ, const QString& name)
    {
        // Opens the store anew for each call and reads the document as text. A failed load is
        // recorded with the name and the test goes on, because ASSERT cannot be used in a function
        // that returns a value.
        TObjectDB store;
        QString text;
        EXPECT_TRUE(store.Laden(typ, name, text)) << name.toStdString();
        return text;
    }
};

// The first line in which two documents differ, empty when they are equal.
std::string Abweichung(const QString& ist, const QString& soll)
{
    const QStringList a = ist.split(u'\n');
    const QStringList b = soll.split(u'\n');
    // Runs to the end of the longer document. The shorter one supplies "<Ende>" for its missing
    // lines, so a cut-off document is reported as a difference.
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i, QStringLiteral("<Ende>"));
        const QString y = b.value(i, QStringLiteral("<Ende>"));
        // Both texts go into the message in a single arg call, so a percent sign followed by a
        // digit in the first one is not taken for a placeholder.
        if (x != y)
            return QStringLiteral("Zeile %1: \"%2\" statt \"%3\"")
                .arg(i + 1)
                .arg(x, y)
                .toStdString();
    }
    return {};
}

bool HatElement(TXMLHelper& xml, const char* name)
{
    // Looks at direct children of the root and not deeper. A missing child is an empty node, which
    // converts to false.
    return bool(xml.Dokument().document_element().child(name));
}

} // namespace

// Saves filled records, loads them into fresh ones and saves again. Equal documents show that what
// was written also came back. The single checks in between cover derived values and a few samples.
TEST_F(Session, FullSessionSavesAndReloadsUnchanged)
{
    InstalliereAddOn();
    FuelleAlles();
    ASSERT_TRUE(TObjAllgDaten().Speichern());
    ASSERT_TRUE(TObjRennSession().SpeichereAktuelleSession());
    // Kept as the reference for the second save, which overwrites both documents in the store.
    const QString allg = Gespeichert(otAllgDaten, QStringLiteral("Allg.Daten"));
    const QString session = Gespeichert(otRennSession, QStringLiteral("AktuelleSession"));

    // A program start: fresh records, general data first, then the session.
    NeueRecords();
    EXPECT_TRUE(TObjAllgDaten().Laden());
    EXPECT_TRUE(TObjRennSession().LadeAktuelleSession());
    EXPECT_TRUE(Meldungen().isEmpty());

    const tSession& s = GlobalData->Session;
    EXPECT_EQ(s.RennbahnName, QStringLiteral("Grüne Hölle"));
    EXPECT_EQ(s.OptionenRennen.FruehStarter.BxgStrafzeit, 40);
    EXPECT_EQ(s.SlotFarben[4].Font.pointSize(), 13);
    EXPECT_TRUE(s.ControlCenterCU.CUWerteSetztLapwerk);
    EXPECT_EQ(s.QualiZeitMs, 90000);
    EXPECT_EQ(s.AudioGlobal->AnzahlEvents(), 1);
    // Stops the test if the variable is missing, because the next check dereferences the result.
    ASSERT_NE(fsAddOnEingabeVariablen->Find(QStringLiteral("Lw.Blink"), QStringLiteral("1")),
              nullptr);
    EXPECT_EQ(fsAddOnEingabeVariablen->Find(QStringLiteral("Lw.Blink"), QStringLiteral("1"))->Wert,
              QStringLiteral("750"));

    // Writing again gives the same documents, so every value came back.
    ASSERT_TRUE(TObjAllgDaten().Speichern());
    ASSERT_TRUE(TObjRennSession().SpeichereAktuelleSession());
    EXPECT_EQ(Abweichung(Gespeichert(otAllgDaten, QStringLiteral("Allg.Daten")), allg), "");
    EXPECT_EQ(Abweichung(Gespeichert(otRennSession, QStringLiteral("AktuelleSession")), session),
              "");
}

// Selector 0 puts a group into the general data, 1 into the track and 2 into the session. The
// value 7 names none of them, so the group must not appear anywhere.
TEST_F(Session, EachOptionGroupLandsOnlyWhereItsSelectorSays)
{
    InstalliereAddOn();
    FuelleAlles();
    struct Gruppe
    {
        const char* name;
        // A pointer to the selector member, so that one loop can set each group's selector in
        // turn.
        quint8 tAllgemeineEinstellungen::*selektor;
        const char* element;
    };
    const Gruppe gruppen[] = {
        {"Slotfarben", &tAllgemeineEinstellungen::cbSlotFarben, "SlotColor1"},
        {"Fruehstarter", &tAllgemeineEinstellungen::cbFruehstarter, "FruehStarter"},
        {"Tastenstrafe", &tAllgemeineEinstellungen::cbTastenBestrafung, "TastenBestrafung"},
        {"Audio", &tAllgemeineEinstellungen::cbAudioManager, "AudioEventItemVersion"},
        {"Optionen", &tAllgemeineEinstellungen::cbOptionen, "cbBestDialog"},
        {"Tanksimulation", &tAllgemeineEinstellungen::cbTankSimulation, "cbTankSimulationEin"},
        {"Kategorie", &tAllgemeineEinstellungen::cbKategorie, "KategorieFahrer"},
        {"AddOn", &tAllgemeineEinstellungen::cbAddOn, "AddOns"},
    };
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    for (const Gruppe& g : gruppen) {
        for (const quint8 wert : {quint8(0), quint8(1), quint8(2), quint8(7)}) {
            // Switches off the other groups before setting the one under test, so the selector
            // being tried is the one that decides. The order matters, because this loop also
            // overwrites the tested selector.
            for (const Gruppe& andere : gruppen)
                a.*andere.selektor = 7;
            a.*g.selektor = wert;

            TXMLHelper allg, session, bahn;
            TObjAllgDaten().ZuXML(allg);
            TObjRennSession().SessionZuXML(session);
            // SchreibeOptionen writes into an existing document, so the root element is created
            // here. The two other calls start from an untouched helper.
            bahn.NewXML(QStringLiteral("items"));
            TObjGlobSession().SchreibeOptionen(bahn, OptionenQuelleRennbahn);
            const std::string fall = std::string(g.name) + " = " + std::to_string(wert);
            EXPECT_EQ(HatElement(allg, g.element), wert == 0) << fall;
            EXPECT_EQ(HatElement(bahn, g.element), wert == 1) << fall;
            EXPECT_EQ(HatElement(session, g.element), wert == 2) << fall;
            // The online settings belong to the race session alone.
            EXPECT_TRUE(HatElement(session, "onlineLogo")) << fall;
            EXPECT_FALSE(HatElement(allg, "onlineLogo") || HatElement(bahn, "onlineLogo")) << fall;
        }
    }

    // Reading follows the same selector: a session document's penalty is ignored while the
    // general data own the group.
    a.cbFruehstarter = 2;
    // Written while the session owns the group, so this document does contain the penalty from
    // FuelleAlles.
    TXMLHelper session;
    TObjRennSession().SessionZuXML(session);
    a.cbFruehstarter = 0;
    // Reset to defaults, so that any value taken over from the document would be visible.
    GlobalData->Session.OptionenRennen.FruehStarter = tBestrafung();
    TObjRennSession().SessionAusXML(session);
    EXPECT_TRUE(GlobalData->Session.OptionenRennen.FruehStarter == tBestrafung());
}

// Each case reads a small document into fresh records and checks what becomes of missing,
// unreadable, out-of-range and outdated values.
TEST_F(Session, GeneralDataReadingRules)
{
    // Reading the general data passes volume and speaker on to the global engine, and the cases
    // check them there. It is freed again after the loop.
    ErzeugeSpeakEngine();
    struct Fall
    {
        const char* name;
        const char* werte; // root children of the document
        std::function<void(const tAllgemeineEinstellungen&)> pruefe;
    };
    const Fall faelle[] = {
        {"Audio fehlt: Session", "<cbFruehstarter>1</cbFruehstarter>",
         [](const tAllgemeineEinstellungen& a) {
             // A missing audio selector means 2, the session, while the missing colour selector
             // falls back to 0.
             EXPECT_EQ(a.cbAudioManager, 2);
             EXPECT_EQ(a.cbFruehstarter, 1);
             EXPECT_EQ(a.cbSlotFarben, 0);
         }},
        {"Selektor keine Zahl und zu gross", "<cbOptionen>x</cbOptionen><cbAddOn>258</cbAddOn>",
         [](const tAllgemeineEinstellungen& a) {
             // Text that is not a number gives 0, the general data.
             EXPECT_EQ(a.cbOptionen, 0);
             EXPECT_EQ(a.cbAddOn, 255); // not wrapped round to 2
         }},
        {"Auswahlgroessen an der Grenze",
         "<AuswahlFahrerLen>10</AuswahlFahrerLen><AuswahlFahrzeugLen>11</AuswahlFahrzeugLen>"
         "<AuswahlBildWidth>0</AuswahlBildWidth><AuswahlAnzahlEintraege>-1</"
         "AuswahlAnzahlEintraege>",
         [](const tAllgemeineEinstellungen& a) {
             // The lengths have to be greater than 10: a stored 10 is replaced by the default 210,
             // while 11 is kept.
             EXPECT_EQ(a.AuswahlFahrerLen, 210);
             EXPECT_EQ(a.AuswahlFahrzeugLen, 11);
             EXPECT_EQ(a.AuswahlBildWidth, 30);
             // The height is missing from the document and gets its default. The width 0 and the
             // count -1 are replaced by theirs, 30 and 8.
             EXPECT_EQ(a.AuswahlBildHeight, 25);
             EXPECT_EQ(a.AuswahlAnzahlEintraege, 8);
         }},
        {"Lautstaerke 0 bleibt",
         "<sSprachSprecher>Anna</sSprachSprecher><SprachVolume>0</"
         "SprachVolume>",
         [](const tAllgemeineEinstellungen&) {
             // The engine is set to 37 before each case. A stored volume of 0 leaves that setting
             // alone, while the speaker is still taken over.
             EXPECT_EQ(SpeakEngine->Volume(), 37);
             EXPECT_EQ(SpeakEngine->Sprecher(), QStringLiteral("Anna"));
         }},
        {"Lautstaerke 55", "<SprachVolume>55</SprachVolume>",
         [](const tAllgemeineEinstellungen&) { EXPECT_EQ(SpeakEngine->Volume(), 55); }},
        {"Alte Kategorie umgewandelt",
         "<KategorieFahrer> (DirID=3) OR (DirID=12)</KategorieFahrer>"
         "<KategorieFahrzeug>(DirID=4); drop table CarItems</KategorieFahrzeug>",
         [](const tAllgemeineEinstellungen&) {
             // The filters lie in the session's options and not in the settings passed in, so they
             // are fetched from the global record.
             const tOptionenRennen& o = GlobalData->Session.OptionenRennen;
             EXPECT_EQ(o.KategorieFahrer,
                       QStringLiteral("(sDirID like '%|3|%') OR (sDirID like '%|12|%')"));
             // A filter with anything besides the known terms is dropped as a whole. The valid
             // part "(DirID=4)" is not kept either.
             EXPECT_EQ(o.KategorieFahrzeug, QString());
         }},
    };
    for (const Fall& f : faelle) {
        // Fresh records for each case, so a value left over from the case before cannot pass for a
        // default.
        NeueRecords();
        SpeakEngine->SetVolume(37);
        TXMLHelper xml;
        ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items>") + QString::fromUtf8(f.werte) +
                                QStringLiteral("</items>")))
            << f.name;
        TObjAllgDaten().AusXML(xml);
        SCOPED_TRACE(f.name);
        f.pruefe(GlobalData->Session.AllgemeineEinstellungen);
    }
    FreigebeSpeakEngine();
}

// An active add-on that is not installed leaves the active list, but its stored variables stay.
// For an installed one, the stored values are merged with the package's definitions.
TEST_F(Session, AddOnsWithoutScriptAreDroppedButTheirValuesKept)
{
    InstalliereAddOn();
    // Makes the session the owner of the add-on group. With another selector, LeseOptionen would
    // skip it for this source.
    GlobalData->Session.AllgemeineEinstellungen.cbAddOn = 2;
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral(
        "<items><AddOns><AktivAddOn>Lw.Fehlt</AktivAddOn><AktivAddOn>Lw.Blink</AktivAddOn>"
        "</AddOns><AddOnVariablen>"
        "<AddOnVariable AddOnName=\"Lw.Fehlt\" XMLIndex=\"1\" sValue=\"x\" />"
        "<AddOnVariable AddOnName=\"Lw.Blink\" XMLIndex=\"2\" sValue=\"1\" />"
        "</AddOnVariablen></items>")));
    // A variable from an earlier session that the new document does not contain. Reading replaces
    // the list, so it must be gone afterwards.
    fsAddOnEingabeVariablen->SetValue(QStringLiteral("Alt"), QStringLiteral("1"),
                                      QStringLiteral("weg"));
    TObjGlobSession().LeseOptionen(&xml, OptionenQuelleSession);

    EXPECT_EQ(GlobalData->Session.OptionenRennen.AktiveAddOns, QStringList{"Lw.Blink"});
    EXPECT_EQ(fsAddOnEingabeVariablen->Find(QStringLiteral("Alt"), QStringLiteral("1")), nullptr);
    const TfsAddOnOneVar* fehlt =
        fsAddOnEingabeVariablen->Find(QStringLiteral("Lw.Fehlt"), QStringLiteral("1"));
    ASSERT_NE(fehlt, nullptr);
    EXPECT_EQ(fehlt->Wert, QStringLiteral("x"));
    const TfsAddOnOneVar* farbe =
        fsAddOnEingabeVariablen->Find(QStringLiteral("Lw.Blink"), QStringLiteral("2"));
    ASSERT_NE(farbe, nullptr);
    EXPECT_EQ(farbe->Wert, QStringLiteral("1")); // the stored value beats the package default
    // The document holds just the value. The choice list can only come from the package
    // definition, which shows that both were merged.
    EXPECT_EQ(farbe->Set, QStringLiteral("Rot;Grün;Blau"));
    // Variable 1 of the add-on is not in the document, so it gets the package's default.
    EXPECT_EQ(fsAddOnEingabeVariablen->Find(QStringLiteral("Lw.Blink"), QStringLiteral("1"))->Wert,
              QStringLiteral("500"));

    // A package whose definition cannot be read stays active and says so.
    QFile defekt(m_Ordner.DatenPfad() + QStringLiteral("AddOn/Lw/Blink/ConfigPackage.xml"));
    // Overwrites the installed copy in the temporary data folder with XML whose elements are never
    // closed. The file still exists, but it cannot be parsed.
    ASSERT_TRUE(defekt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    defekt.write("<items><Variables>");
    defekt.close();
    EXPECT_TRUE(TObjGlobSession().LeseAddOnVariablen(QStringLiteral("Lw.Blink")));
    const QStringList texte = Meldungen();
    // Exactly one message is expected. The test stops otherwise, because first() must not be
    // called on an empty list.
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte.first().startsWith(QStringLiteral("Package: ")))
        << texte.first().toStdString();
    EXPECT_FALSE(texte.first().contains(QLatin1Char('\r'))) << "lines run together";
    EXPECT_TRUE(texte.first().contains(QLatin1Char('\n'))) << texte.first().toStdString();
}

TEST_F(Session, SeriesSettingsKeepWhatTheyDoNotUnderstand)
{
    // The surrounding white space of the fixture file is removed, so that the text can be compared
    // line by line with the stored documents.
    const QString fixture = Fixture("Serie-Einstellungen.xml").trimmed();
    TObjectDB store;
    ASSERT_TRUE(store.SpeichernXML(otSerie, QStringLiteral("Meisterschaft"), fixture));

    TObjRennSession serie;
    serie.Typ = otSerie;
    // Stored as "Meisterschaft" and loaded in lower case: the lookup does not depend on upper or
    // lower case.
    EXPECT_TRUE(serie.LadeSession(QStringLiteral("meisterschaft")));
    // A reference to the global record, so the checks further down see what the later SerieAusXML
    // calls leave there.
    const tSerieDaten& sd = GlobalData->SerieDaten;
    EXPECT_EQ(sd.AllgemeinDaten.RennbahnName, QStringLiteral("Grüne Hölle"));
    EXPECT_EQ(sd.AllgemeinDaten.AnzahlAktiveSlots, 3);
    EXPECT_EQ(sd.AllgemeinDaten.AktiveSlots[4], 0);
    EXPECT_EQ(sd.AnzahlFahrer, 3);
    EXPECT_EQ(sd.Fahrer[3], QStringLiteral("Örjan"));
    EXPECT_TRUE(sd.RennDaten.AutomatikModus);
    EXPECT_EQ(sd.RennDaten.AutomatikModusPausenzeit, 45);
    EXPECT_EQ(sd.TeamRennen, 1);
    EXPECT_EQ(sd.TeamMembers->AnzahlFahrer(QStringLiteral("Rot")), 2);
    // A series document also carries session settings, and they land in the common session record.
    EXPECT_EQ(GlobalData->Session.QualiRunden, 7);

    ASSERT_TRUE(serie.SpeichereSession(QStringLiteral("Kopie"), QStringLiteral("Ordner")));
    QString kopie;
    ASSERT_TRUE(store.Laden(otSerie, QStringLiteral("Kopie"), kopie));
    // Saved under another name and folder, the copy must still match the fixture, so an element
    // lost between loading and saving is reported here.
    EXPECT_EQ(Abweichung(kopie, fixture), "");

    // Without teams the team list is emptied and team mode is off.
    TXMLHelper ohneTeams;
    ASSERT_TRUE(ohneTeams.LoadXML(QStringLiteral("<items><AnzahlTeams>0</AnzahlTeams></items>")));
    serie.SerieAusXML(ohneTeams);
    // The teams of the series loaded above must be gone, not merely left out of the new count.
    EXPECT_EQ(sd.TeamMembers->AnzahlTeams(), 0);
    EXPECT_EQ(sd.TeamRennen, 0);

    // Damaged counts are bounded by the series' drivers, so they cannot exhaust memory.
    TXMLHelper riesig;
    ASSERT_TRUE(riesig.LoadXML(QStringLiteral(
        "<items><AnzahlTeams Team0=\"Rot\">2000000000</AnzahlTeams>"
        "<AnzahlTeamMember0 F0=\"Anna\" F1=\"Ben\">2000000000</AnzahlTeamMember0></items>")));
    serie.SerieAusXML(riesig);
    // The document claims 2000000000 teams but names one, and the same number of members but names
    // two. What is named counts, and the one team is enough to turn team mode on again.
    EXPECT_EQ(sd.TeamMembers->AnzahlTeams(), 1);
    EXPECT_EQ(sd.TeamMembers->AnzahlFahrer(QStringLiteral("Rot")), 2);
    EXPECT_EQ(sd.TeamRennen, 1);
}

TEST_F(Session, SeriesRoundsSurviveByteForByteAndTheBackupStaysInItsFolder)
{
    const QString fixture = Fixture("Serie-Durchgaenge.xml").trimmed();
    TObjectDB store;
    ASSERT_TRUE(store.SpeichernXML(otSerieTSerie, QStringLiteral("Meisterschaft"), fixture));
    // Path separators, leading dots and a colon, none of which may reach the file name of the
    // backup.
    GlobalData->SerieDaten.SerieName = QStringLiteral("../Böse/Serie:1");

    TObjRennSession runden;
    runden.Typ = otSerieTSerie;
    runden.LadeSession(QStringLiteral("Meisterschaft"));
    EXPECT_EQ(GlobalData->SerieDaten.AktuelleSerie->AnzahlDurchgaengeGesamt(), 2);
    // Saving the rounds also writes the backup file that is searched for below.
    ASSERT_TRUE(runden.SpeichereSession(QStringLiteral("Meisterschaft"), QString()));
    QString text;
    ASSERT_TRUE(store.Laden(otSerieTSerie, QStringLiteral("Meisterschaft"), text));
    EXPECT_EQ(Abweichung(text, fixture), "");

    // The backup: one file, inside "Backup", named from the series name made safe.
    QStringList dateien;
    // Searches the whole data folder with its subfolders, so a second backup or one outside
    // "Backup" would make the list differ.
    QDirIterator it(m_Ordner.DatenPfad(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        if (datei.endsWith(QStringLiteral("_SerieTSerie.xml")))
            dateien << QDir(m_Ordner.DatenPfad()).relativeFilePath(datei);
    }
    // Each of the characters in "../" becomes an underscore, which gives the three at the start.
    // The second slash and the colon give one each, and the umlaut stays.
    EXPECT_EQ(dateien, QStringList{QStringLiteral("Backup/___Böse_Serie_1_SerieTSerie.xml")});

    // An empty document frees the rounds.
    store.Loeschen(otSerieTSerie, QStringLiteral("Meisterschaft"));
    // The document has just been deleted, so nothing is found. The rounds of the previous load
    // must not stay in the record.
    runden.LadeSession(QStringLiteral("Meisterschaft"));
    EXPECT_EQ(GlobalData->SerieDaten.AktuelleSerie->AnzahlDurchgaengeGesamt(), 0);
}
