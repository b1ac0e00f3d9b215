// The data centre's actions: copy, delete and activate records, categories new, renamed and
// deleted, rows dragged onto categories, add-ons and designs switched on and off, and files
// edited in the XML editor and written back in their own encoding.
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "core/ULkData.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/ui/FrControlCenter.h"
#include "screens/ui/FoDesigner.h"
#include "scripting/UAddOnRBSManager.h"
#include "statistics/ui/FoExport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// Answers the next input box with the text (or cancels it) and keeps its caption and value.
struct TEingabeAntwort
{
    QString Titel;
    QString Aufforderung;
    QString Vorgabe;
    // Call this before the action that opens the box: that action blocks in the box's own event
    // loop, and only there does the queued answer run. The object must outlive the timer because
    // the lambda holds its address. If no input box is active by then, the three fields keep their
    // old values.
    void Antworte(const QString& text, bool abbrechen = false)
    {
        QTimer::singleShot(0, [this, text, abbrechen] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The fields are read before the text is replaced, so Vorgabe holds what the box
            // offered by itself.
            Titel = box->windowTitle();
            Aufforderung = box->labelText();
            Vorgabe = box->textValue();
            box->setTextValue(text);
            abbrechen ? box->reject() : box->accept();
        });
    }
};

// Gives the first column of the query's row as text. The marker for a missing row keeps "no such
// record" apart from a record whose value is empty.
QString AktionsWert(const QString& sql)
{
    QSqlQuery& q = DataModul2->OpenStamm(sql);
    return q.isValid() ? q.value(0).toString() : QStringLiteral("<keine Zeile>");
}

// Compares the caption in column 0 exactly and takes the first match. The pointer is good only
// until the list is filled again, so the tests look a row up anew after each action.
QTreeWidgetItem* AktionsZeile(const TFrameControlCenter& c, const QString& text)
{
    for (int i = 0; i < c.lv->topLevelItemCount(); ++i)
        if (c.lv->topLevelItem(i)->text(0) == text)
            return c.lv->topLevelItem(i);
    return nullptr;
}

// Starts each test with a database of its own and a data centre already showing three drivers and
// three categories. The tests call the frame's handlers directly and then compare the tree, the
// list and the table rows.
class DatenCenterAktionen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages are recorded outside the fixture, so those of an earlier test would otherwise
        // be found by this one.
        LoescheAufgezeichneteMeldungen();
        // The stored counts agree with the drivers below: Club has Max and Udo (2), Profis has Max
        // (1), and Senioren, a child of Club, has nobody (0).
        Kategorie(4, QStringLiteral("Club"), 0, -1, QStringLiteral("2"));
        Kategorie(9, QStringLiteral("Profis"), 0, -1, QStringLiteral("1"));
        Kategorie(5, QStringLiteral("Senioren"), 0, 4, QStringLiteral("0"));
        Fahrer(QStringLiteral("Max"), QStringLiteral("|4|9|"));
        Fahrer(QStringLiteral("Udo"), QStringLiteral("|4|"));
        Fahrer(QStringLiteral("Eva"), QStringLiteral("|-1|"));
        c.resize(900, 500);
        // The rows must be written before this point, since the tree is built from the database
        // here and in ZeigeDataCenter.
        c.LadeEinstellungen(0);
        c.mnDetails->trigger();
        c.ZeigeDataCenter();
    }
    // Setting the current item from code sends no click signal, so the click handler is called by
    // hand to make the list follow the tree.
    void Waehle(int id)
    {
        c.tv->setCurrentItem(c.FindeNodeID(id));
        c.tvClick();
    }
    // Replaces the earlier selection. A name that is not in the list is skipped without a failure
    // and shows up only in the checks after the action.
    void Markiere(const QStringList& namen)
    {
        c.lv->clearSelection();
        for (const QString& n : namen)
            if (QTreeWidgetItem* z = AktionsZeile(c, n))
                z->setSelected(true);
    }
    // The name goes straight into the SQL text, so it must not contain a single quote.
    QString Liste(const QString& fahrer)
    {
        return AktionsWert(
            QStringLiteral("select sDirID from DriverItems where Driver='%1'").arg(fahrer));
    }

    // The environment is declared before the frame, so it is built first and destroyed last. The
    // frame therefore has its database for its whole life.
    TProgrammUmgebung u{true};
    TFrameControlCenter c{nullptr};
};

// Both functions under test work on plain strings, so neither database nor frame is needed.
TEST(DatenCenterKategorien, ListRulesOfDragAndRename)
{
    const struct
    {
        const char* Fall;
        const char* Liste;
        int Ziel;
        // The category whose list the row is dragged from. Without Ctrl this ID is taken out of
        // the list before the target is added: "|4|" from 4 to 9 becomes "|9|".
        int Aktuelle;
        bool Strg;
        // Moving onto the root gives an empty list, not "|-1|", because the root is never added as
        // a category. A target that is already listed is not entered twice.
        const char* Erwartet;
    } faelle[] = {
        {"moved onto a category", "|4|", 9, 4, false, "|9|"},
        {"added with Ctrl", "|4|", 9, 4, true, "|4|9|"},
        {"moved onto the root", "|4|", -1, 4, false, ""},
        {"Ctrl onto the root keeps it", "|4|", -1, 4, true, "|4|"},
        {"from the root list onto a category", "|-1|", 9, -1, false, "|9|"},
        {"already in the target", "|4|9|", 9, 9, true, "|4|9|"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ZugeordneteKategorien(QLatin1String(f.Liste), f.Ziel, f.Aktuelle, f.Strg),
                  QLatin1String(f.Erwartet))
            << f.Fall;

    // Only the last bracket is the count: "A (B) (4)" keeps "(B)". The space before it may be
    // missing, and a text that is nothing but a bracket stays whole because no name would be left.
    const struct
    {
        const char* Text;
        const char* Name;
    } namen[] = {{"Club (12)", "Club"},
                 {"Neu", "Neu"},
                 {"(3)", "(3)"},
                 {"A (B) (4)", "A (B)"},
                 {"Club(12)", "Club"}};
    for (const auto& n : namen)
        EXPECT_EQ(KategorieOhneAnzahl(QLatin1String(n.Text)), QLatin1String(n.Name)) << n.Text;
}

TEST_F(DatenCenterAktionen, DeletingACategoryTakesItOutOfEveryList)
{
    // ID 14 contains the digit 4. Were the lists searched for "4" without its bars, deleting
    // category 4 would damage Ina's "|14|" as well.
    Kategorie(14, QStringLiteral("Vierzehn"), 0, -1, QStringLiteral("1"));
    Fahrer(QStringLiteral("Ina"), QStringLiteral("|14|"));
    Waehle(4);
    LegeAntwortFest(mrYes);
    c.pmtvLoeschenClick();
    EXPECT_TRUE(
        Meldungstexte().contains(QStringLiteral("Bitte zuerst die Unterkategorien löschen !")))
        << "Club still has Senioren below it";
    // A refused delete must not have touched the drivers' lists before the check for
    // subcategories.
    EXPECT_EQ(Liste(QStringLiteral("Max")), QStringLiteral("|4|9|"));

    // With Senioren gone, Club has no child left and the same click now goes through.
    Waehle(5);
    LegeAntwortFest(mrYes);
    c.pmtvLoeschenClick();
    EXPECT_EQ(c.FindeNodeID(5), nullptr);
    Waehle(4);
    LegeAntwortFest(mrYes);
    c.pmtvLoeschenClick();
    EXPECT_EQ(c.FindeNodeID(4), nullptr);
    EXPECT_EQ(AktionsWert(QStringLiteral("select count(*) from ExplorerItems where ID=4")),
              QStringLiteral("0"));
    // Max loses only the 4 from "|4|9|". Udo had no other category, so he falls back to the root's
    // "|-1|" and stays reachable in the tree.
    EXPECT_EQ(Liste(QStringLiteral("Max")), QStringLiteral("|9|"));
    EXPECT_EQ(Liste(QStringLiteral("Udo")), QStringLiteral("|-1|"));
    EXPECT_EQ(Liste(QStringLiteral("Ina")), QStringLiteral("|14|")) << "|14| is not |4|";
    // The three drivers of the fixture and Ina: deleting a category deletes no driver.
    EXPECT_EQ(AktionsWert(QStringLiteral("select count(*) from DriverItems")), QStringLiteral("4"));
    EXPECT_EQ(c.FindeNodeID(9)->text(0), QStringLiteral("Profis (1)"));
}

TEST_F(DatenCenterAktionen, NewAndRenamedCategories)
{
    TEingabeAntwort eingabe;
    Waehle(9);
    eingabe.Antworte(QStringLiteral("Neulinge"));
    c.pmtvNeuClick();
    EXPECT_EQ(eingabe.Titel, QStringLiteral("Neue Kategorie anlegen ?"));
    QTreeWidgetItem* neu = c.FindeNodeText(QStringLiteral("Neulinge (0)"));
    ASSERT_NE(neu, nullptr) << "a new category shows its count at once";
    EXPECT_EQ(neu->parent(), c.FindeNodeID(9));
    // The caption carries name and count and changes with both, so the record's ID is read from
    // the item's data.
    const int id = neu->data(0, RolleID).toInt();
    // The category chosen before the click becomes the parent (LastID 9), and the new one takes
    // over its kind (TypID 0).
    EXPECT_EQ(AktionsWert(QStringLiteral("select Name || '/' || LastID || '/' || TypID from "
                                         "ExplorerItems where ID=%1")
                              .arg(id)),
              QStringLiteral("Neulinge/9/0"));
    // Counted with the others from now on: a driver added to it counts there and in its
    // parent, whose list takes it in; the count is kept for the next start.
    Waehle(4);
    Markiere({QStringLiteral("Udo")});
    // With Ctrl Udo stays in Club and gets the new ID as well, which is why Club still counts 2
    // further down.
    c.tvDragDrop(c.FindeNodeID(id), true);
    EXPECT_EQ(c.FindeNodeID(id)->text(0), QStringLiteral("Neulinge (1)"));
    // Max belongs to Profis directly and Udo through its child, which makes 2.
    EXPECT_EQ(c.FindeNodeID(9)->text(0), QStringLiteral("Profis (2)"));
    EXPECT_EQ(AktionsWert(QStringLiteral("select SortID || '/' || ReserveA from ExplorerItems "
                                         "where ID=%1")
                              .arg(id)),
              QStringLiteral("1/OK"));
    // The parent's list follows the same rule as its count, so Udo appears although his own list
    // does not name 9.
    Waehle(9);
    EXPECT_NE(AktionsZeile(c, QStringLiteral("Udo")), nullptr) << "in the parent's list";
    // Renamed, it keeps its count.
    Waehle(id);
    eingabe.Antworte(QStringLiteral("Junioren"));
    c.pmtvBearbeitenClick();
    EXPECT_EQ(c.FindeNodeID(id)->text(0), QStringLiteral("Junioren (1)"));

    Waehle(4);
    eingabe.Antworte(QStringLiteral("Verein"));
    c.pmtvBearbeitenClick();
    // The box offers the bare name. With the caption "Club (2)" as its default, the count would
    // end up in the stored name.
    EXPECT_EQ(eingabe.Vorgabe, QStringLiteral("Club"));
    EXPECT_EQ(c.FindeNodeID(4)->text(0), QStringLiteral("Verein (2)"));
    EXPECT_EQ(AktionsWert(QStringLiteral("select Name from ExplorerItems where ID=4")),
              QStringLiteral("Verein"));

    Waehle(-1);
    EXPECT_FALSE(c.pmtvBearbeiten->isEnabled()) << "the root is no category";
}

TEST_F(DatenCenterAktionen, DraggedRowsMoveOrAreAdded)
{
    Waehle(4);
    Markiere({QStringLiteral("Udo")});
    EXPECT_TRUE(c.tvDragOver(c.FindeNodeID(9)));
    // The root -2 belongs to another kind of record, and category IDs in a driver's list must
    // belong to drivers.
    EXPECT_FALSE(c.tvDragOver(c.FindeNodeID(-2))) << "cars are no target for drivers";
    c.tvDragDrop(c.FindeNodeID(9), false);
    // Without Ctrl the 4 is replaced, so "|4|" becomes "|9|", and Profis now counts Max and Udo.
    EXPECT_EQ(Liste(QStringLiteral("Udo")), QStringLiteral("|9|"));
    EXPECT_EQ(c.FindeNodeID(9)->text(0), QStringLiteral("Profis (2)"));
    EXPECT_TRUE(GlobalData->FahrerListeGeaendert);

    // Club is still the chosen category, so 4 remains the ID that a plain move takes away.
    Markiere({QStringLiteral("Max")});
    c.tvDragDrop(c.FindeNodeID(5), true);
    // An added ID goes to the end of the list; the order of the others is kept.
    EXPECT_EQ(Liste(QStringLiteral("Max")), QStringLiteral("|4|9|5|"));
    Markiere({QStringLiteral("Max")});
    // Dropping on the root removes only the current category: "|4|9|5|" loses the 4 and keeps 9
    // and 5. Max therefore stays in two categories instead of falling back to the root.
    c.tvDragDrop(c.FindeNodeID(-1), false);
    EXPECT_EQ(Liste(QStringLiteral("Max")), QStringLiteral("|9|5|"));
}

TEST_F(DatenCenterAktionen, CopyDeleteAndActivate)
{
    Schreibe(QStringLiteral("insert into CarItems (Car, Activ, sDirID) values ('BMW', 1, '|-2|')"),
             {});
    // Two property rows under the car's name show whether a copy takes along the dependent table
    // too.
    for (const char* p : {"Farbe", "Motor"})
        Schreibe(QStringLiteral("insert into CarData (CarName, Property, Value, XMLIndex, "
                                "CellHeight) values ('BMW', :P, 'x', 1, 20)"),
                 {{"P", QLatin1String(p)}});
    TEingabeAntwort eingabe;
    Waehle(-1);
    Markiere({QStringLiteral("Eva")});
    // Written in lower case on purpose: "max" must collide with the existing "Max", so the name
    // check ignores case.
    eingabe.Antworte(QStringLiteral("max"));
    c.mnuKopierenClick();
    EXPECT_EQ(eingabe.Titel, QStringLiteral("Fahrer kopieren ?"));
    EXPECT_EQ(eingabe.Aufforderung, QStringLiteral("Name in den kopiert werden soll angeben"))
        << "the prompt as the program has always worded it";
    EXPECT_TRUE(Meldungstexte().contains(QStringLiteral("Fahrer: max existiert bereits !")));
    EXPECT_EQ(AktionsWert(QStringLiteral("select count(*) from DriverItems")), QStringLiteral("3"));

    // The root's list also shows drivers that sit in categories, so Max can be marked here.
    Markiere({QStringLiteral("Max")});
    eingabe.Antworte(QStringLiteral("Moritz"));
    c.mnuKopierenClick();
    // Only the name is new. List and short name are taken over unchanged, hence "|4|9|" followed
    // by "Max".
    EXPECT_EQ(AktionsWert(QStringLiteral("select sDirID || Shortname from DriverItems where "
                                         "Driver='Moritz'")),
              QStringLiteral("|4|9|Max"));
    ASSERT_NE(AktionsZeile(c, QStringLiteral("Moritz")), nullptr) << "the list was refilled";

    Waehle(-2);
    Markiere({QStringLiteral("BMW")});
    eingabe.Antworte(QStringLiteral("BMW 2"));
    c.mnuKopierenClick();
    EXPECT_EQ(AktionsWert(QStringLiteral(
                  "select group_concat(Property) from CarData where CarName='BMW 2'")),
              QStringLiteral("Farbe,Motor"));

    // A refused delete keeps the record and tells the database's reason.
    Schreibe(QStringLiteral("create trigger Sperre before delete on DriverItems when "
                            "old.Driver='Eva' begin select raise(abort, 'Eva ist gesperrt'); "
                            "end"),
             {});
    Waehle(-1);
    // One of the two rows is locked by the trigger. The refusal for Eva must not keep Udo from
    // being deleted.
    Markiere({QStringLiteral("Eva"), QStringLiteral("Udo")});
    // The message about the existing name is still recorded, and exactly two are expected below:
    // the question and the error.
    LoescheAufgezeichneteMeldungen();
    LegeAntwortFest(mrYes);
    c.puLoeschenClick();
    const QStringList texte = Meldungstexte();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_EQ(texte.first(), QStringLiteral("Sollen die Datensätze wirklich gelöscht werden ?"));
    EXPECT_TRUE(texte.last().contains(QStringLiteral("Eva ist gesperrt")))
        << qPrintable(texte.last());
    EXPECT_NE(AktionsZeile(c, QStringLiteral("Eva")), nullptr);
    EXPECT_EQ(AktionsZeile(c, QStringLiteral("Udo")), nullptr);

    Waehle(-2);
    Markiere({QStringLiteral("BMW")});
    LegeAntwortFest(mrYes);
    c.puLoeschenClick();
    // The comparison is for the exact name, so the two rows copied to "BMW 2" are not counted.
    EXPECT_EQ(AktionsWert(QStringLiteral("select count(*) from CarData where CarName='BMW'")),
              QStringLiteral("2"))
        << "a deleted car leaves its property rows";

    Waehle(-1);
    // Eva is still there because the trigger refused her delete.
    Markiere({QStringLiteral("Eva")});
    c.mnuDeaktivierenClick();
    EXPECT_EQ(AktionsZeile(c, QStringLiteral("Eva"))->text(4), QStringLiteral("Nein"));
    EXPECT_EQ(AktionsWert(QStringLiteral("select Activ from DriverItems where Driver='Eva'")),
              QStringLiteral("0"));

    // The Delete key deletes after the question; with Ctrl or Alt it does nothing.
    Markiere({QStringLiteral("Max")});
    // Cleared first, so that an empty record after Ctrl+Delete proves that no question was asked.
    LoescheAufgezeichneteMeldungen();
    QKeyEvent strgEntf(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    // sendEvent delivers the key at once, so its effect can be checked on the next line without an
    // event loop.
    QApplication::sendEvent(c.lv, &strgEntf);
    EXPECT_TRUE(Meldungstexte().isEmpty());
    LegeAntwortFest(mrYes);
    QKeyEvent entf(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(c.lv, &entf);
    // One marked row gets the question in the singular, while the two rows above got the plural.
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Soll der Datensatz wirklich gelöscht werden ?")});
    EXPECT_EQ(AktionsZeile(c, QStringLiteral("Max")), nullptr);
}

TEST(DatenCenterDateien, EditedFilesKeepTheirEncoding)
{
    TProgrammUmgebung u(true);
    const QString ordner = u.Daten.DatenPfad() + QStringLiteral("AddOn/Zusatz/Paket/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    const struct
    {
        const char* Datei;
        // The literals are split after an escape because a hex digit that follows would be read as
        // part of it: the "e" after \xDF would otherwise be swallowed.
        QByteArray Inhalt;
        // The saved bytes after the editor has added one "ä". It is the single byte E4 in the file
        // declared as ISO-8859-1 and in the undeclared text, whose bytes are no valid UTF-8, but
        // C3 A4 in the file with the UTF-8 mark. The mark itself must also survive.
        QByteArray Erwartet;
    } faelle[] = {
        {"ConfigPackage.xml",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>M\xFC"
                    "ller</a>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>M\xFC"
                    "ller</a>\xE4")},
        {"Anzeige.xml", QByteArray("\xEF\xBB\xBF<a>\xC3\xBC</a>"),
         QByteArray("\xEF\xBB\xBF<a>\xC3\xBC</a>\xC3\xA4")},
        {"Info.txt",
         QByteArray("Gr\xF6\xDF"
                    "e"),
         QByteArray("Gr\xF6\xDF"
                    "e\xE4")},
    };
    TFrameControlCenter c(nullptr);
    QString gesehen;
    // The editor hook is static and so shared by all frames. It is put back at the end, or later
    // tests would call a lambda whose captured variables are gone.
    const auto vorher = TFrameControlCenter::XmlEditor;
    TFrameControlCenter::XmlEditor = [&](QWidget*, const QString&, QString& text, bool) {
        // The text is kept before the change, so the check below sees only what was decoded from
        // the file.
        gesehen = text;
        text += QChar(0xE4);
        return true;
    };
    for (const auto& f : faelle) {
        QFile datei(ordner + QLatin1String(f.Datei));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(f.Inhalt);
        // Closing writes the buffered bytes out before the frame reads the file.
        datei.close();
        c.BearbeiteDatei(QStringLiteral("Test"), datei.fileName(), true);
        // U+FFFD is what a decoder puts in place of bytes it cannot read, so its presence would
        // mean the wrong encoding was chosen.
        EXPECT_FALSE(gesehen.contains(QChar(0xFFFD))) << f.Datei;
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_EQ(datei.readAll(), f.Erwartet) << f.Datei;
    }
    // Not saved: the file stays as it was.
    TFrameControlCenter::XmlEditor = [](QWidget*, const QString&, QString& text, bool) {
        // The text is changed although the result is false: the result alone must decide whether
        // anything is written.
        text = QStringLiteral("verworfen");
        return false;
    };
    c.BearbeiteDatei(QStringLiteral("Test"), ordner + QStringLiteral("Info.txt"), false);
    QFile info(ordner + QStringLiteral("Info.txt"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // Info.txt was already saved once in the loop, so its present content is Erwartet and not
    // Inhalt.
    EXPECT_EQ(info.readAll(), faelle[2].Erwartet);
    TFrameControlCenter::XmlEditor = vorher;
}

TEST(DatenCenterKonfiguration, AddOnsAndDesignsSwitchOnAndOff)
{
    TProgrammUmgebung u(true);
    const QString daten = u.Daten.DatenPfad();
    ASSERT_TRUE(QDir().mkpath(daten + QStringLiteral("AddOn/Zusatz/Paket")));
    ASSERT_TRUE(QDir().mkpath(daten + QStringLiteral("RennBildschirm/Modern")));
    QFile vorschau(daten + QStringLiteral("RennBildschirm/Modern/Vorschau.jpg"));
    ASSERT_TRUE(vorschau.open(QIODevice::WriteOnly));
    vorschau.close();
    TFrameControlCenter c(nullptr);
    c.LadeEinstellungen(1);
    c.ZeigeConfigCenter();
    const struct
    {
        const char* Knoten;
        // The symbol number the tree node carries while switched on, followed by the one while
        // switched off.
        int An;
        int Aus;
        // Asks the program's own query instead of the frame, so the state must really have been
        // stored. The add-on is named by its relative path with a backslash, the design by its
        // full folder path.
        std::function<bool()> IstAus;
    } faelle[] = {
        {"Paket", 48, 38, [] { return IstAddOnDeAktiv(QStringLiteral("Zusatz\\Paket")); }},
        {"Modern", 13, 113,
         [&] { return IstRBSDeAktiv(daten + QStringLiteral("RennBildschirm/Modern")); }},
    };
    for (const auto& f : faelle) {
        // Both marks are reset in each round, because a mark left by the first case would satisfy
        // the check of the second.
        GlobalData->AddOnListeGeaendert = GlobalData->RBSListeGeaendert = false;
        c.tv->setCurrentItem(c.FindeNodeText(QLatin1String(f.Knoten)));
        c.tvClick();
        EXPECT_EQ(c.miAktivieren->text(), QStringLiteral("Nicht Aktiv setzen")) << f.Knoten;
        c.miAktivierenClick();
        EXPECT_TRUE(f.IstAus()) << f.Knoten;
        // The node is searched again after the click, so the check holds even if the tree was
        // rebuilt.
        EXPECT_EQ(c.FindeNodeText(QLatin1String(f.Knoten))->data(0, RolleSymbol).toInt(), f.Aus);
        EXPECT_EQ(c.miAktivieren->text(), QStringLiteral("Wieder Aktivieren"));
        EXPECT_TRUE(GlobalData->AddOnListeGeaendert || GlobalData->RBSListeGeaendert);
        // The same handler switches back: it goes by the present state, as the menu caption does.
        c.miAktivierenClick();
        EXPECT_FALSE(f.IstAus()) << f.Knoten;
        EXPECT_EQ(c.FindeNodeText(QLatin1String(f.Knoten))->data(0, RolleSymbol).toInt(), f.An);
    }

    // "Aktualisieren" finds a package added meanwhile.
    ASSERT_TRUE(QDir().mkpath(daten + QStringLiteral("AddOn/Zusatz/Neu")));
    // Switching the add-on has set this mark before, so it is reset to show that the refresh sets
    // it by itself.
    GlobalData->AddOnListeGeaendert = false;
    c.miAktualisierenClick();
    EXPECT_NE(c.FindeNodeText(QStringLiteral("Neu")), nullptr);
    EXPECT_TRUE(GlobalData->AddOnListeGeaendert);
}

} // namespace

namespace {

TEST(DatenCenterKonfiguration, EditOpensTheToolOfTheRow)
{
    TProgrammUmgebung u(true);
    const QString daten = u.Daten.DatenPfad();
    const QString design = daten + QStringLiteral("RennBildschirm/Modern/");
    const QString paket = daten + QStringLiteral("AddOn/Zusatz/Paket/");
    ASSERT_TRUE(QDir().mkpath(design));
    ASSERT_TRUE(QDir().mkpath(paket));
    // A dummy content is enough for these files: the editors are replaced below and only note what
    // they were asked to open.
    for (const QString& datei :
         {design + QStringLiteral("Vorschau.jpg"), design + QStringLiteral("Version.xml"),
          paket + QStringLiteral("AddOn.lws.xml"), paket + QStringLiteral("Info.txt")}) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<a/>");
    }
    // This file needs a real design, since the designer itself is not replaced and loads it.
    QFile rennen(design + QStringLiteral("Rennen.xml"));
    ASSERT_TRUE(rennen.open(QIODevice::WriteOnly));
    rennen.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<rennbildschirm version=\"2\">"
                 "<base><dim xmax=\"320\" ymax=\"200\" bcolor=\"000000H\" bimage=\"\" "
                 "slots=\"2\"/></base></rennbildschirm>\n");
    rennen.close();

    TFrameControlCenter c(nullptr);
    c.LadeEinstellungen(1);
    c.mnDetails->trigger();
    c.ZeigeConfigCenter();
    QStringList geoeffnet;
    const auto xmlVorher = TFrameControlCenter::XmlEditor;
    const auto scriptVorher = TFrameControlCenter::ScriptEditor;
    // Returning false means "not saved", so the files stay untouched.
    TFrameControlCenter::XmlEditor = [&](QWidget*, const QString& titel, QString&, bool) {
        geoeffnet << titel;
        return false;
    };
    // The script editor is given the path and not the text, so the file name is noted along with
    // the title.
    TFrameControlCenter::ScriptEditor = [&](QWidget*, const QString& titel, const QString& datei) {
        geoeffnet << titel + QStringLiteral(" @ ") + QFileInfo(datei).fileName();
    };
    // Chooses a node, marks one row of its list and starts editing. The assertion leaves only the
    // lambda, so a missing row opens nothing and the test goes on.
    const auto oeffne = [&](const char* knoten, const char* zeile) {
        c.tv->setCurrentItem(c.FindeNodeText(QLatin1String(knoten)));
        c.tvClick();
        c.lv->clearSelection();
        QTreeWidgetItem* z = AktionsZeile(c, QLatin1String(zeile));
        ASSERT_NE(z, nullptr) << zeile;
        z->setSelected(true);
        c.Bearbeiten1Click();
    };
    // The kind of row decides the tool: the add-on's script goes to the script editor, the other
    // two to the XML editor with a title of their own. The comparison also fixes the order of the
    // calls.
    oeffne("Modern", "Version,Entwickler,..");
    oeffne("Paket", "AddOn.lws.xml");
    oeffne("Paket", "Info.txt");
    EXPECT_EQ(geoeffnet,
              (QStringList{"Bearbeiten: RennBildschirm/Modern/Version.xml",
                           "AddOn Script bearbeiten: Paket/AddOn.lws.xml @ AddOn.lws.xml",
                           "Info.txt bearbeiten: Paket/Info.txt"}));

    // The designer opens without blocking and is freed once it has closed.
    oeffne("Modern", "Design des Rennbildschirm");
    // A QPointer becomes null when its object is destroyed, which is how the test can tell that
    // the designer was freed.
    QPointer<TFormDesigner> designer;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFormDesigner*>(w); d && d->isVisible())
            designer = d;
    ASSERT_FALSE(designer.isNull());
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("RennBildschirm/Modern/Rennen.xml"));
    // A second request for the same design brings that designer back, minimised or not; no
    // second designer edits the design beside it.
    for (const bool minimiert : {false, true}) {
        if (minimiert)
            designer->setWindowState(designer->windowState() | Qt::WindowMinimized);
        oeffne("Modern", "Design des Rennbildschirm");
        int offen = 0;
        // A minimised window still counts as visible in Qt, so this finds every open designer in
        // both rounds.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFormDesigner*>(w); d && d->isVisible())
                ++offen;
        EXPECT_EQ(offen, 1) << minimiert;
        EXPECT_FALSE(designer->isMinimized()) << minimiert;
    }
    LegeAntwortFest(mrYes); // close without saving
    designer->close();
    // Deletion can come later than the return of close(), so the test lets events run until the
    // pointer is null.
    EXPECT_TRUE(WarteBis([&] { return designer.isNull(); }));
    // Closed, the design opens in a designer of its own again.
    oeffne("Modern", "Design des Rennbildschirm");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFormDesigner*>(w); d && d->isVisible())
            designer = d;
    ASSERT_FALSE(designer.isNull());
    LegeAntwortFest(mrYes);
    designer->close();
    EXPECT_TRUE(WarteBis([&] { return designer.isNull(); }));
    TFrameControlCenter::XmlEditor = xmlVorher;
    TFrameControlCenter::ScriptEditor = scriptVorher;
}

TEST_F(DatenCenterAktionen, ListExportAndPrintout)
{
    // The form lives on the stack and is lent to the global pointer for the export only. The
    // pointer is cleared right after the click, before the form goes out of scope.
    TFormExport export_;
    FormExport = &export_;
    QString text;
    // Queued beforehand because Export2Click blocks while the form is open. The lambda takes the
    // text and then closes the form, which lets the click return.
    QTimer::singleShot(0, [&] {
        export_.rbWahlAlles->setChecked(true);
        text = export_.ExportText(TExportFormat::CSV);
        export_.reject();
    });
    Waehle(4);
    c.Export2Click();
    FormExport = nullptr;
    // Club is chosen, so its two drivers are exported and Eva from the root is not. An empty text,
    // as left when the form never opened, fails here too.
    EXPECT_TRUE(text.contains(QStringLiteral("Max;")) && text.contains(QStringLiteral("Udo;")) &&
                !text.contains(QStringLiteral("Eva")))
        << qPrintable(text);

    QString titel;
    // The preview blocks in the same way. If none opens, the title stays empty and the comparison
    // fails.
    QTimer::singleShot(0, [&] {
        if (auto* vorschau =
                qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            titel = vorschau->windowTitle();
            vorschau->reject();
        }
    });
    c.mnuDruckenClick();
    // The printout is titled with the kind of record, although the list shown is that of Club.
    EXPECT_EQ(titel, QStringLiteral("Fahrer"));
}

} // namespace
