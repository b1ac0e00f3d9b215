// Groups of a new heat, race lists read from CSV files and races moved within a heat.
#include "series/SerienDialogUmgebung.h"
#include "series/SerienFahrerDaten.h"
#include "series/UGruppenEinteilung.h"
#include "series/URennfolge.h"
#include "series/URennlistenImport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds the names F1 to Fn, so that a driver's number shows his place in the original list.
QStringList Namen(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("F%1").arg(i);
    return l;
}

// Reduces a layout to its group sizes. Empty groups count as 0, which makes the spare group at the
// end visible to the tests.
QList<int> Groessen(const TGruppenLayout& layout)
{
    QList<int> g;
    for (const QStringList& gruppe : layout)
        g << int(gruppe.size());
    return g;
}

TEST(GruppenEinteilung, TabellenDerDreiSetzenKnoepfe)
{
    struct Fall
    {
        const char* Name;
        TGruppenLayout Layout;
        QList<int> Erwartet;
    };
    // StandardGruppen fills groups of one lane count each and adds the rest to the last full one:
    // 10 drivers on 4 lanes give 4 and 4 + 2 = 6. Fewer drivers than lanes form one group, and
    // without lanes there is no group at all. GruppenNachGroesse never exceeds the size and puts
    // the rest in a group of its own, so 7 by 3 gives 3, 3, 1. Both append an empty group.
    const Fall faelle[] = {
        {"10 auf 4 Spuren", StandardGruppen(Namen(10), 4), {4, 6, 0}},
        {"3 auf 4 Spuren", StandardGruppen(Namen(3), 4), {3, 0}},
        {"8 auf 4 Spuren", StandardGruppen(Namen(8), 4), {4, 4, 0}},
        {"keine Spur", StandardGruppen(Namen(5), 0), {}},
        {"hoechstens 3 bei 7", GruppenNachGroesse(Namen(7), 3), {3, 3, 1, 0}},
        {"hoechstens 4 bei 8", GruppenNachGroesse(Namen(8), 4), {4, 4, 0}},
        {"eine leere", LeereGruppen(1), {0}},
        {"drei leere", LeereGruppen(3), {0, 0, 0}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Groessen(f.Layout), f.Erwartet) << f.Name;
    EXPECT_EQ(StandardGruppen(Namen(10), 4).at(1),
              QStringList({"F5", "F6", "F7", "F8", "F9", "F10"}))
        << "list order, the rest joins the last full group";
}

TEST(GruppenEinteilung, UebernahmeInDieSerie)
{
    TSerie serie;
    // The first list of the layout becomes group 1, even when it is empty, so the numbers of the
    // later groups do not shift. D is listed but in no group; since others are grouped, D is left
    // out and does not fall back to group 0.
    UebernehmeGruppen(serie, {{}, {"B", "C"}, {"A"}}, {"A", "B", "C", "D"}, true);
    EXPECT_EQ(serie.AnzahlFahrer(1), 0);
    EXPECT_EQ(serie.AnzahlFahrer(2), 2);
    EXPECT_EQ(serie.AnzahlFahrer(3), 1);
    EXPECT_EQ(serie.AnzahlFahrer(0), 0);
    // Nobody in a group, or no groups wanted: everybody listed drives in group 0.
    for (bool mitGruppen : {true, false}) {
        // The series still holds the groups of the previous call. The count of 1 below shows that
        // a takeover replaces them instead of adding to them.
        UebernehmeGruppen(serie, {{}, {}}, {"A", "B", "C"}, mitGruppen);
        EXPECT_EQ(serie.AnzahlFahrer(0), 3) << mitGruppen;
        EXPECT_EQ(serie.Gruppen.Count(), 1) << mitGruppen;
    }
}

// Sets up a series with six participants and a heat of four lanes that already has one start,
// "Alt". That old start lets the tests see whether an import replaced the heat's starts or left
// them alone.
class RennlistenImport : public SerienDialogUmgebung
{
protected:
    RennlistenImport()
    {
        EXPECT_TRUE(FuegeSerienFahrerEin({"Jäger", "O'Brien"}));
        // The names a race list may use are the series' participants.
        tSerieDaten& sd = GlobalData->SerieDaten;
        const QStringList teilnehmer{"Anna", "Bernd", "Clara", "Dieter", "Jäger", "O'Brien"};
        // The participants are stored from index 1, hence the shift by one.
        for (int i = 0; i < teilnehmer.size(); ++i)
            sd.Fahrer[i + 1] = teilnehmer.at(i);
        sd.AnzahlFahrer = int(teilnehmer.size());
        m_Durchgang.AnzahlSlots = 4;
        // Positions 1 to 4 lie on lanes 3 to 6. Because the two numbers differ, a test notices
        // when position and lane are mixed up.
        for (int p = 1; p <= 4; ++p)
            m_Durchgang.AktiveSlots[p] = p + 2;
        m_Durchgang.AddStart(1, 0, 1, QString(), QStringLiteral("Alt"), 3);
        m_Durchgang.AnzahlRennen = 1;
    }

    // Writes the bytes unchanged, so each test controls encoding and line ends itself. A name used
    // again overwrites the earlier file. The file is closed when the function returns, before the
    // importer opens it.
    QString Datei(const char* name, const QByteArray& inhalt)
    {
        const QString pfad = m_Ordner.filePath(QString::fromLatin1(name));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }

    // The starts as "race/group/position/lane:driver".
    QStringList Starts() const
    {
        QStringList s;
        for (int i = 0; i < m_Durchgang.AnzahlRennSets(); ++i) {
            const TRennSet& r = *m_Durchgang.GetRennSet(i);
            s << QStringLiteral("%1/%2/%3/%4:%5")
                     .arg(r.RennNummer)
                     .arg(r.Gruppe)
                     .arg(r.SteckPlatz)
                     .arg(r.Slot)
                     .arg(r.FahrerName);
        }
        return s;
    }

    QTemporaryDir m_Ordner;
    TRennList m_Durchgang;
};

TEST_F(RennlistenImport, GruppenspalteInJederSchreibweiseUndFreiePlaetze)
{
    // windows-1252: "Jäger" with the single byte 0xE4.
    const QString mitGruppe = Datei("gruppe.csv", "Rennen;gRuPpE;A;B;C;D\r\n"
                                                  "1;2;anna;---;J\xe4ger\r\n"
                                                  "2;1;\"O'Brien\"; ;Bernd;Clara\r\n");
    TImportierteRennliste liste;
    ASSERT_TRUE(LeseRennlistenCsv(mitGruppe, 4, SerienTeilnehmerNachschlag(), liste).Ok());
    UebernehmeRennliste(m_Durchgang, liste);
    // An empty cell or "---" keeps its position free without moving the drivers behind it: Jäger
    // stands in the third driver column and so gets position 3 on lane 5. Names come out in the
    // participants' spelling, "anna" as "Anna".
    EXPECT_EQ(Starts(), QStringList({"1/2/1/3:Anna", "1/2/3/5:Jäger", "2/1/1/3:O'Brien",
                                     "2/1/3/5:Bernd", "2/1/4/6:Clara"}));
    EXPECT_EQ(m_Durchgang.AnzahlRennen, 2);
    EXPECT_EQ(m_Durchgang.AnzahlQualiErgebnisse(), 5) << "one empty entry per driver";

    // This file uses commas and has no group column, so its starts go to group 0. Its second race
    // has one driver and a missing last cell, which is allowed.
    const QString ohneGruppe =
        Datei("fahrer.csv", "Rennen,Fahrer1,Fahrer2\n1,Dieter,Anna\n2,Anna\n");
    ASSERT_TRUE(LeseRennlistenCsv(ohneGruppe, 4, SerienTeilnehmerNachschlag(), liste).Ok());
    UebernehmeRennliste(m_Durchgang, liste);
    // Only the new starts are left, so a takeover replaces the earlier import completely.
    EXPECT_EQ(Starts(), QStringList({"1/0/1/3:Dieter", "1/0/2/4:Anna", "2/0/1/3:Anna"}));
    // Anna drives in both races but is listed once, in order of first appearance.
    EXPECT_EQ(liste.Fahrer, QStringList({"Dieter", "Anna"}));
}

TEST_F(RennlistenImport, FehlerNennenDateiUndZeileUndAendernNichts)
{
    struct Fall
    {
        const char* Name;
        QByteArray Inhalt;
        QString Erwartet;
    };
    const Fall faelle[] = {
        {"rennnummer", "Rennen;A\n1;Anna\nx1;Bernd\n", "Zeile 3: \"x1\" ist keine gültige"},
        {"gruppe", "Rennen;Gruppe;A\n1;eins;Anna\n",
         "Zeile 2: \"eins\" ist keine gültige "
         "Gruppennummer"},
        {"fahrer", "Rennen;A;B\n1;Anna;Niemand\n",
         "Zeile 2: Den Fahrer \"Niemand\" gibt es in dieser Serie nicht."},
        {"kein teilnehmer", "Rennen;A\n1;Emil\n",
         "Zeile 2: Den Fahrer \"Emil\" gibt es in dieser Serie nicht."},
        {"rennen auf zwei zeilen", "Rennen;A;B\n1;Anna;Bernd\n2;Clara\n1;Dieter\n",
         "Zeile 4: Das Rennen 1 steht schon in Zeile 2."},
        {"fahrer zweimal im rennen", "Rennen;A;B;C\n1;Anna;Bernd\n2;Clara;---;clara\n",
         "Zeile 3: \"Clara\" steht zweimal im Rennen 2."},
        {"kein fahrer", "Rennen;A\n1;---\n3; \n", "kein Rennen hat einen Fahrer"},
        {"mehr fahrer als spuren", "Rennen;A;B;C;D;E\n1;Anna\n2;Anna;Bernd;---;Clara;Dieter\n",
         "Zeile 3: Das Rennen 2 hat mehr Fahrer als der Durchgang Spuren hat (4): \"Dieter\" "
         "hat keine Spur."},
    };
    for (const Fall& f : faelle) {
        const QString pfad = Datei("liste.csv", f.Inhalt);
        TImportierteRennliste liste;
        const TSerieResultat r = LeseRennlistenCsv(pfad, 4, SerienTeilnehmerNachschlag(), liste);
        EXPECT_TRUE(r.Fehler.contains(f.Erwartet)) << f.Name << ": " << r.Fehler.toStdString();
        // The message names the file without its directory.
        EXPECT_TRUE(r.Fehler.startsWith(QStringLiteral("Rennliste \"liste.csv\""))) << f.Name;
        // A refused file must leave the list empty, even when earlier lines were valid, so that no
        // half-read race list can be taken over.
        EXPECT_TRUE(liste.Leer && liste.Starts.isEmpty()) << f.Name;
    }
    EXPECT_EQ(Starts(), QStringList({"1/0/1/3:Alt"})) << "the heat keeps its starts";
    TImportierteRennliste leer;
    // A header without races is no error: the call succeeds and the list is marked empty. Callers
    // therefore have to look at Leer as well as Ok(). No driver is looked up here, so an empty
    // lookup will do.
    EXPECT_TRUE(LeseRennlistenCsv(Datei("kopf.csv", "Rennen;A\n"), 4, {}, leer).Ok());
    EXPECT_TRUE(leer.Leer);
    EXPECT_FALSE(
        LeseRennlistenCsv(m_Ordner.filePath(QStringLiteral("fehlt.csv")), 4, {}, leer).Ok());
}

// Spreadsheets save UTF-8 with or without a byte order mark, or windows-1252, and leave empty
// rows ("" or only separators) at the end or between races.
TEST_F(RennlistenImport, Utf8OderWindows1252UndLeereZeilen)
{
    // In these literals a hex escape runs on as long as hex digits follow. It ends correctly here
    // because the next letter is a g, G or R; a letter from a to f would be drawn into the byte.
    // The spellings "jäger" and "JÄGER" check that case is ignored for the umlaut too.
    const struct
    {
        const char* Name;
        QByteArray Inhalt;
    } faelle[] = {
        {"UTF-8 mit BOM", "\xEF\xBB\xBFRennen;A;B\r\n1;J\xC3\xA4ger;Anna\r\n;;;;\r\n"
                          "2;Anna;j\xC3\xA4ger\r\n;;;;\r\n\r\n ; \r\n"},
        {"UTF-8 ohne BOM", "Rennen;A;B\n1;J\xC3\xA4ger;Anna\n\n2;Anna;J\xC3\x84GER\n;;\n"},
        {"windows-1252", "Rennen;A;B\r\n1;J\xE4ger;Anna\r\n2;Anna;J\xE4ger\r\n;;;;\r\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        TImportierteRennliste liste;
        const TSerieResultat r =
            LeseRennlistenCsv(Datei("liste.csv", f.Inhalt), 4, SerienTeilnehmerNachschlag(), liste);
        ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
        UebernehmeRennliste(m_Durchgang, liste);
        // All three encodings must give the same starts. The blank rows neither end the import nor
        // count as races, even when they stand between two races.
        EXPECT_EQ(Starts(),
                  QStringList({"1/0/1/3:Jäger", "1/0/2/4:Anna", "2/0/1/3:Anna", "2/0/2/4:Jäger"}));
        EXPECT_EQ(m_Durchgang.AnzahlRennen, 2);
    }

    // A refusal names the driver as the file spells it, not in garbled letters.
    TImportierteRennliste liste;
    const TSerieResultat r =
        LeseRennlistenCsv(Datei("liste.csv", "\xEF\xBB\xBFRennen;A\r\n1;J\xC3\xBCrgen\r\n"), 4,
                          SerienTeilnehmerNachschlag(), liste);
    // The whole message is compared, so a wrongly decoded ü would show. The byte order mark does
    // not shift the line number either.
    EXPECT_EQ(r.Fehler, QStringLiteral("Rennliste \"liste.csv\", Zeile 2: Den Fahrer \"Jürgen\" "
                                       "gibt es in dieser Serie nicht."));
}

TEST_F(RennlistenImport, LueckenInDenRennnummernSindLeereRennen)
{
    const QString pfad = Datei("luecke.csv", "Rennen;A;B\n1;Anna;Bernd\n2;Bernd;Anna\n5;Clara\n");
    TImportierteRennliste liste;
    const TSerieResultat r = LeseRennlistenCsv(pfad, 4, SerienTeilnehmerNachschlag(), liste);
    ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
    UebernehmeRennliste(m_Durchgang, liste);
    // The number of races follows the highest race number in the file, 5, and not the three lines
    // that were read. Races 3 and 4 exist without any start.
    EXPECT_EQ(m_Durchgang.AnzahlRennen, 5);
    EXPECT_EQ(Starts(), QStringList({"1/0/1/3:Anna", "1/0/2/4:Bernd", "2/0/1/3:Bernd",
                                     "2/0/2/4:Anna", "5/0/1/3:Clara"}));
    for (int rennen : {3, 4})
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(m_Durchgang.GetStartAufSteckplatz(rennen, p), nullptr) << rennen << p;
}

TEST(Rennfolge, TauschtZweiRennenUndHaeltDieListeInRennfolge)
{
    TRennList d;
    d.AnzahlSlots = 2;
    d.AktiveSlots[1] = 1;
    d.AktiveSlots[2] = 2;
    d.AnzahlRennen = 3;
    // Each name holds its original race and position, so after a swap it shows where a start came
    // from.
    for (int r = 1; r <= 3; ++r)
        for (int p = 1; p <= 2; ++p)
            d.AddStart(r, 0, p, QString(), QStringLiteral("R%1P%2").arg(r).arg(p), p);
    // Race 4 lies beyond the three races, and a race cannot be swapped with itself. Both calls
    // return false and must leave the heat as it was, since the checks below rely on the original
    // order.
    EXPECT_FALSE(TauscheRennen(d, 3, 4));
    EXPECT_FALSE(TauscheRennen(d, 2, 2));
    ASSERT_TRUE(TauscheRennen(d, 1, 2));
    EXPECT_EQ(d.GetStartAufSteckplatz(1, 2)->FahrerName, QStringLiteral("R2P2"));
    EXPECT_EQ(d.GetStartAufSteckplatz(2, 1)->FahrerName, QStringLiteral("R1P1"));
    EXPECT_EQ(d.GetRennSet(0)->FahrerName, QStringLiteral("R2P1")) << "list in race order";
    // No race has been driven, so the next one is still number 1 after the swap.
    EXPECT_EQ(d.NaechstesRennen(), 1);
}

} // namespace
