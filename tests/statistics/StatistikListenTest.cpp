// The lists of the record, counters and wins pages as read from the statistics database, the
// delete of chosen rows in one transaction, and the best list's items with their master data
// and counters, printed three cards to a band and read back from the PDF.
#include "core/SessionUmgebung.h"

#include "common/PdfLeser.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UDruckDieBesten.h"
#include "statistics/UStatistikDieBesten.h"
#include "statistics/UStatistikEwigeZaehler.h"
#include "statistics/UStatistikRekordListe.h"

#include <QBuffer>
#include <QDate>
#include <QPdfWriter>

namespace {

// Seeds a statistics database with a small fixed set of rows and checks what the page readers make
// of it. The rows carry raw numbers such as 8000 or 20240102, and the tests compare the finished
// cell texts, 8,000 and 02.01.2024, so formatting, filtering and order are checked together. Every
// test starts from the rows of SetUp and some add their own through Rekord, Stat or Stamm. A
// changed seed row therefore shifts the expected lists of several tests at once.
class StatistikListen : public SessionUmgebung
{
protected:
    // The insertion order matters: between the two laps of 8000 ms the earlier row is expected to
    // win, and the delete test picks its counter rows by ascending ID.
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        // Anna's best lap on "Keller" is 8000 ms twice (IDs 2 and 3, slots 1 and 2).
        for (const char* z :
             {"Keller|Käfer|Anna|20240101|8200|1", "Keller|Käfer|Anna|20240102|8000|1",
              "Keller|Blitz|Anna|20240103|8000|2", "Keller|Blitz|Bernd|20240104|8123|2",
              "Dach|Käfer|Anna|20240105|9000|0"})
            Rekord(QString::fromUtf8(z));
        // Top speeds (sector 0) and sector times (station 0) on "Keller", one of each elsewhere.
        for (const char* z : {"Keller|0|2|95500|310", "Keller|0|1|98765|300",
                              "Keller|0|1|90000|320", "Keller|1|0|0|2500", "Keller|1|0|0|2400",
                              "Keller|2|0|0|3000", "Dach|0|1|80000|400", "Dach|1|0|0|2000"}) {
            // The fields are course, sector, station, speed and time, bound by name because the
            // statement lists them in another order. Speeds are thousandths of km/h and times are
            // milliseconds: "Keller|0|2|95500|310" is later expected as station 2, 95,500 km/h and
            // 0,310 s.
            const QStringList w = QString::fromUtf8(z).split(u'|');
            Stat(QStringLiteral("Insert into StMoreRecords (Date,Car,Driver,Course,RecordTime,"
                                "Sector,TopSpeedSector,TopSpeedValue) values ('20240201','Käfer',"
                                "'Anna',:C,:T,:S,:St,:V)"),
                 {{QStringLiteral("C"), w[0]},
                  {QStringLiteral("S"), w[1].toInt()},
                  {QStringLiteral("St"), w[2].toInt()},
                  {QStringLiteral("V"), w[3].toInt()},
                  {QStringLiteral("T"), w[4].toInt()}});
        }
        // The first field is the kind of counter, 0 for drivers and 1 for cars. Times are seconds
        // and distances are metres, so 5700 and 45123 are expected as 1:35 and 45,123 km.
        for (const char* z : {"0|Anna|5700|45123|120|20240301", "0|Bernd|3599|800|10|20240302",
                              "1|Käfer|90000|12345|300|20240303"}) {
            const QStringList w = QString::fromUtf8(z).split(u'|');
            Stat(QStringLiteral("Insert into StRennCounter (typID,Name,totaltime,totaldistance,"
                                "totalround,XMLData,LastRunDate) values (:T,:N,:Z,:D,:R,'',:L)"),
                 {{QStringLiteral("T"), w[0].toInt()},
                  {QStringLiteral("N"), w[1]},
                  {QStringLiteral("Z"), w[2].toInt()},
                  {QStringLiteral("D"), w[3].toInt()},
                  {QStringLiteral("R"), w[4].toInt()},
                  {QStringLiteral("L"), w[5]}});
        }
        // The car row has the highest numbers on purpose: if the wins list did not filter on TypID
        // 0, it would show up there.
        Stat(QStringLiteral("Insert into StWinnerItems (TypID,Name,AnzahlRennen,AnzahlSiege) "
                            "values (0,'Bernd',5,2),(0,'Anna',3,1),(1,'Käfer',9,9)"));
    }

    // Inserts one lap record from "course|car|driver|yyyymmdd|ms|slot". All six fields must be
    // present, since they are taken by position.
    void Rekord(const QString& zeile)
    {
        // split keeps empty parts, so "Keller||Dora|20240111|9100|0" still has six fields and
        // stores an empty car name.
        const QStringList w = zeile.split(u'|');
        Stat(QStringLiteral("Insert into StRoundtime (Course,Car,Driver,Date,Roundtime,Slot,"
                            "XMLData) values (:C,:Car,:D,:Dat,:R,:S,'')"),
             {{QStringLiteral("C"), w[0]},
              {QStringLiteral("Car"), w[1]},
              {QStringLiteral("D"), w[2]},
              {QStringLiteral("Dat"), w[3]},
              {QStringLiteral("R"), w[4].toInt()},
              {QStringLiteral("S"), w[5].toInt()}});
    }

    // Flattens each row to one string, so that a failed comparison shows whole rows. An empty last
    // cell remains visible as a trailing bar.
    static QStringList Zeilen(const TStatistikListe& liste)
    {
        QStringList r;
        for (const TStatistikZeile& z : liste.Zeilen)
            r << z.Zellen.join(u'|');
        return r;
    }
};

// Runs the kinds 1 to 6 through one table of cases. Row order is part of the expectation, because
// the lists are compared as a whole.
TEST_F(StatistikListen, RecordListsPerKindAndTrack)
{
    struct Fall
    {
        const char* Name;
        int Art;
        const char* Bahn;
        // The expected rows in display order. Left empty, it means that just the number of rows is
        // checked, not their text.
        QStringList Soll;
    } faelle[] = {
        {"every lap record of the track",
         1,
         "Keller",
         {"02.01.2024|Keller|Anna|Käfer|8,000|1", "03.01.2024|Keller|Anna|Blitz|8,000|2",
          "04.01.2024|Keller|Bernd|Blitz|8,123|2", "01.01.2024|Keller|Anna|Käfer|8,200|1"}},
        {"best per driver, the first of two equal times",
         2,
         "Keller",
         {"02.01.2024|Keller|Anna|Käfer|8,000|1", "04.01.2024|Keller|Bernd|Blitz|8,123|2"}},
        {"all tracks: one row per track and driver",
         2,
         " ",
         {"02.01.2024|Keller|Anna|Käfer|8,000|1", "04.01.2024|Keller|Bernd|Blitz|8,123|2",
          "05.01.2024|Dach|Anna|Käfer|9,000|"}},
        {"best per driver and slot",
         3,
         "Keller",
         {"02.01.2024|Keller|Anna|Käfer|8,000|1", "03.01.2024|Keller|Anna|Blitz|8,000|2",
          "04.01.2024|Keller|Bernd|Blitz|8,123|2"}},
        {"best per car",
         4,
         "Keller",
         {"02.01.2024|Keller|Anna|Käfer|8,000|1", "03.01.2024|Keller|Anna|Blitz|8,000|2"}},
        {"top speeds by station, then speed",
         5,
         "Keller",
         {"01.02.2024|Keller|Anna|Käfer|1|90,000|0,320|",
          "01.02.2024|Keller|Anna|Käfer|1|98,765|0,300|",
          "01.02.2024|Keller|Anna|Käfer|2|95,500|0,310|"}},
        {"sector times by sector, the slower first",
         6,
         "Keller",
         {"01.02.2024|Keller|Anna|Käfer|1|2,500|", "01.02.2024|Keller|Anna|Käfer|1|2,400|",
          "01.02.2024|Keller|Anna|Käfer|2|3,000|"}},
        {"sector times of all tracks", 6, "", {}},
    };
    // The list is created anew for each case, so no rows or columns of an earlier kind can hide a
    // missing result.
    for (const Fall& f : faelle) {
        TStatistikListe liste;
        QString fehler;
        ASSERT_TRUE(LeseRekordListe(f.Art, QString::fromUtf8(f.Bahn), liste, &fehler))
            << f.Name << " " << fehler.toStdString();
        // An empty track stands for all tracks here, as the blank does in the case above. Four
        // rows are right: three sector times of "Keller" and one of "Dach", while the four top
        // speeds with sector 0 stay out.
        if (f.Soll.isEmpty()) {
            EXPECT_EQ(liste.Zeilen.size(), 4u) << f.Name;
            continue;
        }
        EXPECT_EQ(Zeilen(liste), f.Soll) << f.Name;
        // Headings and cells must match in number: a lap row has five bars and so six columns, a
        // top speed row has seven bars and so eight.
        EXPECT_EQ(liste.Spalten.size(), f.Soll.first().count(u'|') + 1) << f.Name;
        EXPECT_EQ(liste.Breiten.value(0), 80) << f.Name;
    }

    TStatistikListe liste;
    ASSERT_TRUE(LeseRekordListe(5, QStringLiteral("Keller"), liste));
    // The last heading is empty and belongs to the empty cell that ends each top speed row.
    EXPECT_EQ(liste.Spalten,
              QStringList({"Datum", "Rennbahn", "Fahrer", "Fahrzeug", "TopSpeed-Station",
                           "TopSpeed (km/h)", "TopSpeed (Sek.)", ""}));
    EXPECT_EQ(liste.Tabelle, TStatistikTabelle::MoreRecords);
    // The lap time sorts as a number.
    ASSERT_TRUE(LeseRekordListe(1, QStringLiteral("Keller"), liste));
    // Column 4 shows "8,000" but sorts by 8000. Sorted as text, "10,000" would come before
    // "8,000".
    EXPECT_EQ(liste.Zeilen[0].Sortierung.value(4).toInt(), 8000);
    QString fehler;
    // Kind 7 lies just past the last one used above; it has to be refused with a message instead
    // of giving an empty list.
    EXPECT_FALSE(LeseRekordListe(7, QStringLiteral("Keller"), liste, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

// Checks the formatting at its edges: 3599 seconds give 0:59, so the minutes are cut and not
// rounded, and 90000 seconds give 25:00, so the hours run on past a day.
TEST_F(StatistikListen, CountersAndWins)
{
    TStatistikListe liste;
    ASSERT_TRUE(LeseEwigeZaehler(0, liste));
    EXPECT_EQ(liste.Spalten, QStringList({"Fahrer", "Gesamtzeit (Std:Min)", "Strecke (km)",
                                          "Runden", "Datum letzte Fahrt"}));
    // Bernd comes first although Anna leads both by name and by insertion: the smaller counters
    // stand at the top.
    EXPECT_EQ(Zeilen(liste),
              QStringList({"Bernd|0:59|0,800|10|02.03.2024", "Anna|1:35|45,123|120|01.03.2024"}));
    // The same list object is filled again. The single car row expected below shows that a read
    // replaces the old rows rather than adding to them.
    ASSERT_TRUE(LeseEwigeZaehler(1, liste));
    EXPECT_EQ(liste.Spalten.first(), QStringLiteral("Fahrzeug"));
    EXPECT_EQ(Zeilen(liste), QStringList({"Käfer|25:00|12,345|300|03.03.2024"}));

    ASSERT_TRUE(LeseEwigeSiege(liste));
    EXPECT_EQ(liste.Spalten, QStringList({"Fahrer", "Anzahl Rennen", "Anzahl Siege"}));
    // Here the order is by name, as Bernd was inserted before Anna.
    EXPECT_EQ(Zeilen(liste), QStringList({"Anna|3|1", "Bernd|5|2"}));
    EXPECT_EQ(liste.Tabelle, TStatistikTabelle::WinnerItems);
}

TEST_F(StatistikListen, DeleteRunsInOneTransaction)
{
    // Ascending IDs follow the inserts of SetUp: ids[0] is Anna, ids[1] Bernd and ids[2] the car
    // "Käfer", the one the trigger below protects.
    const QStringList ids = StatistikZeilen("Select ID from StRennCounter order by ID");
    ASSERT_EQ(ids.size(), 3);
    // A row the database refuses to delete keeps the rows deleted before it, too.
    Stat(QStringLiteral("Create trigger Sperre before delete on StRennCounter when "
                        "old.Name='Käfer' begin select raise(abort, 'gesperrt'); end"));
    QString fehler;
    // Anna's row could be deleted on its own, but it shares the call with the protected one. The
    // full list of IDs afterwards proves that the rollback covers both.
    EXPECT_FALSE(LoescheStatistikZeilen(TStatistikTabelle::RennCounter,
                                        {ids[0].toLongLong(), ids[2].toLongLong()}, &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Einträge konnten nicht gelöscht werden")))
        << fehler.toStdString();
    EXPECT_EQ(StatistikZeilen("Select ID from StRennCounter order by ID"), ids);

    // The trigger is still in place, but it fires for "Käfer" alone, so the two drivers can go.
    EXPECT_TRUE(LoescheStatistikZeilen(TStatistikTabelle::RennCounter,
                                       {ids[0].toLongLong(), ids[1].toLongLong()}, &fehler));
    EXPECT_EQ(StatistikZeilen("Select ID from StRennCounter"), QStringList({ids[2]}));
    // An empty selection counts as success, so callers need no check of their own.
    EXPECT_TRUE(LoescheStatistikZeilen(TStatistikTabelle::Roundtime, {}));
}

TEST_F(StatistikListen, BestListItemsWithMasterDataFoundInAnyLetterCase)
{
    // These two names are what the car's directory list "|5|6|" must resolve to, joined as
    // "GT+Klassiker".
    Stamm(QStringLiteral("Insert into ExplorerItems (ID,Name,TypID) values (5,'GT',1),"
                         "(6,'Klassiker',1)"));
    // Anna is inactive; the car is stored as "KÄFER"; Bernd and "Blitz" are gone.
    Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,Picture,Nation) values "
                         "('anna',0,'anna.png','DE')"));
    Stamm(QStringLiteral("Insert into CarItems (Car,Activ,Picture,sDirID,ServiceAmpel) values "
                         "('KÄFER',1,'kaefer.jpg','|5|6|',2)"));

    std::vector<TDieBestenItem> items;
    QString fehler;
    // The data path ends in a slash. The picture paths below are built straight onto it, with
    // "Bilder/" for drivers and "Flaggen/" plus the nation and ".bmp" for flags.
    ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Keller"),
                              QStringLiteral("/daten/"), items, &fehler))
        << fehler.toStdString();
    ASSERT_EQ(items.size(), 2u);
    const TDieBestenItem& anna = items[0];
    EXPECT_EQ(anna.Platz, 1);
    EXPECT_EQ(anna.FahrzeugName, QStringLiteral("Käfer"));
    EXPECT_EQ(anna.Abstand, 0);
    EXPECT_EQ(anna.Slot, 1);
    EXPECT_EQ(anna.Datum, QStringLiteral("02.01.2024"));
    // The state is a text with three values: "0" for inactive, "1" for active and "2" for a name
    // that the master data does not hold, as with Bernd below.
    EXPECT_EQ(anna.FahrerAktiv, QStringLiteral("0"));
    EXPECT_EQ(anna.FahrzeugAktiv, QStringLiteral("1"));
    EXPECT_EQ(anna.Kategorie, QStringLiteral("GT+Klassiker"));
    EXPECT_EQ(anna.ServiceAmpel, 2);
    EXPECT_EQ(anna.FahrerBild, QStringLiteral("/daten/Bilder/anna.png"));
    EXPECT_EQ(anna.FlaggeBild, QStringLiteral("/daten/Flaggen/DE.bmp"));
    EXPECT_EQ(anna.Fahrzeit, QStringLiteral("1h 35min"));
    EXPECT_EQ(anna.Strecke, QStringLiteral("45,123 km"));
    EXPECT_EQ(anna.Runden, QStringLiteral("120"));
    EXPECT_EQ(anna.LetzteFahrt, QStringLiteral("01.03.2024"));
    const TDieBestenItem& bernd = items[1];
    // The gap is counted in milliseconds from the first of the list: 8123 - 8000 = 123.
    EXPECT_EQ(bernd.Abstand, 123);
    EXPECT_EQ(bernd.FahrerAktiv, QStringLiteral("2"));
    EXPECT_EQ(bernd.FahrzeugAktiv, QStringLiteral("2"));
    EXPECT_EQ(bernd.Kategorie, QStringLiteral("Fahrzeug nicht mehr in der DB"));
    EXPECT_TRUE(bernd.FahrerBild.isEmpty());

    // Cars of all tracks: the two 8000 ms cars of "Keller" ahead of the 9000 ms one of "Dach";
    // the counters are the car's.
    ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrzeuge, QStringLiteral(" "), QString(), items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].FahrzeugName, QStringLiteral("Käfer"));
    EXPECT_EQ(items[0].Fahrzeit, QStringLiteral("25h 00min"));
    EXPECT_EQ(items[1].FahrzeugName, QStringLiteral("Blitz"));
    EXPECT_EQ(items[1].Abstand, 0);
    // "Blitz" has no counter row, and the field stays empty instead of showing a zero time.
    EXPECT_TRUE(items[1].Fahrzeit.isEmpty());
    EXPECT_EQ(items[2].Rennbahn, QStringLiteral("Dach"));
    // Over all tracks the gap still refers to the overall first: 9000 - 8000 = 1000, even though
    // "Dach" has no faster car of its own.
    EXPECT_EQ(items[2].Abstand, 1000);

    EXPECT_EQ(DieBestenTitel(TDieBestenArt::Fahrer, QStringLiteral("Keller")),
              QStringLiteral("Die schnellsten Fahrer (Rennbahn: Keller)"));
    EXPECT_EQ(DieBestenTitel(TDieBestenArt::Fahrzeuge, QStringLiteral(" ")),
              QStringLiteral("Die schnellsten Fahrzeuge (alle Rennbahnen)"));
}

// Four drivers are the smallest number that needs a second band: Anna 8000, Bernd 8123 and Carla
// 8500 fill the first, Dora 9100 starts the next.
TEST_F(StatistikListen, BestListOfFourDriversPrintsTwoBands)
{
    // Bernd is left out, and no car is entered at all, so each mark of the cards occurs at least
    // once.
    Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ) values ('Anna',0),"
                         "('Carla',1),('Dora',1)"));
    Rekord(QStringLiteral("Keller|Käfer|Carla|20240110|8500|3"));
    Rekord(QStringLiteral("Keller||Dora|20240111|9100|0"));
    std::vector<TDieBestenItem> items;
    ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Keller"), QString(), items));
    ASSERT_EQ(items.size(), 4u);

    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    int seiten = 0;
    std::vector<TBestenBand> baender;
    std::vector<int> ampeln;
    {
        // The writer lives in its own block because the PDF is completed when it is destroyed.
        // Reading the buffer earlier would give an unfinished document.
        QPdfWriter pdf(&puffer);
        pdf.setResolution(150);
        baender = DruckeDieBesten(
            pdf, TDieBestenArt::Fahrer, items,
            DieBestenTitel(TDieBestenArt::Fahrer, QStringLiteral("Keller")),
            [&ampeln](int n, int groesse) {
                // The callback stands in for the drawing of the service light and notes each
                // request, so the test can tell whether one was asked for.
                ampeln.push_back(n);
                QImage bild(groesse, groesse, QImage::Format_ARGB32);
                bild.fill(Qt::green);
                return bild;
            },
            &seiten);
    }
    ASSERT_EQ(baender.size(), 2u);
    ASSERT_EQ(baender[0].Karten.size(), 3u);
    ASSERT_EQ(baender[1].Karten.size(), 1u);
    EXPECT_EQ(baender[1].Karten[0].Name, QStringLiteral("Dora"));
    EXPECT_EQ(baender[1].Karten[0].Platz, 4);
    EXPECT_EQ(baender[0].Karten[0].Fahrer, TBestenMarke::Inaktiv); // Anna
    EXPECT_EQ(baender[0].Karten[1].Fahrer, TBestenMarke::NichtDa); // Bernd
    EXPECT_EQ(baender[0].Karten[2].Fahrer, TBestenMarke::Keine);   // Carla
    EXPECT_EQ(baender[0].Karten[1].Fahrzeug, TBestenMarke::NichtDa);
    // An empty car name is not the same as an unknown one: Dora's card gets no mark, while Bernd's
    // "Blitz" is marked as gone.
    EXPECT_EQ(baender[1].Karten[0].Fahrzeug, TBestenMarke::Keine); // no car
    // The bands follow each other without overlap or gap.
    EXPECT_EQ(baender[1].Rechteck.top(), baender[0].Rechteck.bottom() + 1);
    EXPECT_EQ(seiten, 1);
    EXPECT_TRUE(ampeln.empty()); // no car of the master data has a service light

    const tPdfInhalt pdf = LiesPdf(puffer.data());
    ASSERT_TRUE(pdf.Geladen);
    ASSERT_EQ(pdf.Seiten, 1);
    const QString text = pdf.Texte.value(0);
    // One text from each part of the cards: "+0,123" is Bernd's gap, "Spur=3" Carla's slot, "4."
    // Dora's place, and the GZ to LF lines are Anna's counters.
    for (const char* soll :
         {"Die schnellsten Fahrer (Rennbahn: Keller)", "Fahrerdaten", "8,000 s", "+0,000",
          "8,123 s", "+0,123", "GZ: 1h 35min", "ST: 45,123 km", "RD: 120", "LF: 01.03.2024",
          "Fahrzeug nicht mehr in der DB", "Keller; Spur=3", "4."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(soll))) << soll << "\n" << text.toStdString();
    EXPECT_TRUE(HatInhalt(pdf.ErsteSeite));
}

// Goes the whole way from the writer to the page, so both must agree on columns and units.
// "Garage" does not occur in SetUp, which is why each list holds exactly one row.
TEST_F(StatistikListen, PagesListWhatTheWriterStored)
{
    ASSERT_TRUE(StatistikHelper->SchreibeRundenrekord(
        QStringLiteral("Garage"), QStringLiteral("Käfer"), 3, 7777, QStringLiteral("Zoe")));
    ASSERT_TRUE(StatistikHelper->SchreibeSektorRekord(
        QStringLiteral("Garage"), QStringLiteral("Käfer"), 2, 2345, QStringLiteral("Zoe")));
    ASSERT_TRUE(StatistikHelper->SchreibeTopSpeedRekord(
        QStringLiteral("Garage"), QStringLiteral("Käfer"), 1, 321, 98.7654, QStringLiteral("Zoe")));
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Speed is passed in km/h as 98.7654 and comes back with three decimals as 98,765, while the
    // 321 ms beside it show as 0,321.
    const std::pair<int, QString> faelle[] = {
        {2, heute + QStringLiteral("|Garage|Zoe|Käfer|7,777|3")},
        {5, heute + QStringLiteral("|Garage|Zoe|Käfer|1|98,765|0,321|")},
        {6, heute + QStringLiteral("|Garage|Zoe|Käfer|2|2,345|")},
    };
    for (const auto& [art, zeile] : faelle) {
        TStatistikListe liste;
        ASSERT_TRUE(LeseRekordListe(art, QStringLiteral("Garage"), liste)) << art;
        EXPECT_EQ(Zeilen(liste), QStringList({zeile})) << art;
    }
}

} // namespace
