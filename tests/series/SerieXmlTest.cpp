// The heat document and the points table: the stored format, its order and what a damaged
// document does to the model.
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "series/UPunkteList.h"
#include "series/USerie.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// LW_TEST_DATA_DIR must expand to a string literal, because the compiler joins it with the literal
// that follows before QStringLiteral sees either. The golden folder is reached through the parent
// of that directory.
QString GoldenPfad(const char* name)
{
    return QStringLiteral(LW_TEST_DATA_DIR "/../series/golden/") + QLatin1String(name);
}

// NeuesDokument runs before SchreibeXML, so the series writes into a document that already has its
// head. The result is raw bytes, so comparing two results also compares indentation, attribute
// order and encoding.
QByteArray Schreibe(const TSerie& serie)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otSerieTSerie, QString());
    serie.SchreibeXML(xml);
    return xml.GetXMLBytes();
}

// A heat document whose root holds `inhalt` after "Info".
void Lese(TSerie& serie, const char* inhalt)
{
    // ASSERT_TRUE needs a function returning void and leaves only this helper. After a parse
    // failure the caller goes on with a series that has read nothing, so callers check the heat
    // count before they use a heat.
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items><Info typ=\"otSerieTSerie\" typid=\"5\"/>") +
                            QString::fromUtf8(inhalt) + QStringLiteral("</items>")))
        << inhalt;
    serie.LeseXML(xml);
}

} // namespace

TEST(SerieXml, GoldenTwoHeatDocumentReadsAndWritesBackByteForByte)
{
    QFile datei(GoldenPfad("Serie-Zwei-Durchgaenge.xml"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The raw bytes are kept for the comparison at the end, while the XML helper loads the same
    // file by name on its own.
    const QByteArray golden = datei.readAll();
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(datei.fileName())) << xml.Fehlertext().toStdString();
    TSerie serie;
    serie.LeseXML(xml);

    // Fatal on purpose, since the heats fetched below are dereferenced without a null check.
    ASSERT_EQ(serie.AnzahlDurchgaengeGesamt(), 2);
    const TRennList& d = *serie.GetDurchgang(QStringLiteral("Eröffnung"), 1);
    EXPECT_EQ(d.AnzahlRennen, 2);
    EXPECT_EQ(d.AnzahlSlots, 3);
    // AktiveSlots is indexed by position and holds a lane: three positions are in use, yet the
    // third one runs on lane 4. Index and lane number must not be swapped.
    EXPECT_EQ(d.AktiveSlots[3], 4);
    EXPECT_TRUE(d.QualiEinstellungen.QualiAufAllenSpuren);
    EXPECT_EQ(d.RennDaten.AutomatikModusPausenzeit, 45);
    EXPECT_EQ(d.RennDaten.ZeitAuswertung.edRennRunden, QStringLiteral("20"));
    EXPECT_EQ(d.AnzahlQualiErgebnisse(), 2);
    EXPECT_EQ(d.AnzahlQualiLaeufe(), 2);
    EXPECT_EQ(d.AnzahlRennSets(), 5);
    EXPECT_EQ(d.AnzahlFahrer(), 3);
    const TRennSet& lukasz = *d.GetStartAufSpur(1, 2);
    EXPECT_EQ(lukasz.FahrerName, QStringLiteral("Łukasz"));
    EXPECT_EQ(lukasz.FahrzeugName, QStringLiteral("Käfer & Co"));
    EXPECT_EQ(lukasz.TeilStrecke, 75);
    // 7.6 has no exact binary form, so the cast brings the stored value to the precision of the
    // literal before the two are compared for equality.
    EXPECT_EQ(double(lukasz.Punkte), 7.6);
    EXPECT_TRUE(d.IstRennenGefahren(1));
    EXPECT_FALSE(d.IstRennenGefahren(2));
    EXPECT_EQ(double(d.GetPunkteAddOn(QStringLiteral("Jörg"))->PunkteAddOn), -2.2);
    ASSERT_EQ(d.TeamFahrerSets.Count(), 1) << "team records are read after the starts";
    EXPECT_EQ(d.TeamFahrerSets.At(0)->Vorlaeufig, 0);

    const TRennList& f = *serie.GetDurchgang(QStringLiteral("Finale"), 1);
    EXPECT_EQ(f.AnzahlRennen, 3) << "a heat without starts keeps its AnzahlRennen";
    EXPECT_EQ(f.CourseTyp, 1);
    EXPECT_EQ(serie.CourseTyp, 1) << "the series keeps the lanes of the last heat";
    EXPECT_EQ(serie.AktiveSlots[3], 0);

    // Writing back also covers what the expectations above don't name: a value lost, reordered or
    // reformatted between reading and writing shows up as a byte difference.
    EXPECT_EQ(Schreibe(serie), golden) << Schreibe(serie).toStdString();
}

// Small documents, each showing one reading rule or one bound.
TEST(SerieXml, ReadingRulesAndBoundsOfDamagedValues)
{
    // One row of the table: name labels a failure, inhalt is placed inside the root element by
    // Lese, and pruefe gets the single heat read from it. A row must therefore hold exactly one
    // Durchgang.
    struct Fall
    {
        const char* name;
        const char* inhalt;
        std::function<void(const TRennList&)> pruefe;
    };
    const Fall faelle[] = {
        {"an empty Quali2 stops the qualifying read at Quali1",
         R"(<Durchgang Renntag="T" AnzahlRennen="0"><AktiveSlots Slot1="1"/>
            <Quali1 Fahrer1="Anna" QualiZeit1="9000" Spur1="1">Anna</Quali1>
            <Quali2 Fahrer2="Ben" QualiZeit2="9100" Spur2="1"></Quali2>
            <Quali3 Fahrer3="Carl" QualiZeit3="9200" Spur3="1">Carl</Quali3></Durchgang>)",
         [](const TRennList& d) { EXPECT_EQ(d.AnzahlQualiErgebnisse(), 1); }},
        {"the race of the last start sets AnzahlRennen",
         R"(<Durchgang Renntag="T" AnzahlRennen="9"><AktiveSlots Slot1="1" Slot2="2"/>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="Anna">1</RennNummer>
            <RennNummer Slot="2" SteckPlatz="2" FahrerName="">5</RennNummer>
            <RennNummer Slot="2" SteckPlatz="2" FahrerName="Ben">2</RennNummer></Durchgang>)",
         [](const TRennList& d) {
             // Three values compete here: the attribute says 9, the start without a driver says
             // race 5 and the last start kept says race 2. The result 2 shows that neither the
             // attribute nor the skipped start counts.
             EXPECT_EQ(d.AnzahlRennen, 2);
             EXPECT_EQ(d.AnzahlRennSets(), 2) << "a start without a driver is skipped";
         }},
        {"groups are found only in the written order",
         R"(<Durchgang Renntag="T"><AktiveSlots Slot1="1"/>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="Anna">1</RennNummer>
            <Quali1 Fahrer1="Anna" Spur1="1">Anna</Quali1>
            <TrainingsSet FahrerName="Anna" Runden="3">1</TrainingsSet></Durchgang>)",
         [](const TRennList& d) {
             // The reader moves forward only. Finding Quali1 takes it past the RennNummer element,
             // so the later search for starts finds none, while TrainingsSet still lies ahead and
             // is read.
             EXPECT_EQ(d.AnzahlQualiErgebnisse(), 1);
             EXPECT_EQ(d.AnzahlRennSets(), 0) << "starts before the qualifying are not found";
             EXPECT_EQ(d.TrainingSets.Count(), 1);
         }},
        {"a huge race count is held to the bound and costs nothing",
         R"(<Durchgang Renntag="T" AnzahlRennen="2000000000"><AktiveSlots Slot1="1"/>
            </Durchgang>)",
         [](const TRennList& d) {
             EXPECT_EQ(d.AnzahlRennen, MaxRennenImDurchgang);
             EXPECT_EQ(d.AnzahlRennenGefahren(), 0);
         }},
        {"lanes outside 1..8 are not active; the positions after them keep their places",
         R"(<Durchgang Renntag="T"><AktiveSlots Slot1="3" Slot2="12" Slot3="-1" Slot4="2"/>
            </Durchgang>)",
         [](const TRennList& d) {
             // Lanes 12 and -1 become 0 but still take up positions 2 and 3, so the count stays 4
             // and lane 2 stays at position 4. Closing the gap would shift it to position 2, and
             // starts that name position 4 would no longer match.
             EXPECT_EQ(d.AnzahlSlots, 4);
             EXPECT_EQ(d.AktiveSlots[2], 0);
             EXPECT_EQ(d.AktiveSlots[3], 0);
             EXPECT_EQ(d.AktiveSlots[4], 2);
             // The whole list is compared, so wording and order both count: first the rejected
             // attributes, then the positions left without a lane.
             EXPECT_EQ(d.Schaden.Werte, QStringList({"AktiveSlots Slot2=\"12\" (Spur 1 bis 8)",
                                                     "AktiveSlots Slot3=\"-1\" (Spur 1 bis 8)",
                                                     "Steckplatz 2 bleibt ohne Spur",
                                                     "Steckplatz 3 bleibt ohne Spur"}));
         }},
        {"a damaged lane keeps every start and takes the lane its starts name",
         R"(<Durchgang Renntag="T"><AktiveSlots Slot1="1" Slot2="zwei" Slot3="3"/>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="A">1</RennNummer>
            <RennNummer Slot="2" SteckPlatz="2" FahrerName="B">1</RennNummer>
            <RennNummer Slot="3" SteckPlatz="3" FahrerName="C">1</RennNummer>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="C">2</RennNummer>
            <RennNummer Slot="2" SteckPlatz="2" FahrerName="A">2</RennNummer>
            <RennNummer Slot="3" SteckPlatz="3" FahrerName="B">2</RennNummer></Durchgang>)",
         [](const TRennList& d) {
             EXPECT_EQ(d.AnzahlSlots, 3);
             // "zwei" is not a number, but both starts at position 2 name lane 2, so the lane is
             // recovered from them. In the previous case there are no starts to ask, and the
             // positions stay at 0.
             EXPECT_EQ(d.AktiveSlots[2], 2);
             EXPECT_EQ(d.AktiveSlots[3], 3);
             EXPECT_EQ(d.AnzahlRennSets(), 6) << "the last position's starts stay";
             ASSERT_NE(d.GetStartAufSteckplatz(2, 3), nullptr);
             EXPECT_EQ(d.GetStartAufSteckplatz(2, 3)->FahrerName, QStringLiteral("B"));
             EXPECT_EQ(d.Schaden.Werte, QStringList({"AktiveSlots Slot2=\"zwei\"",
                                                     "Steckplatz 2 fährt auf Spur 2 (aus seinen "
                                                     "Starts)"}));
         }},
        {"starts outside the heat are left out, values held to their range",
         R"(<Durchgang Renntag="T"><AktiveSlots Slot1="1" Slot2="2"/>
            <QualiAAS1 RennNummer="2000000000" Slot="1">E</QualiAAS1>
            <QualiAAS2 RennNummer="1" Slot="1" Steckplatz="40">E</QualiAAS2>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="A">0</RennNummer>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="B">99999999</RennNummer>
            <RennNummer Slot="9" SteckPlatz="1" FahrerName="C">1</RennNummer>
            <RennNummer Slot="1" SteckPlatz="5" FahrerName="D">1</RennNummer>
            <RennNummer Slot="1" SteckPlatz="1" FahrerName="E" Gruppe="70000"
                        TeilStrecke="250">1</RennNummer></Durchgang>)",
         [](const TRennList& d) {
             // Of five starts only E remains: A has race 0, B a race number far too high, C lane
             // 9, and D position 5 in a heat with two positions. E stays although two of its
             // values are out of range, because those are cut to their limits.
             ASSERT_EQ(d.AnzahlRennSets(), 1);
             EXPECT_EQ(d.GetRennSet(0)->FahrerName, QStringLiteral("E"));
             EXPECT_EQ(d.GetRennSet(0)->Gruppe, MaxGruppenNummer);
             EXPECT_EQ(d.GetRennSet(0)->TeilStrecke, 99);
             // The qualifying run with the huge race number is dropped. The other one is kept and
             // its position 40 is cut to 8, unlike the race start D, whose position 5 led to its
             // removal.
             ASSERT_EQ(d.AnzahlQualiLaeufe(), 1);
             EXPECT_EQ(d.QualiLaeufe.At(0)->SteckPlatz, 8);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSerie serie;
        Lese(serie, f.inhalt);
        // Guards the access to index 0 and also catches a document that Lese could not parse.
        // Being fatal, it ends the whole test, so later rows don't run.
        ASSERT_EQ(serie.AnzahlDurchgaengeGesamt(), 1);
        f.pruefe(*serie.GetDurchgangByIndex(0));
    }
}

// Takes three values through writing, reading and writing again. The first write may lose digits
// beyond the tenth; the second must not change anything further.
TEST(SerieXml, PointsAreStoredAsTenthsCutTowardZero)
{
    TSerie serie;
    serie.AktiveSlots[1] = 1;
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    d.AnzahlRennen = 1;
    ASSERT_TRUE(d.AddStart(1, 0, 1, QString(), QStringLiteral("Anna"), 1).Ok());
    d.GetRennSet(0)->Punkte = 8.5L;
    // 23/3 is 7.666..., or 76.66... tenths, which is stored as 76; rounding would give 77.
    d.HoleErgebnis(QStringLiteral("Anna"))->Punkte = 23.0L / 3; // formula points of place 1 of 3
    // -2.25 is -22.5 tenths and is stored as -22. Rounding down instead of toward zero would give
    // -23.
    d.SetPunkteAddOn(QStringLiteral("Anna"), -2.25L);

    const QByteArray text = Schreibe(serie);
    for (const char* teil : {"Punkte=\"85\"", "Punkte=\"76\"", "PunkteAddOn=\"-22\""})
        EXPECT_TRUE(text.contains(teil)) << teil << "\n" << text.toStdString();

    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QString::fromLatin1(text)));
    TSerie wieder;
    wieder.LeseXML(xml);
    const TRennList& w = *wieder.GetDurchgangByIndex(0);
    EXPECT_EQ(double(w.GetRennSet(0)->Punkte), 8.5);
    EXPECT_EQ(double(w.Ergebnisse.At(0)->Punkte), 7.6);
    EXPECT_EQ(double(w.GetPunkteAddOn(QStringLiteral("Anna"))->PunkteAddOn), -2.2);
    // Cutting is delicate on a second pass: if 7.6 came back slightly too small, ten times that
    // value would be cut to 75 and the points would shrink with every save.
    EXPECT_EQ(Schreibe(wieder), text) << "a series just read writes the same integers";
}

TEST(SerieXml, PointsTableKeepsItsOrderAndWhatItDoesNotKnow)
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(
        QStringLiteral("<items><AktiveSlots Slot1=\"1\"/><PunkteTabelle Stand=\"2024\">"
                       "<Platz Punkte=\"100\">1</Platz><Platz Punkte=\"85\">7</Platz>"
                       "<Sonderwertung Art=\"Teilnahme\"><Grenze>3</Grenze></Sonderwertung>"
                       "<Platz Punkte=\"-5\">3</Platz><Punkteberechnung>1</Punkteberechnung>"
                       "<ZpSchnellsteRunde>2</ZpSchnellsteRunde><ZpPoleQuali>3</ZpPoleQuali>"
                       "</PunkteTabelle></items>")));
    TPunkteList punkte;
    punkte.LeseXML(xml);
    // The texts read 1, 7, 3, yet the second element is place 2 with 85 tenths and the third is
    // place 3 with -5 tenths, which gives 8.5 and -0.5 below.
    ASSERT_EQ(punkte.AnzahlPlaetze(), 3) << "places follow document order, not their texts";
    EXPECT_EQ(double(punkte.GetPunkte(2)), 8.5);
    EXPECT_EQ(double(punkte.GetPunkte(3)), -0.5);
    EXPECT_EQ(punkte.Punkteberechnung, 1);
    EXPECT_EQ(punkte.ZpSchnellsteRunde, 2);
    EXPECT_EQ(punkte.ZpPoleQuali, 3);

    TXMLHelper neu;
    neu.NewXML(QStringLiteral("items"));
    punkte.SchreibeXML(neu);
    // mid skips the first two lines and takes the next ten, so the comparison starts at
    // PunkteTabelle and stops before its closing tag. Place text 7 is written as 2, the attribute
    // Stand survives, and Sonderwertung, read from between the places, is written after the known
    // values.
    EXPECT_EQ(neu.GetXML().mid(2, 10).join(QLatin1Char('\n')),
              QStringLiteral("  <PunkteTabelle Stand=\"2024\">\n"
                             "    <Platz Punkte=\"100\">1</Platz>\n"
                             "    <Platz Punkte=\"85\">2</Platz>\n"
                             "    <Platz Punkte=\"-5\">3</Platz>\n"
                             "    <Punkteberechnung>1</Punkteberechnung>\n"
                             "    <ZpSchnellsteRunde>2</ZpSchnellsteRunde>\n"
                             "    <ZpPoleQuali>3</ZpPoleQuali>\n"
                             "    <Sonderwertung Art=\"Teilnahme\">\n"
                             "      <Grenze>3</Grenze>\n"
                             "    </Sonderwertung>"));

    TXMLHelper ohne;
    ASSERT_TRUE(ohne.LoadXML(QStringLiteral("<items><Punkteberechnung>1</Punkteberechnung>"
                                            "</items>")));
    // The same object is read into again, so the three places and the values from the first
    // document must be cleared. The Punkteberechnung directly under the root lies outside the
    // table element and is not picked up, hence 0.
    punkte.LeseXML(ohne);
    EXPECT_EQ(punkte.AnzahlPlaetze(), 0) << "without \"PunkteTabelle\" the table is empty";
    EXPECT_EQ(punkte.Punkteberechnung, 0);
}
