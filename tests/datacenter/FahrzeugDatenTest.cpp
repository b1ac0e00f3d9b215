// The car editor: its documents (XMLData, service values), the service gauges, the page rules
// of the car type, saving with its checks, renames and kept values, and the form's helpers
// (categories by name, on-screen keyboard, help hints, the lower pages moved up).
#include "DataCenterTestDaten.h"
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "core/UXMLHelper.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/UFahrzeugEigenschaften.h"
#include "datacenter/UFahrzeugService.h"
#include "datacenter/UFahrzeugXMLData.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FrFahrerTastatur.h"
#include "datacenter/ui/FrFahrzeugBestzeiten.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"
#include "sound/UAudioEventItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// These functions work on their arguments alone, today's date included, so the test needs no
// program environment and its results do not depend on the day it runs.
TEST(FahrzeugService, GaugesAndDistanceInMetres)
{
    // Comma and dot both count as the decimal sign: "1.500" is 1.5 km and gives 1500 m. Read as a
    // thousands separator, the dot would give 1500000.
    EXPECT_EQ(KmZuMeter(QStringLiteral("1,5")), 1500);
    EXPECT_EQ(KmZuMeter(QStringLiteral("1.500")), 1500);
    // 0.0015 km are 1.5 m, which rounds up to 2; cutting off the fraction would leave 1.
    EXPECT_EQ(KmZuMeter(QStringLiteral("0,0015")), 2) << "rounded, not cut";
    // Text that is no number counts as 0 metres, the same result as an entered zero.
    EXPECT_EQ(KmZuMeter(QStringLiteral("abc")), 0);
    EXPECT_EQ(MeterZuKmText(750), QStringLiteral("0,750"));
    // 750 of 1500 is 50 percent. 3000 of 1500 would be 200 and is capped at 100, and an interval
    // of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(ServiceProzent(750, 1500), 50);
    EXPECT_EQ(ServiceProzent(3000, 1500), 100);
    EXPECT_EQ(ServiceProzent(10, 0), 0);

    const QDate l(2024, 1, 1);
    struct Fall
    {
        const char* name;
        QDate letzte, faellig, heute;
        int prozent;
        const char* hinweis;
    };
    // The gauge is the share of days passed between last service and due date: five of ten days
    // give 50. From the due date on it stays at 100 while the hint counts the days beyond, 14
    // minus 11 being 3. When both dates are equal there is no span to divide by, so the percentage
    // is 100 on that very day and 0 four days later, though the hint still counts those four. A
    // due date before the last service gets its own hint, and without a last service the hint
    // stays empty.
    for (const Fall& f :
         {Fall{"half way", l, QDate(2024, 1, 11), QDate(2024, 1, 6), 50, "Noch 5 Tage"},
          Fall{"due today", l, QDate(2024, 1, 11), QDate(2024, 1, 11), 100,
               "ServiceTermin ist heute fällig"},
          Fall{"overdue", l, QDate(2024, 1, 11), QDate(2024, 1, 14), 100,
               "Überschritten um 3 Tage"},
          Fall{"due equals last, not today", l, l, QDate(2024, 1, 5), 0, "Überschritten um 4 Tage"},
          Fall{"due equals last and today", l, l, l, 100, "ServiceTermin ist heute fällig"},
          Fall{"due before last", l, QDate(2023, 12, 1), l, 0,
               "Eingabe ServiceTermin liegt in der Vergangenheit"},
          Fall{"no last service", QDate(), QDate(2024, 1, 11), l, 0, ""}}) {
        const tServiceTerminAnzeige a = ServiceTerminAnzeige(f.letzte, f.faellig, f.heute);
        EXPECT_EQ(a.Prozent, f.prozent) << f.name;
        // The hints contain umlauts, so the narrow literals are decoded as UTF-8 before the
        // comparison.
        EXPECT_EQ(a.Hinweis, QString::fromUtf8(f.hinweis)) << f.name;
    }

    // Only the distance and date fields are set; the travel time and lap fields must come out as 0
    // in the text below.
    tFahrzeugServiceWerte w;
    w.Strecke = 1500;
    w.ServiceTermin = QStringLiteral("11.01.2024");
    w.StreckeService = 750;
    w.TerminService = l;
    QString text, fehler;
    ASSERT_TRUE(ErzeugeFahrzeugService(w, text, fehler)) << qPrintable(fehler);
    // This pins the attribute order and the day.month.year form of the dates. The fragment stops
    // before the end of the element, so the test leaves open what follows TerminService.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<ServiceIntervalle Strecke=\"1500\" Fahrzeit=\"0\" Runden=\"0\" "
                       "ServiceTermin=\"11.01.2024\" "
                       "StreckeService=\"750\" FahrzeitService=\"0\" RundenService=\"0\" "
                       "TerminService=\"01.01.2024\"")))
        << qPrintable(text);
    tFahrzeugServiceWerte r;
    ASSERT_TRUE(LeseFahrzeugService(text, r));
    EXPECT_EQ(r.StreckeService, 750);
    EXPECT_EQ(r.TerminService, l);
    // A well-formed document without the ServiceIntervalle element is refused, so a caller can
    // tell "no values" from values that are all 0.
    EXPECT_FALSE(LeseFahrzeugService(QStringLiteral("<items/>"), r));
}

TEST(FahrzeugXMLData, KeysInOrderAndRoundTrip)
{
    TProgrammUmgebung u(false);
    tFahrzeugXMLDaten d;
    d.ImEinsatzSeit = QDate(2024, 3, 9);
    // The writer replaces markup characters instead of escaping them: angle brackets become
    // parentheses, double quotes become single ones and the ampersand is dropped, which leaves two
    // blanks in the text expected below. MoreInfo therefore does not survive a round trip
    // unchanged, and the read-back part does not compare it.
    d.MoreInfo = QStringLiteral("Reifen <neu> & \"gut\"");
    d.Massstab = QStringLiteral("32");
    d.SpgOhneTankSimu = 95;
    d.TankSimu.TankverbrauchFahrzeugAktiv = true;
    TAudioEventItems audio(QStringLiteral("Fz"));
    QString text, fehler;
    ASSERT_TRUE(ErzeugeFahrzeugXMLData(d, &audio, text, fehler)) << qPrintable(fehler);
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(text));
    QStringList namen;
    // Walks the root's children in document order, because looking the keys up by name would not
    // show their sequence.
    for (pugi::xml_node k : xml.Dokument().document_element().children())
        namen << QString::fromUtf8(k.name());
    ASSERT_GE(namen.size(), 5);
    // Only the first five keys are fixed here; further keys may follow them without breaking the
    // test.
    EXPECT_EQ(namen.mid(0, 5), (QStringList{"ImEinsatzSeit", "MoreInfo", "Massstab",
                                            "SpgOhneTankSimu", "TankverbrauchFahrzeugAktiv"}));
    QString wert;
    xml.GetValue(QStringLiteral("ImEinsatzSeit"), wert);
    EXPECT_EQ(wert, QStringLiteral("09.03.2024"));
    xml.GetValue(QStringLiteral("MoreInfo"), wert);
    EXPECT_EQ(wert, QStringLiteral("Reifen (neu)  'gut'"));

    tFahrzeugXMLDaten r;
    // Reading accepts a null pointer in place of the audio items, so the other values can be
    // loaded without them.
    ASSERT_TRUE(LeseFahrzeugXMLData(text, r, nullptr, fehler));
    EXPECT_EQ(r.ImEinsatzSeit, d.ImEinsatzSeit);
    EXPECT_EQ(r.Massstab, QStringLiteral("32"));
    EXPECT_EQ(r.SpgOhneTankSimu, 95);
    EXPECT_TRUE(r.TankSimu.TankverbrauchFahrzeugAktiv);
    // "31.02." has no year and names a day that does not exist, yet loading succeeds and the date
    // falls back to today. Since r still holds 09.03.2024 from the read above, this also shows
    // that the old value is replaced and not left standing.
    ASSERT_TRUE(LeseFahrzeugXMLData(QStringLiteral("<items><ImEinsatzSeit>31.02.</ImEinsatzSeit>"
                                                   "</items>"),
                                    r, nullptr, fehler));
    EXPECT_EQ(r.ImEinsatzSeit, QDate::currentDate());
    // The root element is never closed, so this is a parse error, and that is reported as failure,
    // unlike the bad date before.
    EXPECT_FALSE(LeseFahrzeugXMLData(QStringLiteral("<items>"), r, nullptr, fehler));
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own program
// environment. The member u is constructed before SetUp and destroyed after TearDown, which means
// the car data configuration is created and released while the environment exists.
class FahrzeugEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the test body, so no test runs against an
        // environment that is not ready.
        ASSERT_TRUE(u.IstBereit());
        ErzeugeCarDataConfig();
        // Several tests compare the complete list of recorded messages, so anything recorded while
        // starting up must be gone first.
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override { FreigebeCarDataConfig(); }

    // Writes a car straight into the table, bypassing the editor and its checks, and returns its
    // ID for LadeFahrzeug. Passing service values also switches ServiceAktiv on; leaving them out
    // stores 0.
    static qint64 NeuesFahrzeug(const QString& name, int typ, const QString& tankNT = QString(),
                                const QString& service = QString())
    {
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into CarItems (Car, FullName, Activ, CarType, CarID, TankNT, "
                           "ServiceAktiv, ServiceWerte, sDirID, XMLData) values (:C, 'Voll', 1, "
                           ":T, 0, :N, :SA, :SW, '|-2|', '')"),
            {{"C", name},
             {"T", typ},
             {"N", tankNT},
             {"SA", service.isEmpty() ? 0 : 1},
             {"SW", service}}))
            << qPrintable(DataModul2->LetzterFehler());
        // The highest ID is taken for the row just inserted, which holds as long as IDs grow and
        // nothing else inserts in between.
        QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("select max(ID) from CarItems"));
        return q.value(0).toLongLong();
    }
    static QString Spalte(const QString& car, const char* spalte)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement text; the
        // car's name is bound.
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("select %1 from CarItems where Car=:C").arg(QLatin1String(spalte)),
            {{"C", car}});
        // A missing row gives a marker text, so a test can tell it from a row whose column is
        // empty.
        return q.isValid() ? q.value(0).toString() : QStringLiteral("<keine Zeile>");
    }
    static bool Sichtbar(TFormFahrzeugDaten& f, QWidget* seite)
    {
        // Asks for the tab and not for the page widget, because a page that is not in front is
        // invisible even when its tab is shown. A page that is not in pcOben has index -1 and
        // counts as not visible.
        return f.pcOben->isTabVisible(f.pcOben->indexOf(seite));
    }

    TProgrammUmgebung u{true};
};

TEST_F(FahrzeugEditor, NewCarNeedsTypeAndUniqueName)
{
    NeuesFahrzeug(QStringLiteral("Flitzer"), 0);
    TFormFahrzeugDaten f(nullptr, 0);
    // ID 0 opens the form for a new car, and the second argument becomes its first category,
    // stored between bars as "|7|".
    f.LadeFahrzeug(0, 7);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Neues Fahrzeug anlegen"));
    EXPECT_EQ(f.Kategorien(), QStringLiteral("|7|"));
    EXPECT_EQ(f.FrameEigenschaften->PropGrid->rowCount(), 8) << "the default template's rows";
    EXPECT_FALSE(f.Speichern());
    // The list must hold exactly this one message although the type is missing too: saving stops
    // at the first check that fails.
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Kein Fahrzeugname angegeben !")});

    // This name is already taken apart from upper and lower case, yet the missing type is reported
    // first. The checks thus run in the order name, type, duplicate.
    f.edName->setText(QStringLiteral("FLITZER"));
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(f.Speichern());
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Kein Fahrzeugtyp angegeben !")});
    // With a type chosen, the duplicate check is reached, and it finds "Flitzer" for "FLITZER"
    // because it ignores case.
    f.cbCarTyp->setCurrentIndex(0);
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(f.Speichern());
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Fahrzeug: FLITZER gibt es bereits !")});

    f.edName->setText(QStringLiteral("Renner"));
    // Column 1 holds the value. Grid row 2 is expected again as zeilen[2] after saving, so the
    // rows keep their order on the way through the database.
    f.FrameEigenschaften->PropGrid->item(2, 1)->setText(QStringLiteral("Plafit"));
    ASSERT_TRUE(f.Speichern());
    EXPECT_EQ(Spalte("Renner", "Propertys"), QStringLiteral("Lw-Default"));
    EXPECT_EQ(Spalte("Renner", "sDirID"), QStringLiteral("|7|"));
    EXPECT_TRUE(Spalte("Renner", "XMLData").contains(QStringLiteral("<Massstab>0</Massstab>")));
    std::vector<tCarDataZeile> zeilen;
    QString fehler;
    ASSERT_TRUE(LeseCarData(QStringLiteral("Renner"), zeilen, fehler));
    // All eight rows are stored although the test filled in just one. The assertion also guards
    // the index access below.
    ASSERT_EQ(zeilen.size(), 8u);
    EXPECT_EQ(zeilen[2].Value, QStringLiteral("Plafit"));
    EXPECT_TRUE(GlobalData->FahrzeugListeGeaendert);
}

TEST_F(FahrzeugEditor, CarTypeDecidesPagesAndGuideKeelCode)
{
    TFormFahrzeugDaten f(nullptr, 0);
    f.LadeFahrzeug(0, -2);
    f.cbCarTyp->setCurrentIndex(2);
    // The form is not shown in this test, so isVisible would be false for every widget; isHidden
    // tells whether the form itself has hidden the field.
    EXPECT_FALSE(f.cbCarID->isHidden());
    // Code 5 is chosen so that the switch to another type can show that the list is not only
    // hidden but also set back to 0, leaving no code behind for a type without one.
    f.cbCarID->setCurrentIndex(5);
    f.cbCarTyp->setCurrentIndex(0);
    EXPECT_TRUE(f.cbCarID->isHidden());
    EXPECT_EQ(f.cbCarID->currentIndex(), 0);
    EXPECT_TRUE(Sichtbar(f, f.tsLapwerkTanken));
    EXPECT_FALSE(Sichtbar(f, f.tsControlCenterCU));

    f.cbCarTyp->setCurrentIndex(1);
    EXPECT_TRUE(Sichtbar(f, f.tsControlCenterCU));
    EXPECT_FALSE(Sichtbar(f, f.tsLapwerkTanken));
    // The setting is changed directly in the global data, not through a widget of the form, so
    // ZeigeReiter is called to apply the page rules again. For the same car type the two pages
    // then swap places.
    GlobalData->Session.AllgemeineEinstellungen.cbFahrzeugOhneControlCenterCU = true;
    f.ZeigeReiter();
    EXPECT_FALSE(Sichtbar(f, f.tsControlCenterCU));
    EXPECT_TRUE(Sichtbar(f, f.tsLapwerkTanken));
    // The setting from above is still on, yet this type keeps the control center page. Changing
    // the type applies the rules by itself, without a call to ZeigeReiter.
    f.cbCarTyp->setCurrentIndex(3);
    EXPECT_TRUE(Sichtbar(f, f.tsControlCenterCU));
    EXPECT_FALSE(Sichtbar(f, f.tsTankNetzteil)) << "no supply in use";
}

// "Leitkiel Kodg." and its code list belong to a PRO-X car: hidden for a new car until the type
// is chosen with the keys, and again when another type follows.
TEST_F(FahrzeugEditor, NewCarShowsTheGuideKeelOnlyForProX)
{
    TFormFahrzeugDaten f(nullptr, 0);
    f.LadeFahrzeug(0, -2);
    f.show();
    // The checks below use isVisible, which is true only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.cbCarTyp->currentIndex(), -1);
    EXPECT_FALSE(f.lblLeitkiel->isVisible());
    EXPECT_FALSE(f.cbCarID->isVisible());

    // Keys are used instead of setCurrentIndex so that the form must react to a choice made the
    // way a user makes it. From index -1, the first Down selects entry 0.
    f.cbCarTyp->setFocus();
    QTest::keyClick(f.cbCarTyp, Qt::Key_Down); // "Analoges Fahrzeug"
    EXPECT_EQ(f.cbCarTyp->currentIndex(), 0);
    EXPECT_FALSE(f.cbCarID->isVisible());
    QTest::keyClick(f.cbCarTyp, Qt::Key_Down);
    QTest::keyClick(f.cbCarTyp, Qt::Key_Down); // "PRO-X Fahrzeug"
    ASSERT_EQ(f.cbCarTyp->currentText(), QStringLiteral("PRO-X Fahrzeug"));
    EXPECT_TRUE(f.lblLeitkiel->isVisible());
    EXPECT_TRUE(f.cbCarID->isVisible());
    QTest::keyClick(f.cbCarTyp, Qt::Key_Down); // "Alle"
    EXPECT_FALSE(f.lblLeitkiel->isVisible());
    EXPECT_FALSE(f.cbCarID->isVisible());

    // A second new car in the same kind of window starts hidden again.
    TFormFahrzeugDaten zweites(nullptr, 0);
    zweites.LadeFahrzeug(0, -2);
    zweites.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zweites));
    EXPECT_FALSE(zweites.cbCarID->isVisible());
}

// A car whose property template is missing: the error is shown, and once the editor is closed
// no statement of it holds the master database, so compacting it works.
TEST_F(FahrzeugEditor, MissingTemplateLeavesTheDatabaseFree)
{
    const qint64 id = NeuesFahrzeug(QStringLiteral("Flitzer"), 0);
    // Points the car at a template name that has no template behind it, which the editor only
    // notices while loading.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update CarItems set Propertys='Weg' where ID=:ID"), {{"ID", id}}));
    {
        // The inner block ends the form's life before the databases are compacted; declared one
        // level further out, the form would still exist at that point.
        TFormFahrzeugDaten f(nullptr, 0);
        f.LadeFahrzeug(id, -2);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_TRUE(Meldungstexte().contains(
            QStringLiteral("Die Fz-EigenschaftsVorlage: Weg wurde nicht gefunden !")))
            << Meldungstexte().join('|').toStdString();
        f.close();
    }
    QString fehler;
    EXPECT_TRUE(OptimiereDatenbanken(&fehler)) << fehler.toStdString();
}

TEST_F(FahrzeugEditor, ServiceGaugesAndStoredMetres)
{
    // Distance interval 0 with 750 m already driven: the gauge has nothing to measure against
    // until the test enters an interval.
    const QString werte = QStringLiteral(
        "<?xml version=\"1.0\"?><items><ServiceIntervalle Strecke=\"0\" Fahrzeit=\"0\" "
        "Runden=\"0\" ServiceTermin=\"11.01.2024\" StreckeService=\"750\" FahrzeitService=\"5\" "
        "RundenService=\"9\" TerminService=\"01.01.2024\"/></items>");
    const qint64 id = NeuesFahrzeug(QStringLiteral("Flitzer"), 0, QString(), werte);
    TFormFahrzeugDaten f(nullptr, 0);
    // Heute replaces the form's clock. It must be set before LadeFahrzeug, because loading already
    // fills the gauges: 6 January lies five days into the ten from 1 to 11 January, hence 50.
    f.Heute = [] { return QDate(2024, 1, 6); };
    f.LadeFahrzeug(id, -2);
    EXPECT_TRUE(f.cbServiceAktiv->isChecked());
    EXPECT_EQ(f.edStrecke->text(), QStringLiteral("0,000"));
    EXPECT_EQ(f.edServiceTermin->text(), QStringLiteral("11.01.2024"));
    EXPECT_EQ(f.pbTermin->value(), 50);
    EXPECT_EQ(f.pbTermin->toolTip(), QStringLiteral("Noch 5 Tage"));

    // Setting the text is enough to refresh the gauge, without saving: 1,5 km are 1500 m, and 750
    // m of them make 50 percent. The tooltip shows the distance driven, not the interval.
    f.edStrecke->setText(QStringLiteral("1,5"));
    EXPECT_EQ(f.pbStrecke->value(), 50);
    EXPECT_EQ(f.pbStrecke->toolTip(), QStringLiteral("0,750 km"));
    // The light compares the due date with the real today: 2024 is past, the distance is not.
    EXPECT_EQ(f.ServiceAmpel(), 2);
    ASSERT_TRUE(f.Speichern());
    tFahrzeugServiceWerte w;
    ASSERT_TRUE(LeseFahrzeugService(Spalte("Flitzer", "ServiceWerte"), w));
    // The field holds kilometres as text, while the stored value is in metres.
    EXPECT_EQ(w.Strecke, 1500);
    EXPECT_EQ(w.StreckeService, 750) << "the driven values are kept";
    EXPECT_EQ(Spalte("Flitzer", "ServiceAmpel"), QStringLiteral("2"));

    // Reset after the user's yes: actual values 0, last service today.
    LegeAntwortFest(mrYes);
    f.ResetServiceClick();
    EXPECT_EQ(f.pbStrecke->value(), 0);
    ASSERT_TRUE(f.Speichern());
    ASSERT_TRUE(LeseFahrzeugService(Spalte("Flitzer", "ServiceWerte"), w));
    EXPECT_EQ(w.StreckeService, 0);
    // The date of the last service comes from the form's replaced clock, not from the real day.
    EXPECT_EQ(w.TerminService, QDate(2024, 1, 6));

    // Switching off asks; "no" keeps it on.
    f.cbServiceAktiv->setChecked(false);
    LegeAntwortFest(mrNo);
    f.ServiceAktivGeklickt();
    EXPECT_TRUE(f.cbServiceAktiv->isChecked());
    f.cbServiceAktiv->setChecked(false);
    LegeAntwortFest(mrYes);
    f.ServiceAktivGeklickt();
    ASSERT_TRUE(f.Speichern());
    EXPECT_EQ(Spalte("Flitzer", "ServiceAktiv"), QStringLiteral("0"));
    // The due date is still in the past, but with service switched off the stored light is 0 and
    // no longer 2.
    EXPECT_EQ(Spalte("Flitzer", "ServiceAmpel"), QStringLiteral("0"));
}

TEST_F(FahrzeugEditor, RenameMovesPropertiesAndKeepsTheCurve)
{
    const qint64 id = NeuesFahrzeug(QStringLiteral("Flitzer"), 0, QStringLiteral("<kurve/>"));
    // Property rows refer to the car by name, not by ID, so a rename would orphan them unless
    // saving moves them along.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("insert into CarData (CarName, Property, Value, XMLIndex, CellHeight) "
                       "values ('Flitzer', 'Motor', 'Plafit', 3, 20)")));
    TFormFahrzeugDaten f(nullptr, 0);
    f.LadeFahrzeug(id, -2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fahrzeug: Flitzer bearbeiten"));
    // The row stored with XMLIndex 3 appears in grid row 2.
    EXPECT_EQ(f.FrameEigenschaften->PropGrid->item(2, 1)->text(), QStringLiteral("Plafit"));
    f.edName->setText(QStringLiteral("Blitz"));
    LegeAntwortFest(mrNo); // not in the statistics
    ASSERT_TRUE(f.Speichern());
    EXPECT_EQ(Meldungstexte().value(0),
              QStringLiteral("Fahrzeug wurde umbenannt. Soll auch in der kompletten Statistik "
                             "\"Flitzer\" durch \"Blitz\" ersetzt werden ?"));
    EXPECT_EQ(Spalte("Blitz", "TankNT"), QStringLiteral("<kurve/>"))
        << "no supply in use: the stored curve stays";
    std::vector<tCarDataZeile> zeilen;
    QString fehler;
    ASSERT_TRUE(LeseCarData(QStringLiteral("Blitz"), zeilen, fehler));
    // One row was stored before and eight are now: saving writes the whole grid under the new
    // name.
    EXPECT_EQ(zeilen.size(), 8u);
    // Reading a name without rows succeeds and empties the vector, which still held the eight rows
    // of "Blitz". An empty result is therefore no error.
    ASSERT_TRUE(LeseCarData(QStringLiteral("Flitzer"), zeilen, fehler));
    EXPECT_TRUE(zeilen.empty());

    // Its own name in other letters is no duplicate of itself.
    f.edName->setText(QStringLiteral("BLITZ"));
    LegeAntwortFest(mrNo);
    EXPECT_TRUE(f.Speichern());

    LoescheAufgezeichneteMeldungen();
    TFormFahrzeugDaten weg(nullptr, 0);
    // An ID without a row gives exactly one message, and the form carries on as if for a new car.
    weg.LadeFahrzeug(9999, -2);
    EXPECT_TRUE(weg.IstNeu());
    EXPECT_EQ(Meldungstexte().size(), 1);
}

TEST_F(FahrzeugEditor, CategoriesKeyboardHintsAndLowerPagesMovedUp)
{
    DataCenterTestDaten::Kategorie(12, QStringLiteral("Rennwagen"), 1, 0);
    DataCenterTestDaten::Kategorie(40, QStringLiteral("Profis"), 1, 0);
    const qint64 id = NeuesFahrzeug(QStringLiteral("Renner"), 0);
    // Each category ID has its own pair of bars, so two neighbours meet in a double bar.
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral("update CarItems set sDirID='|12||40|'")));
    TFormFahrzeugDaten f(nullptr, 0);
    f.LadeFahrzeug(id, 12);
    // Reads the list afresh on each call, so the same helper serves before and after the deletion.
    auto namen = [&f] {
        QStringList n;
        for (int i = 0; i < f.cbKategorien->count(); ++i)
            n << f.cbKategorien->itemText(i);
        return n;
    };
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("Rennwagen"), QStringLiteral("Profis")}));
    // Category 40 goes, while 12, the one the form was opened with, stays.
    f.KategorieLoeschenClick();
    EXPECT_EQ(f.Kategorien(), QStringLiteral("|12|"));
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Rennwagen")});

    // Help hints: the service hint only while service is on.
    EXPECT_TRUE(f.imgHilfe->toolTip().startsWith(
        QStringLiteral("<b>*** Info zu den Eingaben ***</b><br>")));
    EXPECT_TRUE(f.FrameEigenschaften->imgHilfe->toolTip().startsWith(
        QStringLiteral("<b>*** Info zu Fahrzeugeigenschaften ***</b><br>")));
    EXPECT_TRUE(f.imgServiceHilfe->toolTip().startsWith(
        QStringLiteral("<b>*** Info zu ServiceIntervalle ***</b><br>")));
    EXPECT_TRUE(f.imgServiceHilfe->isHidden());
    f.cbServiceAktiv->setChecked(true);
    f.ServiceAktivGeklickt();
    EXPECT_FALSE(f.imgServiceHilfe->isHidden());

    // A fixed size and a shown window give the widgets real positions, which the keyboard and
    // geometry checks below compare.
    f.resize(760, 640);
    f.show();

    // The keyboard types into the name and sits at the information text's right edge.
    f.pcUnten->setCurrentIndex(0);
    f.TastaturUmschalten();
    ASSERT_NE(f.Tastatur, nullptr);
    EXPECT_TRUE(f.Tastatur->isVisible());
    // The right edge is converted to screen coordinates, because the keyboard's own position is
    // compared in those.
    EXPECT_EQ(f.Tastatur->x(), f.mmInfo->mapToGlobal(QPoint(f.mmInfo->width(), 0)).x());
    EXPECT_EQ(f.acTastatur->text(), QStringLiteral("Bildschirmtastatur wieder ausschalten"));
    f.edName->clear();
    // Shift acts on the next key only: g becomes G and the t after it stays small.
    for (const QString& t : {QStringLiteral("Shift"), QStringLiteral("g"), QStringLiteral("t")})
        f.Tastatur->Taste(t);
    EXPECT_EQ(f.edName->text(), QStringLiteral("Gt"));
    f.TastaturUmschalten();
    EXPECT_FALSE(f.Tastatur->isVisible());
    EXPECT_EQ(f.acTastatur->text(), QStringLiteral("Bildschirmtastatur einschalten"));

    // Up: the lower pages take the upper pages' room; down: back to their place.
    const QRect vorher = f.pcUnten->geometry();
    f.btnUntenHoch->click();
    EXPECT_LT(f.pcUnten->geometry().top(), vorher.top());
    EXPECT_GT(f.pcUnten->height(), vorher.height());
    EXPECT_FALSE(f.btnUntenHoch->isEnabled());
    f.btnUntenRunter->click();
    EXPECT_EQ(f.pcUnten->geometry(), vorher);
    EXPECT_TRUE(f.btnUntenHoch->isEnabled());
    EXPECT_FALSE(f.btnUntenRunter->isEnabled());
}

TEST_F(FahrzeugEditor, BestLapsPerTrackWithDriverAndDate)
{
    const qint64 id = NeuesFahrzeug(QStringLiteral("Flitzer"), 0);
    const QString sql = QStringLiteral("insert into StRoundtime (Course, Car, Driver, Date, "
                                       "Roundtime) values (:B, :C, :F, :D, :R)");
    struct Runde
    {
        const char* bahn;
        const char* fahrer;
        int ms;
    };
    // The laps are inserted out of order, so the sorted results below cannot come from the order
    // of insertion.
    for (const Runde& r : {Runde{"Langbahn", "Anna", 9000}, Runde{"Kurzbahn", "Bernd", 4100},
                           Runde{"Kurzbahn", "Anna", 3900}, Runde{"Langbahn", "Bernd", 8700}}) {
        ASSERT_TRUE(DataModul2->ExecStat(
            sql,
            {{"B", r.bahn}, {"C", "Flitzer"}, {"F", r.fahrer}, {"D", "20240201"}, {"R", r.ms}}));
    }
    // With 1000 ms this lap beats all others. If laps were not filtered by car, it would take over
    // the best time and Clara would appear among the drivers.
    ASSERT_TRUE(DataModul2->ExecStat(
        sql,
        {{"B", "Kurzbahn"}, {"C", "Anderer"}, {"F", "Clara"}, {"D", "20240201"}, {"R", 1000}}));
    TFormFahrzeugDaten f(nullptr, 0);
    f.LadeFahrzeug(id, -2);
    TFrameFahrzeugBestzeiten* b = f.FrameBestzeiten;
    // Four laps on two tracks give two entries, so each track is listed once.
    ASSERT_EQ(b->cbBahn->count(), 2);
    EXPECT_EQ(b->cbBahn->itemText(0), QStringLiteral("Kurzbahn")) << "the fastest lap's track";
    // The stored 3900 ms are shown as seconds with a decimal comma, and the date stored as
    // 20240201 as day.month.year.
    EXPECT_EQ(b->lblBestzeit->text(),
              QStringLiteral("Bestzeit: 3,900 Sek. am 01.02.2024 gefahren von \"Anna\""));
    // Values and labels are parallel lists with the fastest first: 3.9 belongs to Anna, 4.1 to
    // Bernd.
    EXPECT_EQ(b->Werte(), (QList<qreal>{3.9, 4.1}));
    EXPECT_EQ(b->Beschriftungen(), (QStringList{"Anna [01.02.2024]", "Bernd [01.02.2024]"}));
    // Choosing the other track refills the values, again sorted by time: 8700 ms comes before 9000
    // ms although it was inserted later.
    b->cbBahn->setCurrentIndex(1);
    EXPECT_EQ(b->Werte(), (QList<qreal>{8.7, 9.0}));
}

} // namespace
