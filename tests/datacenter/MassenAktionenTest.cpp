// The mass actions: fuel profile, series delete and the activation refusal, statistics delete
// and compaction, MD5 picture names, property template and copy, and the window's close.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/MassenTestDaten.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/UMassenBilderMD5.h"
#include "datacenter/UMassenFzEigenschaften.h"
#include "datacenter/UMassenTankprofil.h"
#include "datacenter/ui/FoMassenAktionen.h"
#include "datacenter/ui/FrAuswahlMassenAktionen.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;
using namespace MassenTestDaten;

// The names of the root elements of a document, in order.
QStringList ElementNamen(const QString& text)
{
    TXMLHelper xml;
    // Text that does not parse gives a marker entry, not an empty list, so it cannot be mistaken
    // for a document whose root has no children.
    if (!xml.LoadXML(text))
        return {QStringLiteral("KEIN XML")};
    QStringList namen;
    for (pugi::xml_node n : xml.Dokument().document_element().children())
        namen << QString::fromUtf8(n.name());
    return namen;
}

// The value of one element as text. The result of loading is not checked; wert starts out empty,
// so a caller that expects text notices when nothing was read.
QString ElementWert(const QString& text, const QString& name)
{
    TXMLHelper xml;
    QString wert;
    xml.LoadXML(text);
    xml.GetValue(name, wert);
    return wert;
}

// gtest builds a new fixture for each test, so every test gets its own program environment; SetUp
// only checks that it came up.
class MassenAktionen : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(u.IstBereit()); }
    // The first column of the first row as a number, or 0 when the query finds nothing, because an
    // empty string converts to 0.
    static qint32 ID(const QString& sql) { return StammZeilen(sql).value(0).toInt(); }
    TProgrammUmgebung u{true};
};

TEST_F(MassenAktionen, FuelProfileReadsBothTemplateForms)
{
    // In both full cases rz1 comes back as the slow lap time and rz2 as the fast one. Numbers are
    // read with a comma or a point. A point value that is absent or unreadable becomes the mean of
    // the two consumptions: (7.5 + 5.0) / 2 = 6.25 in the older form, and (4.5 + 2.0) / 2 = 3.25
    // for the PktY1 of "x" in the current one, while its PktX1 of 8 is kept.
    const struct
    {
        const char* Fall;
        const char* Vorlage;
        // Missing consumption still counts as a readable template and gives zeros; a missing lap
        // time or an empty text is refused.
        bool Ok;
        tTankprofil Profil;
    } faelle[] = {
        {"older form",
         "<items><rz1>10</rz1><rz2>5</rz2><ver1>100</ver1><ver2>150</ver2></items>",
         true,
         {7.5, 5.0, 5.0, 10.0, 6.25, 6.25}},
        {"current form",
         "<items><rz1>9,5</rz1><rz2>6.5</rz2><VerbrauchSchnell>4,5"
         "</VerbrauchSchnell><VerbrauchLangsam>2</VerbrauchLangsam><PktX1>8"
         "</PktX1><PktY1>x</PktY1></items>",
         true,
         {4.5, 2.0, 6.5, 9.5, 8.0, 3.25}},
        {"consumption missing",
         "<items><rz1>1</rz1><rz2>1</rz2></items>",
         true,
         {0, 0, 1, 1, 0, 0}},
        {"lap time missing", "<items><rz1>10</rz1><ver1>100</ver1></items>", false, {}},
        {"no document", "", false, {}},
    };
    for (const auto& f : faelle) {
        tTankprofil p;
        QString fehler;
        EXPECT_EQ(LeseTankprofil(QString::fromUtf8(f.Vorlage), p, fehler), f.Ok) << f.Fall;
        if (!f.Ok) {
            // A refused template must give a reason; the contents of p are not compared in that
            // case.
            EXPECT_FALSE(fehler.isEmpty()) << f.Fall;
            continue;
        }
        // Both arrays list the members in the same order, so the index in a failure message names
        // the same member in each. A member added to the profile has to be added to both, and to
        // the loop's limit.
        const double erwartet[] = {f.Profil.VerbrauchSchnell,
                                   f.Profil.VerbrauchLangsam,
                                   f.Profil.RzSchnell,
                                   f.Profil.RzLangsam,
                                   f.Profil.PktX1,
                                   f.Profil.PktY1};
        const double ist[] = {
            p.VerbrauchSchnell, p.VerbrauchLangsam, p.RzSchnell, p.RzLangsam, p.PktX1, p.PktY1};
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(ist[i], erwartet[i]) << f.Fall << " value " << i;
    }
}

TEST_F(MassenAktionen, FuelProfileReplacesEveryProfileElementOfTheCar)
{
    TObjectDB store;
    ASSERT_TRUE(store.SpeichernXML(
        otTankSimu, QStringLiteral("Alt"),
        QStringLiteral(
            "<items><rz1>10</rz1><rz2>5</rz2><ver1>100</ver1><ver2>150</ver2></items>")));
    // This template has no rz1, so it cannot be read; it serves the failure case at the end of the
    // test.
    ASSERT_TRUE(store.SpeichernXML(otTankSimu, QStringLiteral("Kaputt"),
                                   QStringLiteral("<items><rz2>5</rz2></items>")));
    QString alt = QStringLiteral("<items><Massstab>32</Massstab>");
    // The old document mixes the prefixes "e", "ed", "CUs", "CU" and "stb", and holds
    // eVerbrauchSchnell twice, so removing just the first match of a name would leave one behind.
    for (const char* n :
         {"eVerbrauchSchnell", "eVerbrauchLangsam", "eRzSchnell", "eRzLangsam", "ePktX1", "ePktY1",
          "edNameVorlage", "CUsVerbrauchSchnell", "CUsPktY1", "CUNameVorlage",
          "stbVerbrauchSchnell", "edRzLangsam", "eVerbrauchSchnell"})
        alt += QStringLiteral("<%1>1</%1>").arg(QLatin1String(n));
    // CUTankInhalt shares its "CU" prefix with profile elements but is not one of them. It must
    // survive, so elements cannot be removed by that prefix alone.
    alt += QStringLiteral("<CUTankInhalt>7</CUTankInhalt></items>");
    Schreibe(QStringLiteral("insert into CarItems (Car, XMLData, Activ) values ('Voll', :X, 1)"),
             {{"X", alt}});
    // This car is stored without any XMLData, so the profile has to start a new document for it.
    Schreibe(QStringLiteral("insert into CarItems (Car, Activ) values ('Leer', 1)"), {});
    const qint32 voll = ID("select ID from CarItems where Car='Voll'");
    const qint32 leer = ID("select ID from CarItems where Car='Leer'");

    EXPECT_TRUE(SetzeTankprofil(voll, QStringLiteral("Alt")));
    EXPECT_TRUE(SetzeTankprofil(leer, QStringLiteral("Alt")));
    EXPECT_TRUE(SetzeTankprofil(4711, QStringLiteral("Alt"))) << "no such car: nothing happens";
    // The 14 elements in the order they are written: first the "e" group with its template name,
    // then the "CU" group with its own.
    const QStringList profil{"eVerbrauchSchnell",
                             "eVerbrauchLangsam",
                             "eRzSchnell",
                             "eRzLangsam",
                             "ePktX1",
                             "ePktY1",
                             "edNameVorlage",
                             "CUsVerbrauchSchnell",
                             "CUsVerbrauchLangsam",
                             "CUsRzSchnell",
                             "CUsRzLangsam",
                             "CUsPktX1",
                             "CUsPktY1",
                             "CUNameVorlage"};
    const QString neu = StammZeilen("select XMLData from CarItems where Car='Voll'").value(0);
    // Elements that are not part of the profile keep their place and order; the new profile is
    // appended behind them.
    EXPECT_EQ(ElementNamen(neu), (QStringList{"Massstab", "CUTankInhalt"} + profil));
    // Both groups carry the same profile, here 5.0 and 7.5 from the template "Alt", as text with a
    // decimal comma. The template's name is stored along with them.
    EXPECT_EQ(ElementWert(neu, QStringLiteral("eVerbrauchLangsam")), QStringLiteral("5,0"));
    EXPECT_EQ(ElementWert(neu, QStringLiteral("CUsVerbrauchSchnell")), QStringLiteral("7,5"));
    EXPECT_EQ(ElementWert(neu, QStringLiteral("CUNameVorlage")), QStringLiteral("Alt"));
    EXPECT_EQ(ElementNamen(StammZeilen("select XMLData from CarItems where Car='Leer'").value(0)),
              profil);
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();

    // A template that cannot be read is reported before anything is written: the stored document
    // stays equal to neu, character for character.
    EXPECT_FALSE(SetzeTankprofil(voll, QStringLiteral("Kaputt")));
    EXPECT_EQ(Meldungstexte(), QStringList{"Tankverbrauch Vorlage konnte nicht geladen werden"});
    EXPECT_EQ(StammZeilen("select XMLData from CarItems where Car='Voll'").value(0), neu);
}

TEST_F(MassenAktionen, StatisticsGoInOneTransactionAndTheDatabasesAreCompacted)
{
    // A driver belongs to the master data, so it must still be there after the statistics are
    // deleted.
    Fahrer(QStringLiteral("Bleibt"), QStringLiteral("|-1|"));
    const char* tabellen[] = {"EinzelRundenDef", "EinzelRunden", "StWinnerItems", "StRennCounter",
                              "StRennResults",   "StRoundtime",  "StMoreRecords"};
    auto fuelle = [&] {
        // An ASSERT inside the lambda leaves only the lambda, so a failed insert ends the filling
        // but not the test; the counts further down would then differ.
        for (const char* t : tabellen)
            ASSERT_TRUE(DataModul2->ExecStat(
                QStringLiteral("insert into %1 (ID) values (1)").arg(QLatin1String(t))))
                << t << DataModul2->LetzterFehler().toStdString();
    };
    // Adds the rows of all seven tables. With one row in each, 7 means untouched and 0 means
    // emptied.
    auto anzahl = [&] {
        int n = 0;
        for (const char* t : tabellen)
            n += StammZeilen(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)), true)
                     .value(0)
                     .toInt();
        return n;
    };
    fuelle();
    // The trigger makes the delete on one table fail. In SQLite, raise(abort) undoes only the
    // failing statement and leaves the transaction open, so the other tables get their rows back
    // only if LoescheStatistik rolls back itself. It fires per row, so StMoreRecords must hold
    // one.
    ASSERT_TRUE(DataModul2->ExecStat(
        QStringLiteral("create trigger NichtLoeschen before delete on StMoreRecords begin select "
                       "raise(abort, 'gesperrt'); end")));
    QString fehler;
    EXPECT_FALSE(LoescheStatistik(&fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("gesperrt"))) << fehler.toStdString();
    EXPECT_EQ(anzahl(), 7) << "a failed delete leaves every table as it was";

    // The tables are not filled again: the rows that the failed attempt left in place are the ones
    // deleted now.
    ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("drop trigger NichtLoeschen")));
    EXPECT_TRUE(LoescheStatistik(&fehler)) << fehler.toStdString();
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(StammZeilen("select Driver from DriverItems"), QStringList{"Bleibt"});
    EXPECT_TRUE(OptimiereDatenbanken(&fehler)) << fehler.toStdString();

    TObjectDB store;
    ASSERT_TRUE(store.SpeichernXML(otRennSession, QStringLiteral("AktuelleSession"), "<items/>"));
    ASSERT_TRUE(store.SpeichernXML(otAllgDaten, QStringLiteral("Allg.Daten"), "<items/>"));
    // Of the object types 0 and 1, only the row of type 1 may remain after this call.
    EXPECT_TRUE(LoescheFavoriten(&fehler));
    EXPECT_EQ(StammZeilen("select typ from Objects where typ in (0, 1)"), QStringList{"1"});
}

TEST_F(MassenAktionen, PicturesTakeTheirDigestAndSharedOnesStayShared)
{
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    // Different colours give the pictures different contents and so different digests. The two
    // copies made below have the same bytes as their source, and therefore the same digest under
    // another name and extension.
    ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("geteilt.jpg"), Qt::red));
    ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("tn_geteilt.jpg"), Qt::blue));
    ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("auto.PNG"), Qt::green));
    ASSERT_TRUE(
        QFile::copy(bilder + QStringLiteral("geteilt.jpg"), bilder + QStringLiteral("kopie.jpg")));
    ASSERT_TRUE(
        QFile::copy(bilder + QStringLiteral("auto.PNG"), bilder + QStringLiteral("bahn.gif")));
    // The digests are taken before the conversion, because afterwards geteilt.jpg no longer exists
    // under its old name.
    const QString rot = BildMD5(bilder + QStringLiteral("geteilt.jpg"));
    const QString gruen = BildMD5(bilder + QStringLiteral("auto.PNG"));
    Fahrer(QStringLiteral("Anna"), QStringLiteral("|-1|"), 1, QStringLiteral("geteilt.jpg"));
    Fahrer(QStringLiteral("Bert"), QStringLiteral("|-1|"), 1, QStringLiteral("geteilt.jpg"));
    Fahrer(QStringLiteral("Carl"), QStringLiteral("|-1|"), 1, QStringLiteral("kopie.jpg"));
    // No file of this name is created, which covers an entry whose picture is missing.
    Fahrer(QStringLiteral("Geist"), QStringLiteral("|-1|"), 1, QStringLiteral("weg.jpg"));
    Fahrzeug(QStringLiteral("Käfer"), QStringLiteral("|-2|"), 0, 0, 0, QStringLiteral("auto.PNG"));
    Fahrzeug(QStringLiteral("Golf"), QStringLiteral("|-2|"), 0, 0, 0,
             QStringLiteral("geteilt.jpg"));
    Rennbahn(QStringLiteral("Keller"), 0, QStringLiteral("bahn.gif"));

    TBilderMD5 md5(u.Daten.DatenPfad());
    // The cars come first, and Golf uses the same geteilt.jpg as Anna and Bert. The driver pass
    // must still lead both to the digest name and not report their picture as missing.
    EXPECT_TRUE(md5.BilderZuMD5(QStringLiteral("CarItems"), QStringLiteral("Car")));
    EXPECT_TRUE(md5.BilderZuMD5(QStringLiteral("DriverItems"), QStringLiteral("Driver")));
    EXPECT_TRUE(md5.BilderZuMD5(QStringLiteral("CourseItems"), QStringLiteral("Course")));

    // The new name is the digest plus the old extension in lower case: auto.PNG becomes the digest
    // with ".png".
    EXPECT_EQ(StammZeilen("select Car, Picture from CarItems order by Car"),
              (QStringList{"Golf|" + rot + ".jpg", "Käfer|" + gruen + ".png"}));
    // Carl's kopie.jpg has the same bytes as geteilt.jpg, so he ends up on the same file as Anna
    // and Bert. Geist keeps the old name because there was no file to take a digest of.
    EXPECT_EQ(StammZeilen("select Driver, Picture from DriverItems order by Driver"),
              (QStringList{"Anna|" + rot + ".jpg", "Bert|" + rot + ".jpg", "Carl|" + rot + ".jpg",
                           "Geist|weg.jpg"}));
    // Course pictures take the bare digest with no extension, in the table and on disk, unlike
    // those of cars and drivers.
    EXPECT_EQ(StammZeilen("select Picture from CourseItems"), QStringList{gruen});
    EXPECT_TRUE(QFile::exists(bilder + rot + QStringLiteral(".jpg")));
    // The small picture is renamed along with its main picture and takes that one's digest behind
    // "tn_", not a digest of its own blue content.
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("tn_") + rot + QStringLiteral(".jpg")));
    EXPECT_FALSE(QFile::exists(bilder + QStringLiteral("geteilt.jpg")));
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("kopie.jpg")))
        << "a file whose digest name exists keeps its name";
    EXPECT_TRUE(QFile::exists(bilder + gruen));
    EXPECT_EQ(Meldungstexte(),
              QStringList{"In Geist wurde Bild: weg.jpg nicht im BilderOrdner gefunden !"});
}

TEST_F(MassenAktionen, PropertyTemplateAndCopyStayWithinOneTemplate)
{
    // Vorbild and Gleich share the template V1, Anders has V2. Gleich already has a value for
    // Motor, so the copy has to replace a row and not only add some.
    for (const char* sql :
         {"insert into CarItems (Car, Activ, Propertys) values ('Vorbild', 1, 'V1')",
          "insert into CarItems (Car, Activ, Propertys) values ('Gleich', 1, 'V1')",
          "insert into CarItems (Car, Activ, Propertys) values ('Anders', 1, 'V2')",
          "insert into CarData (CarName, Property, Value, XMLIndex, CellHeight) values "
          "('Vorbild', 'Motor', 'V8', 1, 20)",
          "insert into CarData (CarName, Property, Value, XMLIndex, CellHeight) values "
          "('Vorbild', 'Reifen', 'Slick', 2, 22)",
          "insert into CarData (CarName, Property, Value, XMLIndex, CellHeight) values "
          "('Gleich', 'Motor', 'alt', 1, 20)"})
        Schreibe(QLatin1String(sql), {});
    // Builds a list entry as the actions expect it: Typ 1 for a car, with the ID looked up by
    // name.
    auto eintrag = [](const QString& name) {
        TControlInfo e;
        e.Typ = 1;
        e.Name = name;
        e.ID = StammZeilen("select ID from CarItems where Car='" + name + "'").value(0).toInt();
        return e;
    };
    const QList<TControlInfo> alle{eintrag("Vorbild"), eintrag("Gleich"), eintrag("Anders")};

    EXPECT_EQ(FzEigenschaftenVorlageVon(QStringLiteral("Vorbild")), QStringLiteral("V1"));
    // The count covers only cars that received values. Of the three entries, Vorbild is the source
    // itself and Anders is refused for its other template, which leaves Gleich.
    EXPECT_EQ(KopiereFzEigenschaften(alle, QStringLiteral("Vorbild")), 1);
    EXPECT_EQ(Meldungstexte(), QStringList{"Das Fahrzeug: \"Anders\" enthält nicht die gleiche "
                                           "Vorlage wie das ausgewählte Fahrzeug !"});
    // Gleich's old value "alt" is gone, and both of Vorbild's rows are copied with their index and
    // cell height. The source rows are unchanged.
    EXPECT_EQ(StammZeilen("select CarName, Property, Value, XMLIndex, CellHeight from CarData "
                          "order by CarName, XMLIndex"),
              (QStringList{"Gleich|Motor|V8|1|20", "Gleich|Reifen|Slick|2|22",
                           "Vorbild|Motor|V8|1|20", "Vorbild|Reifen|Slick|2|22"}));

    // Assigning a template also deletes the property values of the cars concerned: Gleich loses
    // the two rows just copied, and only Vorbild still has any in CarData.
    EXPECT_EQ(SetzeFzEigenschaftenVorlage({alle[1], alle[2]}, QStringLiteral("Neu")), 2);
    EXPECT_EQ(StammZeilen("select Car, Propertys from CarItems order by ID"),
              (QStringList{"Vorbild|V1", "Gleich|Neu", "Anders|Neu"}));
    EXPECT_EQ(StammZeilen("select distinct CarName from CarData"), QStringList{"Vorbild"});
}

// The window: series lists, the refusal to activate them, export and import through the
// hooks, the template-car rule and the flags on closing.
class MassenFenster : public MassenAktionen
{
protected:
    void SetUp() override
    {
        MassenAktionen::SetUp();
        // The hooks are static and so shared by all windows and tests; they are kept here for
        // TearDown to put back whatever a test replaced.
        m_Datei = TFormMassenAktionen::WaehleDatei;
        m_Vorlage = TFormMassenAktionen::WaehleVorlage;
        TObjectDB store;
        for (const char* name : {"Cup", "Liga"}) {
            ASSERT_TRUE(store.Speichern(otSerie, QLatin1String(name), "<items/>", "", "Aktiv"));
            ASSERT_TRUE(store.SpeichernXML(otSerieTSerie, QLatin1String(name), "<items/>"));
        }
        // Only Cup gets a points series, which shows later whether deleting a series also takes
        // the points series of the same name.
        ASSERT_TRUE(store.SpeichernXML(otPunkteSerie, QStringLiteral("Cup"), "<items/>"));
    }
    void TearDown() override
    {
        TFormMassenAktionen::WaehleDatei = m_Datei;
        TFormMassenAktionen::WaehleVorlage = m_Vorlage;
    }
    // Ticks each entry with this text at any depth of the tree. A name that is not found ticks
    // nothing and raises no failure.
    static void KreuzeEintrag(TFormMassenAktionen& f, const QString& name)
    {
        for (QTreeWidgetItemIterator it(f.FrameAuswahlMassenAktionen->tvItems); *it; ++it)
            if ((*it)->text(0) == name)
                (*it)->setCheckState(0, Qt::Checked);
    }
    decltype(TFormMassenAktionen::WaehleDatei) m_Datei;
    decltype(TFormMassenAktionen::WaehleVorlage) m_Vorlage;
};

TEST_F(MassenFenster, SeriesAreDeletedButNeverActivated)
{
    TFormMassenAktionen f;
    f.btnSerienRennenClick();
    TFrameAuswahlMassenAktionen* a = f.FrameAuswahlMassenAktionen;
    // Five objects are stored, but only the two of type otSerie are listed.
    ASSERT_EQ(a->tvItems->topLevelItemCount(), 2);
    EXPECT_FALSE(f.HatAuswahl()) << "series start unchecked";
    KreuzeEintrag(f, QStringLiteral("Cup"));
    EXPECT_EQ(TFrameAuswahlMassenAktionen::Info(a->tvItems->topLevelItem(0)).Typ, 18);

    LegeAntwortFest(mrYes);
    f.btnAktivierenClick();
    // value(1) is the second recorded message; one other message comes before the refusal.
    EXPECT_EQ(Meldungstexte().value(1), QStringLiteral("Serien Rennen und Sessions können nicht "
                                                       "aktiviert bzw. deaktiviert werden !"));
    EXPECT_EQ(a->tvItems->topLevelItemCount(), 2) << "the list stays";

    LegeAntwortFest(mrYes);
    f.btnDeleteClick();
    // Cup's series and its otSerieTSerie object are both gone, and Liga keeps both of its own. The
    // remaining 4 is the points series, the only type stored for Cup alone, so it outlives the
    // series of that name.
    EXPECT_EQ(
        StammZeilen("select typ, Name from Objects where typ in (2, 4, 5) order by typ, Name"),
        (QStringList{"2|Liga", "4|Cup", "5|Liga"}));
    // The list is emptied after the delete, although Liga is still in the database.
    EXPECT_EQ(a->tvItems->topLevelItemCount(), 0);
}

TEST_F(MassenFenster, ExportAndImportThroughTheWindow)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.path() + QStringLiteral("/fahrer.xml");
    Fahrer(QStringLiteral("Max"), QStringLiteral("|-1|"));
    Fahrer(QStringLiteral("Moritz"), QStringLiteral("|-1|"));
    TFormMassenAktionen f;
    f.btnFahrerClick();
    // Unlike series, drivers are already ticked when their list is loaded, so the export needs no
    // further selection.
    ASSERT_TRUE(f.HatAuswahl());
    // Stands in for the file dialog and gives the same path for export and import. It refers to
    // the local datei, so it must not outlive the test; TearDown replaces it.
    TFormMassenAktionen::WaehleDatei = [&datei](QWidget*, bool) { return datei; };
    f.btnExportClick();
    EXPECT_TRUE(QFile::exists(datei));

    f.rbUmbenennen->setChecked(true);
    // With renaming chosen and no prefix given, the import fills in "_" itself. Max and Moritz
    // still exist from the export, so they come in as "_Max" and "_Moritz".
    f.ePrefix->clear();
    f.btnImportClick();
    EXPECT_EQ(f.ePrefix->text(), QStringLiteral("_"));
    EXPECT_EQ(f.sMemoImport->toPlainText(),
              QStringLiteral("Fahrer \"_Max\" importiert\nFahrer \"_Moritz\" importiert"));
    EXPECT_EQ(Meldungstexte(), (QStringList{"Alle ausgewählten Datensätze wurden Exportiert !",
                                            "Datensätze wurden Importiert bzw. Aktualisiert !"}));

    // A record refused on the way: the import says so rather than reporting success.
    {
        QFile lang(datei);
        ASSERT_TRUE(lang.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lang.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items><item>"
                                  "<version>2</version></item><item><type>driver</type><Driver>%1"
                                  "</Driver><Activ>1</Activ></item><item><type>driver</type>"
                                  "<Driver>Neu</Driver><Activ>1</Activ></item></items>\n")
                       .arg(QString(300, QLatin1Char('y')))
                       .toLatin1());
    }
    // Messages and the memo are emptied so that the checks below see the second import alone.
    LoescheAufgezeichneteMeldungen();
    f.sMemoImport->clear();
    f.btnImportClick();
    // Renaming is still chosen, yet Neu gets no prefix: it is added only when the name is already
    // taken.
    EXPECT_EQ(f.sMemoImport->toPlainText(), QStringLiteral("Fahrer \"Neu\" importiert"));
    // First comes a message for the refused record itself, then a closing one that gives the
    // number refused in place of the success text.
    ASSERT_EQ(Meldungstexte().size(), 2) << Meldungstexte().join('|').toStdString();
    EXPECT_TRUE(Meldungstexte().at(0).contains(QStringLiteral("wurde nicht importiert")));
    EXPECT_EQ(Meldungstexte().at(1),
              QStringLiteral("1 Datensatz wurde nicht importiert; die übrigen "
                             "wurden importiert bzw. aktualisiert."));
}

TEST_F(MassenFenster, TemplateCarRulesAndCloseFlags)
{
    TFormMassenAktionen f;
    f.btnFzdatenImportClick();
    EXPECT_TRUE(Meldungstexte().value(0).startsWith(
        QStringLiteral("Fahrzeug mit der rechten Maustaste rechts auswählen.")));
    // The template car is set directly, as if picked in the list. No car of this name is stored,
    // so no template is found for it. The earlier message stays recorded, which is why the next
    // check reads index 1.
    f.FrameAuswahlMassenAktionen->VorlageFahrzeug = QStringLiteral("Ohne");
    f.btnFzdatenImportClick();
    EXPECT_EQ(Meldungstexte().value(1), QStringLiteral("Dem ausgewählten Fahrzeug \"Ohne\" wurde "
                                                       "noch keine Vorlage zugewiesen !"));

    bool gefragt = false;
    // The hook only notes whether a fuel template was asked for; its empty result stands for no
    // choice made.
    TFormMassenAktionen::WaehleVorlage = [&gefragt](QWidget*, quint8 typ, const QString&) {
        gefragt = typ == otTankSimu;
        return QString();
    };
    f.btnTankProfilClick();
    EXPECT_FALSE(gefragt) << "no chosen entry: no template asked";

    GlobalData->FahrerListeGeaendert = false;
    GlobalData->KategorieAnzahlGeaendert = false;
    f.btnSaveClick();
    // Closing by this button raises all four flags, even though nothing was changed in this
    // window, and ends the dialog as accepted.
    EXPECT_TRUE(GlobalData->FahrerListeGeaendert);
    EXPECT_TRUE(GlobalData->FahrzeugListeGeaendert);
    EXPECT_TRUE(GlobalData->RennbahnListeGeaendert);
    EXPECT_TRUE(GlobalData->KategorieAnzahlGeaendert);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

} // namespace
