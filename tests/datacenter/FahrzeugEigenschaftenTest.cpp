// Car property templates and the property grid: the default template, template documents,
// the car's CarData rows shown and stored, picture cells, cell editors, template switch,
// import and printout.
#include "common/BildGrenzFaelle.h"
#include "common/Lesbarkeit.h"
#include "common/Meldungstexte.h"
#include "common/PdfLeser.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/UFahrzeugEigenschaften.h"
#include "datacenter/UTabellenDatei.h"
#include "datacenter/ui/FahrzeugEigenschaftDelegate.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh program environment, a newly made global CarDataConfig and two
// empty folders: temp receives the picture copies of the frame, quelle holds the input files and
// exports a test makes. The tests seed CarData rows or templates in the database, load them into a
// TFrameFahrzeugEigenschaften, act on its PropGrid and then compare grid, database, files and
// recorded messages. Dialogs are replaced by function members such as BildWaehlen and
// DateiWaehlen, and questions are answered in advance with LegeAntwortFest.
class FzEigenschaften : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(u.IstBereit());
        // The configuration is made once the environment is ready and released in TearDown, before
        // the member u is destroyed along with the fixture.
        ErzeugeCarDataConfig();
        ASSERT_TRUE(temp.isValid());
        bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder");
        QDir().mkpath(bilder);
    }
    void TearDown() override { FreigebeCarDataConfig(); }

    // Writes straight into the table, past the frame, so a test can also seed rows a template does
    // not know. An index of 0 marks a property outside the template. A failing ASSERT leaves this
    // helper and not the calling test.
    static void Zeile(const QString& car, const QString& prop, const QString& wert, int index,
                      int hoehe = 20)
    {
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into CarData (CarName, Property, Value, XMLIndex, CellHeight) "
                           "values (:C, :P, :V, :X, :H)"),
            {{"C", car}, {"P", prop}, {"V", wert}, {"X", index}, {"H", hoehe}}))
            << qPrintable(DataModul2->LetzterFehler());
    }
    // "index=value" of the car's rows in stored order.
    static QStringList Gespeichert(const QString& car)
    {
        std::vector<tCarDataZeile> zeilen;
        QString fehler;
        // EXPECT is used because ASSERT needs a function returning void; after a failed read the
        // list returned is whatever was filled in.
        EXPECT_TRUE(LeseCarData(car, zeilen, fehler)) << qPrintable(fehler);
        QStringList texte;
        for (const tCarDataZeile& z : zeilen)
            texte << z.XMLIndex + QLatin1Char('=') + z.Value;
        return texte;
    }
    // Stores a template of the test's own under the name that LoadVorlage later looks up. The
    // entries are given as name, index, value, type, set, whereas AddProp takes index, name, set,
    // value, type.
    static void Vorlage(const QString& name, const std::vector<TCarDataOneProp>& props)
    {
        QString text, fehler;
        ASSERT_TRUE(TCarDataConfig::ErzeugeDokument(props, name, text, fehler))
            << fehler.toStdString();
        ASSERT_TRUE(TObjectDB().SpeichernXML(otCarDataKonfig, name, text));
    }
    // The 60 x 40 size matters to the row heights checked later. Name and format are passed
    // separately, so the suffix can be written in capitals or as ".jpeg" while the content stays
    // of the given format.
    QString Bild(const QString& name, QColor farbe, const char* format) const
    {
        QImage bild(60, 40, QImage::Format_RGB32);
        bild.fill(farbe);
        const QString datei = quelle.filePath(name);
        EXPECT_TRUE(bild.save(datei, format));
        return datei;
    }

    // Declared first and so destroyed last, after both temporary folders.
    TProgrammUmgebung u{true};
    QTemporaryDir temp;
    QTemporaryDir quelle;
    QString bilder;
};

TEST_F(FzEigenschaften, EmptyStoreWritesTheDefaultTemplate)
{
    TCarDataConfig& c = *CarDataConfig;
    // Starts at -1 so that a call which leaves the counter untouched cannot pass for a result; the
    // failing load below must set it to 0.
    int anzahl = -1;
    ASSERT_TRUE(c.LoadVorlage(QString(), anzahl));
    EXPECT_EQ(anzahl, 8);
    const TCarDataOneProp* erste = c.GetProp(0);
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(erste->xmlindex, QStringLiteral("1"));
    EXPECT_EQ(erste->name, QStringLiteral("Aktueller Reifenhersteller"));
    EXPECT_EQ(erste->datatyp, QStringLiteral("Combo"));
    EXPECT_EQ(erste->set, QStringLiteral("Carrera|Ortmann|Sonstige"));
    EXPECT_EQ(c.GetProp(1)->value, QStringLiteral("OK"));
    EXPECT_EQ(c.GetProp(7)->name, QStringLiteral("Decoder Bild"));
    // The eight entries sit at positions 0 to 7; the position after the last gives nullptr, so
    // callers can test the result.
    EXPECT_EQ(c.GetProp(8), nullptr);
    // This looks up by the index text, not by position: index "4" is the entry at position 3.
    EXPECT_EQ(c.FindByXmlIndex(QStringLiteral("4"))->Typ(), QStringLiteral("PIC"));

    // The stored document: root "Propertys", the Info element, attributes in their order.
    QString text;
    ASSERT_TRUE(TObjectDB().Laden(otCarDataKonfig, QStringLiteral("Lw-Default"), text));
    EXPECT_TRUE(text.contains(QStringLiteral("<Propertys>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Info typ=\"otCarDataKonfig\" typid=\"13\"")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<Property xmlindex=\"2\" name=\"Reifenstatus\" datatyp=\"Combo\" value=\"OK\" "
        "set=\"OK|Bestellen|Wechseln\"")));
    // Creating the default template on first use happens without telling the user.
    EXPECT_TRUE(Meldungstexte().isEmpty());
}

TEST_F(FzEigenschaften, MissingTemplateReportedAndNotReplaced)
{
    TCarDataConfig& c = *CarDataConfig;
    // Fills the configuration with the default's entries first, so that the count of 0 after the
    // failed load proves the old entries were cleared and not left standing.
    ASSERT_TRUE(c.LoadVorlage(QString()));
    int anzahl = -1;
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(c.LoadVorlage(QStringLiteral("Geloescht"), anzahl));
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(Meldungstexte(),
              QStringList{
                  QStringLiteral("Die Fz-EigenschaftsVorlage: Geloescht wurde nicht gefunden !")});
    // The default is created when no name is given; a named template that is not there must not
    // come into being through the attempt to load it.
    EXPECT_FALSE(TObjectDB().Existiert(otCarDataKonfig, QStringLiteral("Geloescht")));

    // XML that breaks off in the middle of a tag is stored under an existing name. Loading it ends
    // in the same "nicht gefunden" message, here looked for among the messages because others may
    // accompany it.
    ASSERT_TRUE(TObjectDB().SpeichernXML(otCarDataKonfig, QStringLiteral("Kaputt"),
                                         QStringLiteral("<Propertys><Property")));
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(c.LoadVorlage(QStringLiteral("Kaputt")));
    EXPECT_TRUE(Meldungstexte().contains(
        QStringLiteral("Die Fz-EigenschaftsVorlage: Kaputt wurde nicht gefunden !")));
}

TEST_F(FzEigenschaften, SameIndexTwiceKeepsTheFirstEntry)
{
    TCarDataConfig c;
    c.AddProp("1", "Reifen", "A|B", "A", "Combo");
    c.AddProp("2", "Motor", "", "", "Text");
    // The second "1" makes no third entry but overwrites the fields of the first, which keeps
    // position 0. The name lookup still goes by the name first added: "Reifen" finds the entry now
    // called "Pneu", and "Pneu" finds nothing.
    c.AddProp("1", "Pneu", "", "x", "Text");
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.GetProp(0)->name, QStringLiteral("Pneu"));
    EXPECT_EQ(c.GetProp(0)->value, QStringLiteral("x"));
    EXPECT_EQ(c.FindByName(QStringLiteral("Reifen")), c.GetProp(0));
    EXPECT_EQ(c.FindByName(QStringLiteral("Pneu")), nullptr);
    EXPECT_EQ(c.FindByXmlIndex(QStringLiteral("3")), nullptr);
}

TEST_F(FzEigenschaften, GridShowsTemplateAndCarRowsAndStoresThem)
{
    const QString car = QStringLiteral("Flitzer");
    // The seeded rows cover the possible relations to the template: index 3 is known to it, 9 is
    // not, 0 is the car's own property, 4 is a picture whose file does not exist, and the last row
    // belongs to another car and must stay out.
    Zeile(car, "Motor", "Plafit", 3);
    Zeile(car, "Altes Feld", "weg", 9);
    Zeile(car, "Eigenes Feld", "bleibt", 0);
    Zeile(car, "Motorhalter Bild", "FEHLT.jpg", 4, 55);
    Zeile("Anderes", "Motor", "fremd", 3);

    TFrameFahrzeugEigenschaften frame;
    frame.TempOrdner = temp.path();
    LoescheAufgezeichneteMeldungen();
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), car));
    QTableWidget* g = frame.PropGrid;
    // Eight template rows plus the car's own index 0 row, which is appended at the end. The row
    // with index 9 gets no place in the grid.
    ASSERT_EQ(g->rowCount(), 9);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("Aktueller Reifenhersteller"));
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("OK")) << "the template's default";
    EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("Plafit"));
    EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral("FEHLT.jpg"));
    // The height stored with the row applies even though its picture could not be loaded.
    EXPECT_EQ(g->rowHeight(3), 55);
    EXPECT_EQ(g->item(8, 0)->text(), QStringLiteral("Eigenes Feld"));
    EXPECT_EQ(frame.IndexVonZeile(8), QStringLiteral("0"));
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Bilddatei: ") + bilder +
                                           QStringLiteral("/FEHLT.jpg konnte nicht gefunden "
                                                          "werden")});

    // Row 4 carries index 5, since the template rows start at index 1; the saved list below
    // therefore shows "5=12".
    g->item(4, 1)->setText(QStringLiteral("12"));
    QString fehler;
    ASSERT_TRUE(frame.SpeichereEigenschaften(car, fehler)) << qPrintable(fehler);
    // Saving replaces the car's rows by what the grid holds: empty values are stored too, "2=OK"
    // comes from the template's default though the car had no such row, and index 9 disappears
    // because the grid did not show it.
    EXPECT_EQ(Gespeichert(car), (QStringList{"0=bleibt", "1=", "2=OK", "3=Plafit", "4=FEHLT.jpg",
                                             "5=12", "6=", "7=", "8="}))
        << "index 9 is dropped, index 0 kept";
    EXPECT_EQ(Gespeichert("Anderes"), QStringList{"3=fremd"});

    // Works on the stored rows alone and needs no frame: all nine move to the new name and none
    // stay under the old one.
    ASSERT_TRUE(TFrameFahrzeugEigenschaften::BenenneEigenschaftenUm(car, "Renner", fehler));
    EXPECT_TRUE(Gespeichert(car).isEmpty());
    EXPECT_EQ(Gespeichert("Renner").size(), 9);
}

// Every property name shows whole in its cell, under every skin: the cell drawn at the width
// the grid gives the name column looks as it looks with ample room (an elided "Aktueller …"
// differs); a name outside the template counts too.
TEST_F(FzEigenschaften, NameColumnShowsEveryNameWhole)
{
    const QString car = QStringLiteral("Flitzer");
    Zeile(car, "Eigenes sehr langes Feld außerhalb der Vorlage", "bleibt", 0);
    // Kept for the whole test because the loop changes the style sheet of the application, which
    // would otherwise reach beyond this test.
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [skin, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        SCOPED_TRACE(skin.toStdString());
        qApp->setStyleSheet(sheet);
        for (const QString& fahrzeug : {QString(), car}) {
            SCOPED_TRACE(fahrzeug.isEmpty() ? "a new car" : "a stored car");
            TFrameFahrzeugEigenschaften frame;
            frame.TempOrdner = temp.path();
            frame.resize(900, 400);
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), fahrzeug));
            QTableWidget* g = frame.PropGrid;
            // Lets pending layout and paint events run before the width is read and the picture
            // taken; the same is needed after the column is widened.
            QApplication::processEvents();
            const int breite = g->columnWidth(0);
            const QImage eng = g->viewport()->grab().toImage();
            // With 300 pixels more no name needs shortening, so this picture serves as the
            // reference.
            g->setColumnWidth(0, breite + 300);
            QApplication::processEvents();
            const QImage weit = g->viewport()->grab().toImage();
            // Back to the narrow width before the cell rectangles are taken. The column begins at
            // the same left edge in both pictures, so one rectangle cuts the same area out of
            // each.
            g->setColumnWidth(0, breite);
            for (int r = 0; r < g->rowCount(); ++r) {
                const QRect zelle = g->visualRect(g->model()->index(r, 0));
                // The pictures show just the visible part of the grid, so a row that is not wholly
                // inside it cannot be compared.
                if (!g->viewport()->rect().contains(zelle))
                    continue;
                SCOPED_TRACE(g->item(r, 0)->text().toStdString());
                // The cell less its right edge, where the narrow cell's grid line runs.
                const QRect innen = zelle.adjusted(0, 0, -2, 0);
                EXPECT_EQ(eng.copy(innen), weit.copy(innen)) << "the name is cut";
            }
            if (skin == QStringLiteral("Nacht") && fahrzeug == car &&
                !qEnvironmentVariableIsEmpty("LW_SCREENSHOT_DIR"))
                frame.grab().save(qEnvironmentVariable("LW_SCREENSHOT_DIR") +
                                  QStringLiteral("/fahrzeug-eigenschaften-Nacht.png"));
        }
    }
}

TEST_F(FzEigenschaften, UnloadableTemplateLeavesTheCarsRowsAlone)
{
    Zeile("Flitzer", "Motor", "Plafit", 3);
    TFrameFahrzeugEigenschaften frame;
    EXPECT_EQ(frame.PropGrid->item(0, 0)->text(), TFrameFahrzeugEigenschaften::KeineVorlage());
    EXPECT_FALSE(frame.LadeVorlageUndZeige(QStringLiteral("Weg"), "Flitzer"));
    EXPECT_EQ(frame.PropGrid->rowCount(), 0);
    QString fehler;
    // Saving reports success but must leave the database alone. Since a save normally replaces the
    // car's rows by those in the grid, writing this empty grid would delete "3=Plafit".
    ASSERT_TRUE(frame.SpeichereEigenschaften("Flitzer", fehler));
    EXPECT_EQ(Gespeichert("Flitzer"), QStringList{"3=Plafit"});
}

TEST_F(FzEigenschaften, PictureCellsTakeScaledCopiesNamedByDigest)
{
    TFrameFahrzeugEigenschaften frame;
    frame.TempOrdner = temp.path();
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    const QString bmp = Bild(QStringLiteral("Halter.BMP"), Qt::red, "BMP");
    frame.BildWaehlen = [&] { return bmp; };

    // The same picture twice gives the same name; a BMP keeps ".bmp".
    QString fehler;
    // The name consists of the digest of the copy and a suffix for its format. It therefore
    // depends on the content and not on the name of the source file.
    const QString name = LadeEigenschaftsBild(bmp, temp.path(), fehler);
    ASSERT_FALSE(name.isEmpty()) << qPrintable(fehler);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".bmp")));
    EXPECT_EQ(LadeEigenschaftsBild(bmp, temp.path(), fehler), name);
    QFile kopie(temp.filePath(name));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    // An MD5 digest has 16 bytes, which makes 32 hex digits, here in capitals. It is taken over
    // the bytes of the copy in the temporary folder, not over those of the source.
    EXPECT_EQ(name.left(32),
              QString::fromLatin1(
                  QCryptographicHash::hash(kopie.readAll(), QCryptographicHash::Md5).toHex())
                  .toUpper());
    // Closed before the save further down moves this file; Windows does not let a file be moved
    // while it is open this way.
    kopie.close();
    const QString jpeg =
        LadeEigenschaftsBild(Bild("a.jpeg", Qt::blue, "JPEG"), temp.path(), fehler);
    EXPECT_TRUE(jpeg.endsWith(QStringLiteral(".jpg"))) << qPrintable(jpeg);
    // Opening for writing creates a file of zero bytes, and the temporary object closes it at the
    // end of the statement: a picture by its suffix with nothing to read in it.
    QFile(quelle.filePath("kaputt.png")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(LadeEigenschaftsBild(quelle.filePath("kaputt.png"), temp.path(), fehler).isEmpty());
    EXPECT_FALSE(fehler.isEmpty());

    LoescheAufgezeichneteMeldungen();
    // Answers are laid down before the click because the question is asked inside ZelleGeklickt,
    // which would otherwise have no reply to go on.
    LegeAntwortFest(mrYes);
    frame.ZelleGeklickt(3, 1);
    EXPECT_EQ(frame.PropGrid->item(3, 1)->text(), name);
    EXPECT_TRUE(frame.BildNeu(3));
    // Two pixels more than the picture's height of 40. The picture lies within 800 x 200 and is
    // not made smaller.
    EXPECT_EQ(frame.PropGrid->rowHeight(3), 42);
    frame.ZelleGeklickt(2, 1); // a text row asks nothing
    // The one message is the question for row 3; the click on the text row adds none.
    EXPECT_EQ(AufgezeichneteMeldungen().size(), 1u);

    // The new picture waits in the temporary folder until the save, which moves it to the picture
    // folder and clears the row's BildNeu mark.
    ASSERT_TRUE(frame.SpeichereEigenschaften("Flitzer", fehler)) << qPrintable(fehler);
    EXPECT_TRUE(QFile::exists(bilder + QLatin1Char('/') + name));
    EXPECT_FALSE(QFile::exists(temp.filePath(name)));
    EXPECT_FALSE(frame.BildNeu(3));

    // A second frame without a temporary folder shows that the picture now comes from the picture
    // folder and the row height from the database.
    TFrameFahrzeugEigenschaften wieder;
    LoescheAufgezeichneteMeldungen();
    ASSERT_TRUE(wieder.LadeVorlageUndZeige(QString(), "Flitzer"));
    EXPECT_TRUE(Meldungstexte().isEmpty());
    EXPECT_FALSE(wieder.PropGrid->item(3, 1)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(wieder.PropGrid->rowHeight(3), 42);

    // "No" to a new picture, "Yes" to removing the one there.
    LegeAntwortFest(mrNo);
    // Answers are used up in the order they were laid down, so this one meets the second question.
    LegeAntwortFest(mrYes);
    wieder.ZelleGeklickt(3, 1);
    EXPECT_TRUE(wieder.PropGrid->item(3, 1)->text().isEmpty());
    // Without a picture the row falls back from 42 to the plain height of 20.
    EXPECT_EQ(wieder.PropGrid->rowHeight(3), 20);
}

TEST_F(FzEigenschaften, CellEditorsFollowTheDataType)
{
    Vorlage("Typen", {{"Wahl", "1", "b", "Combo", "a|b|c"},
                      {"Zahl", "2", "", "Integer", ""},
                      {"Komma", "3", "", "Float", ""},
                      {"Tag", "4", "", "Date", ""},
                      {"Bild", "5", "", "Pic", ""}});
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige("Typen", QString()));
    auto* d = qobject_cast<TFahrzeugEigenschaftDelegate*>(frame.PropGrid->itemDelegate());
    ASSERT_NE(d, nullptr);
    QStyleOptionViewItem o;
    QAbstractItemModel* m = frame.PropGrid->model();
    auto editor = [&](int zeile, int spalte) {
        // Called directly and not through the view, so the view does not manage these editors and
        // the test deletes the ones it gets.
        return d->createEditor(frame.PropGrid, o, m->index(zeile, spalte));
    };
    EXPECT_EQ(editor(0, 0), nullptr);
    EXPECT_EQ(editor(4, 1), nullptr) << "picture cells are chosen by a click";
    auto* box = qobject_cast<QComboBox*>(editor(0, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    d->setEditorData(box, m->index(0, 1));
    EXPECT_EQ(box->currentText(), QStringLiteral("b"));

    struct Fall
    {
        const char* name;
        int zeile;
        const char* eingabe;
        const char* ergebnis;
        bool abgelehnt;
    };
    // The order of the cases matters, as each starts from the value the one before left in its
    // row. "4,5" is refused and row 1 keeps "42"; "1,2,3" is refused and row 2 keeps "2.25". Comma
    // and point are both accepted and stored as typed, and an empty entry clears the number.
    for (const Fall& f :
         {Fall{"whole number", 1, "42", "42", false}, Fall{"no whole number", 1, "4,5", "42", true},
          Fall{"decimal comma", 2, "1,5", "1,5", false},
          Fall{"decimal point", 2, "2.25", "2.25", false},
          Fall{"no number", 2, "1,2,3", "2.25", true}, Fall{"empty number", 2, "", "", false}}) {
        auto* feld = qobject_cast<QLineEdit*>(editor(f.zeile, 1));
        ASSERT_NE(feld, nullptr) << f.name;
        // Without the validator the check in setModelData has to stand on its own.
        feld->setValidator(nullptr); // what a paste could bring
        feld->setText(QString::fromUtf8(f.eingabe));
        LoescheAufgezeichneteMeldungen();
        d->setModelData(feld, m, m->index(f.zeile, 1));
        EXPECT_EQ(m->index(f.zeile, 1).data().toString(), QString::fromUtf8(f.ergebnis)) << f.name;
        EXPECT_EQ(Meldungstexte().size(), f.abgelehnt ? 1 : 0) << f.name;
        delete feld;
    }
    delete box;
}

TEST_F(FzEigenschaften, SwitchingTemplateDropsTheOthersAtSave)
{
    Zeile("Flitzer", "Motor", "Plafit", 3);
    Zeile("Flitzer", "Ritzel", "9", 5);
    // Index 3 occurs in both templates and index 5 in the default alone, which lets the test tell
    // carried-over values from dropped ones.
    Vorlage("Klein", {{"Motor", "3", "", "Text", ""}, {"Getriebe", "10", "", "Text", ""}});
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), "Flitzer"));
    LoescheAufgezeichneteMeldungen();
    LegeAntwortFest(mrYes);
    frame.VorlageWaehlen = [] { return QStringLiteral("Klein"); };
    frame.NeueVorlageClick();
    // Message 0 is the question and message 1 the confirmation. value() yields an empty text if
    // there is no second message, so the check fails without an index error.
    EXPECT_EQ(Meldungstexte().value(1),
              QStringLiteral("Vorlage: Klein mit 2 Eigenschaftswerten geladen"));
    EXPECT_EQ(frame.VorlageName(), QStringLiteral("Klein"));
    ASSERT_EQ(frame.PropGrid->rowCount(), 2);
    // Switching does not carry values over: "Plafit" was stored under index 3, which the new
    // template has as well, yet the cell is empty.
    EXPECT_TRUE(frame.PropGrid->item(0, 1)->text().isEmpty()) << "the template alone";
    QString fehler;
    ASSERT_TRUE(frame.SpeichereEigenschaften("Flitzer", fehler));
    // The save makes the switch final: index 5 is gone, and index 3 has lost its old value.
    EXPECT_EQ(Gespeichert("Flitzer"), (QStringList{"3=", "10="}));

    // Without the user's yes nothing changes.
    LegeAntwortFest(mrNo);
    frame.VorlageWaehlen = [] { return QStringLiteral("Lw-Default"); };
    frame.NeueVorlageClick();
    EXPECT_EQ(frame.PropGrid->rowCount(), 2);
}

TEST_F(FzEigenschaften, CsvImportKeepsTemplateNamesAndPrintoutShowsValues)
{
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    const QString csv = quelle.filePath("e.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quoted field contains the separator itself, and each line ends with a further
        // separator that must not count as a column.
        f.write("Eigenschaft;Wert;\r\nReifen;\"Ortmann;neu\";\r\nStatus;Wechseln;\r\n");
    }
    ASSERT_TRUE(frame.Importiere(csv, TEigenschaftenFormat::CSV));
    // The import replaces the rows: eight before, two after, as many as the file has below its
    // heading. The name "Reifen" from the file gives way to the template's name.
    ASSERT_EQ(frame.PropGrid->rowCount(), 2);
    EXPECT_EQ(frame.PropGrid->item(0, 0)->text(), QStringLiteral("Aktueller Reifenhersteller"));
    EXPECT_EQ(frame.PropGrid->item(0, 1)->text(), QStringLiteral("Ortmann;neu"));
    EXPECT_EQ(frame.PropGrid->item(1, 1)->text(), QStringLiteral("Wechseln"));
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(frame.Importiere(quelle.filePath("fehlt.csv"), TEigenschaftenFormat::CSV));
    EXPECT_EQ(Meldungstexte().size(), 1);

    frame.Titel = QStringLiteral("Flitzer GT");
    const QString pdf = quelle.filePath("druck.pdf");
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(pdf);
    frame.Drucke(&drucker);
    const tPdfInhalt inhalt = LiesPdf(pdf);
    ASSERT_TRUE(inhalt.Geladen);
    EXPECT_EQ(inhalt.Seiten, 1);
    // Spaces are removed before comparing, because text taken from a PDF need not keep the gaps
    // between words as they were; hence "FlitzerGT" below.
    const QString text = OhneLeerraum(inhalt.Texte.join(QString()));
    EXPECT_TRUE(text.contains(QStringLiteral("FlitzerGT"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Ortmann;neu"))) << qPrintable(text);
    EXPECT_EQ(frame.PropGrid->item(0, 1)->text(), QStringLiteral("Ortmann;neu"));
}

// A left click in the middle of the button, as the mouse gives it.
void Klicke(QPushButton* knopf)
{
    const QPointF mitte = QRectF(knopf->rect()).center();
    // A button reports its click on the release that follows a press, so both are sent. The
    // release carries NoButton as its state because the left button is no longer down. sendEvent
    // works synchronously: when Klicke returns, the slot behind the button has run.
    for (QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(art, mitte, knopf->mapToGlobal(mitte), Qt::LeftButton,
                      art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(knopf, &e);
    }
}

// Every format of the export through the frame's buttons, and the three that can be read back
// (the .xls also through the workbook reader directly); the template's names win after each
// import.
TEST_F(FzEigenschaften, ExportInEveryFormatAndImportBack)
{
    TFrameFahrzeugEigenschaften frame;
    frame.Titel = QStringLiteral("Flitzer <GT>");
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    // The values carry the characters with a meaning in the formats: semicolon and quotes for CSV,
    // ampersand and angle brackets for HTML. The ä and € exist in windows-1252 and so survive the
    // text formats as well.
    const QStringList werte{QStringLiteral("Ortmann; \"neu\" & <weich>"),
                            QStringLiteral("Wechseln ä€")};
    for (int r = 0; r < 2; ++r)
        frame.PropGrid->item(r, 1)->setText(werte[r]);
    QStringList alle;
    for (int r = 0; r < frame.PropGrid->rowCount(); ++r)
        alle << frame.PropGrid->item(r, 1)->text();

    QString datei, filter;
    // Stands in for the file dialog of both buttons. It captures by reference, so changing datei
    // and filter in the loop steers the next click.
    frame.DateiWaehlen = [&](bool, QString& f) {
        f = filter;
        return datei;
    };
    const struct
    {
        const char* Filter;
        const char* Endung;
        bool Lesbar;
    } faelle[] = {{"TEXT (*.txt)", ".txt", true},
                  {"CSV (*.csv)", ".csv", true},
                  {"XLS (*.xls)", ".xls", true},
                  {"HTML (*.html)", ".html", false}};
    for (const auto& f : faelle) {
        filter = QLatin1String(f.Filter);
        // Given without a suffix, which the export adds according to the chosen filter.
        datei = quelle.filePath(QStringLiteral("eigenschaften"));
        LoescheAufgezeichneteMeldungen();
        Klicke(frame.btnExport);
        const QString geschrieben = datei + QLatin1String(f.Endung);
        ASSERT_TRUE(QFile::exists(geschrieben))
            << f.Filter << Meldungstexte().join(u'|').toStdString();

        // The values are emptied and the first name falsified so that the checks after the import
        // cannot be met by what was in the grid before.
        for (int r = 0; r < alle.size(); ++r)
            frame.PropGrid->item(r, 1)->setText(QString());
        frame.PropGrid->item(0, 0)->setText(QStringLiteral("fremder Name"));
        datei = geschrieben;
        Klicke(frame.btnImport);
        if (!f.Lesbar) {
            EXPECT_EQ(Meldungstexte().size(), 1) << f.Filter;
            EXPECT_TRUE(Meldungstexte().value(0).contains(QStringLiteral("HTML")));
            QFile html(geschrieben);
            ASSERT_TRUE(html.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(html.readAll());
            EXPECT_TRUE(
                text.contains(QStringLiteral("Ortmann; &quot;neu&quot; &amp; &lt;weich&gt;")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Flitzer &lt;GT&gt;")));
            // This leaves out the refilling at the end of the loop, so the grid stays emptied; a
            // format that cannot be read back belongs at the end of the table.
            continue;
        }
        EXPECT_TRUE(Meldungstexte().isEmpty())
            << f.Filter << Meldungstexte().join(u'|').toStdString();
        ASSERT_EQ(frame.PropGrid->rowCount(), alle.size()) << f.Filter;
        EXPECT_EQ(frame.PropGrid->item(0, 0)->text(), QStringLiteral("Aktueller Reifenhersteller"))
            << f.Filter;
        for (int r = 0; r < alle.size(); ++r)
            EXPECT_EQ(frame.PropGrid->item(r, 1)->text(), alle[r]) << f.Filter << " row " << r;
        // Puts the values back even if a check above failed, so that one faulty format does not
        // spoil the next.
        for (int r = 0; r < alle.size(); ++r)
            frame.PropGrid->item(r, 1)->setText(alle[r]);
    }

    QList<QStringList> tabelle;
    QString fehler;
    ASSERT_TRUE(
        LeseXlsTabelle(quelle.filePath(QStringLiteral("eigenschaften.xls")), tabelle, fehler))
        << fehler.toStdString();
    // The heading is read as a row of its own, so grid row r stands at r + 1.
    ASSERT_EQ(tabelle.size(), alle.size() + 1);
    EXPECT_EQ(tabelle[0], (QStringList{QStringLiteral("Eigenschaft"), QStringLiteral("Wert")}));
    for (int r = 0; r < alle.size(); ++r)
        EXPECT_EQ(tabelle[r + 1].value(1), alle[r]) << "row " << r;
}

// A larger sheet: texts beyond one record of shared strings, repeated texts, a text longer than
// a record (cut into the next one), read back cell by cell; a file that is no .xls is refused in
// German.
TEST(TabellenDatei, XlsKeepsEveryTextOfALargeSheet)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QList<QStringList> zeilen;
    // Row 300 holds 4,200 characters that need two bytes each, 8,400 bytes in all, while an .xls
    // record takes at most 8,224. The differing texts of the other rows fill the shared strings,
    // and "gleich" repeats in each row.
    for (int r = 0; r < 600; ++r)
        zeilen << QStringList{QStringLiteral("Zeile %1 ÄÖÜ ß €").arg(r), QStringLiteral("gleich"),
                              r == 300 ? QString(4200, QChar(0x263A)) : QString::number(r * 7)};
    const QString datei = ordner.filePath(QStringLiteral("gross.xls"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(XlsTabelle(QStringLiteral("Blatt"), zeilen));
    f.close();
    QList<QStringList> gelesen;
    QString fehler;
    ASSERT_TRUE(LeseXlsTabelle(datei, gelesen, fehler)) << fehler.toStdString();
    EXPECT_EQ(gelesen, zeilen);

    QFile kaputt(ordner.filePath(QStringLiteral("kaputt.xls")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    // CSV text under an .xls name: the content decides, not the suffix.
    kaputt.write("Eigenschaft;Wert;\r\n");
    kaputt.close();
    EXPECT_FALSE(LeseXlsTabelle(kaputt.fileName(), gelesen, fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht als Excel-Tabelle")))
        << fehler.toStdString();
    // The list still held the 600 rows of the first read, so this shows that a failed read clears
    // it.
    EXPECT_TRUE(gelesen.isEmpty());
}

// What the grid exports it reads back: a value of 9,009 characters (beyond one record)
// and one of the most a cell holds go through the .xls file whole.
TEST_F(FzEigenschaften, LongValuesGoThroughTheXlsFileAndBack)
{
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    QString lang;
    // The running number makes each stretch of the text different, so a piece lost or doubled
    // where records join would show. At two bytes per character the 9,009 characters are 18,018
    // bytes, more than two records hold.
    for (int i = 0; lang.size() < 9009; ++i)
        lang += QStringLiteral("Reifen %1 ä€ ").arg(i);
    lang.truncate(9009);
    // 32,767 characters is the most a cell of an .xls sheet can hold.
    const QString sehrLang(32767, QChar(0x263A));
    frame.PropGrid->item(2, 1)->setText(lang);
    frame.PropGrid->item(4, 1)->setText(sehrLang);
    QString datei = quelle.filePath(QStringLiteral("lang.xls"));
    // The path already ends in .xls and the export uses it unchanged, so the same function serves
    // the import.
    frame.DateiWaehlen = [&](bool, QString& f) {
        f = QStringLiteral("XLS (*.xls)");
        return datei;
    };
    Klicke(frame.btnExport);
    ASSERT_TRUE(QFile::exists(datei)) << Meldungstexte().join(u'|').toStdString();
    frame.PropGrid->item(2, 1)->setText(QString());
    frame.PropGrid->item(4, 1)->setText(QString());
    Klicke(frame.btnImport);
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join(u'|').toStdString();
    EXPECT_EQ(frame.PropGrid->item(2, 1)->text(), lang);
    EXPECT_EQ(frame.PropGrid->item(4, 1)->text().size(), sehrLang.size());
    EXPECT_EQ(frame.PropGrid->item(4, 1)->text(), sehrLang);

    // A workbook cut short says where it ends rather than "no sheet".
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QString kaputt = quelle.filePath(QStringLiteral("kaputt.xls"));
    QFile k(kaputt);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    // Half of the file keeps its beginning, so it is still recognised as a workbook and the reader
    // has to notice the end itself.
    k.write(bytes.left(bytes.size() / 2));
    k.close();
    QList<QStringList> tabelle;
    QString fehler;
    EXPECT_FALSE(LeseXlsTabelle(kaputt, tabelle, fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Datei \"") + kaputt +
                                  QStringLiteral("\" kann nicht als Excel-Tabelle (XLS) gelesen "
                                                 "werden: ")))
        << fehler.toStdString();
    EXPECT_FALSE(fehler.endsWith(QStringLiteral("sie enthält kein Tabellenblatt")))
        << fehler.toStdString();
}

// A text pasted into a value cell beyond what a cell holds is cut at the end of the pasted part,
// as the line edit would, and the user is told which property lost how much; a paste up to the
// limit passes without a word.
TEST_F(FzEigenschaften, PasteBeyondTheCellLimitIsCutAndSaid)
{
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    const QString name = frame.PropGrid->item(2, 0)->text();
    // 4 + 31,996 = 32,000 characters, which leaves room for 767 more up to the limit of 32,767.
    const QString alt = QStringLiteral("alt-") + QString(31996, QLatin1Char('a'));
    const struct
    {
        const char* Fall;
        QString Vorher;
        int Cursor;
        QString Eingefuegt;
        QString Nachher;
        qsizetype Weggelassen; // 0: no message
    } faelle[] = {
        {"40,000 into an empty cell", QString(), 0, QString(40000, QChar(0x263A)),
         QString(kXlsMaxText, QChar(0x263A)), 40000 - kXlsMaxText},
        {"into the middle of a long value", alt, 4, QString(1000, QLatin1Char('n')),
         alt.left(4) + QString(767, QLatin1Char('n')) + alt.mid(4), 233},
        {"up to the limit", alt, 32000, QString(767, QLatin1Char('z')),
         alt + QString(767, QLatin1Char('z')), 0},
    };
    for (const auto& fall : faelle) {
        frame.PropGrid->item(2, 1)->setText(fall.Vorher);
        // Opens the editor through the view, so paste, Return and closing run as they do for a
        // user; the line edit is then found among the grid's children.
        frame.PropGrid->editItem(frame.PropGrid->item(2, 1));
        auto* feld = frame.PropGrid->findChild<QLineEdit*>();
        ASSERT_NE(feld, nullptr) << fall.Fall;
        ASSERT_EQ(feld->text(), fall.Vorher) << fall.Fall;
        feld->setCursorPosition(fall.Cursor);
        LoescheAufgezeichneteMeldungen();
        QGuiApplication::clipboard()->setText(fall.Eingefuegt);
        feld->paste(); // what Ctrl+V and the field's menu do
        QTest::keyClick(feld, Qt::Key_Return);
        // The view deletes a closed editor later, from the event loop. Without this wait the next
        // case could find the old line edit.
        ASSERT_TRUE(WarteBis([&] { return frame.PropGrid->findChild<QLineEdit*>() == nullptr; }))
            << fall.Fall;
        EXPECT_EQ(frame.PropGrid->item(2, 1)->text(), fall.Nachher) << fall.Fall;
        if (fall.Weggelassen == 0) {
            EXPECT_TRUE(Meldungstexte().isEmpty()) << fall.Fall;
            continue;
        }
        // The message names the length the value would have had, kept and dropped characters
        // together: 32,767 + 233 = 33,000 in the second case.
        EXPECT_EQ(Meldungstexte(),
                  QStringList{QStringLiteral("Der Wert von \"%1\" hätte %2 Zeichen; ein Wert "
                                             "fasst höchstens 32767. Die letzten %3 Zeichen des "
                                             "eingefügten Textes wurden weggelassen.")
                                  .arg(name)
                                  .arg(fall.Nachher.size() + fall.Weggelassen)
                                  .arg(fall.Weggelassen)})
            << fall.Fall;
    }
}

// Text and CSV files are written in windows-1252: characters it lacks become "?", and the user
// is told how many, as the list export does; the .xls file keeps them and says nothing.
TEST_F(FzEigenschaften, CharactersOutsideTheCodePageAreReported)
{
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    // Ω and ☺ are not in windows-1252, ä and € are, which gives the count of 2 in the message.
    frame.PropGrid->item(2, 1)->setText(QStringLiteral("Ω-Motor ☺ ä€"));
    QString datei, filter;
    frame.DateiWaehlen = [&](bool, QString& f) {
        f = filter;
        return datei;
    };
    for (const char* fall : {"TEXT (*.txt)", "CSV (*.csv)", "XLS (*.xls)"}) {
        filter = QLatin1String(fall);
        datei = quelle.filePath(QStringLiteral("zeichen"));
        LoescheAufgezeichneteMeldungen();
        Klicke(frame.btnExport);
        if (filter.startsWith(QLatin1String("XLS"))) {
            EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(Meldungstexte(),
                  QStringList{QStringLiteral("2 Zeichen gibt es im Windows-Zeichensatz nicht; sie "
                                             "stehen in der Exportdatei als \"?\".")})
            << fall;
    }
}

} // namespace

// A picture property's picture picked with each costly small file: a refused file is explained
// ("kann nicht gelesen werden") and leaves the cell as it was; a metafile with a huge frame and
// the picture just inside the bound are taken as copies within 800 x 200 and shown so.
TEST_F(FzEigenschaften, PickedPictureIsReadWithinBoundedMemory)
{
    TFrameFahrzeugEigenschaften frame;
    frame.TempOrdner = temp.path();
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
    QString gewaehlt;
    frame.BildWaehlen = [&] { return gewaehlt; };
    // The function is called for each case with its file and returns the size of the picture
    // shown, or an empty QSize if the file was refused.
    BildGrenzFaelle::JeBildGrenzFall(quelle.path(), [&](const auto& fall, const QString& datei) {
        gewaehlt = datei;
        // Clears what an accepted case before left behind. Otherwise a refused file could not be
        // told from a taken one by the cell's text.
        frame.PropGrid->item(3, 1)->setText(QString());
        LoescheAufgezeichneteMeldungen();
        LegeAntwortFest(mrYes);
        frame.ZelleGeklickt(3, 1);
        const QStringList meldungen = Meldungstexte();
        if (!fall.Zeigt) {
            EXPECT_TRUE(frame.PropGrid->item(3, 1)->text().isEmpty());
            // The question before picking comes first, the refusal second.
            EXPECT_EQ(meldungen.size(), 2) << qPrintable(meldungen.join(QLatin1Char('|')));
            EXPECT_TRUE(meldungen.value(1).contains(QStringLiteral("kann nicht gelesen werden")))
                << qPrintable(meldungen.join(QLatin1Char('|')));
            return QSize();
        }
        const QPixmap bild = frame.PropGrid->item(3, 1)->data(Qt::DecorationRole).value<QPixmap>();
        EXPECT_LE(bild.width(), 800);
        EXPECT_LE(bild.height(), 200);
        return bild.size();
    });
}
