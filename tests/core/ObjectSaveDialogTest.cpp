// The template bar and its list dialog over a real object store: which names reach the owner's
// callbacks, when the overwrite question is asked, and deleting from the list.
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "core/ui/FoObjectSaveDialog.h"
#include "core/ui/FrObjectSaveDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Passed to the bar and the dialog, and found again in the window title ("Vorlage Punkte  Laden")
// and in the question before deleting.
const QString Titel = QStringLiteral("Vorlage Punkte");

// Every test starts with three templates of type otPunkteSerie and one object of another type.
// Dialog answers are set in advance and questions are read from the message recorder, so no test
// waits for a user.
class ObjectSaveDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        // The recorder is shared by the whole process, so it is emptied before and after each
        // test.
        LoescheAufgezeichneteMeldungen();
        // The names are saved out of alphabetical order, so a sorted list cannot come from the
        // insertion order.
        TObjectDB store;
        for (const char* name : {"Zeta", "Punkte A", "Alpha"})
            ASSERT_TRUE(store.SpeichernXML(otPunkteSerie, QString::fromUtf8(name),
                                           QStringLiteral("<items/>")));
        ASSERT_TRUE(
            store.SpeichernXML(otTankSimu, QStringLiteral("Fremd"), QStringLiteral("<items/>")));
    }
    void TearDown() override
    {
        LoescheAufgezeichneteMeldungen();
        FreigebeRegHelper();
    }

    // The texts of the recorded messages in the order they were asked.
    static QStringList Fragen()
    {
        QStringList r;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            r << m.Meldung.Text;
        return r;
    }

    // Runs `bedienen` on the template dialog once it is shown modally.
    static void Bediene(std::function<void(TFormObjectSaveDialog&)> bedienen)
    {
        // Has to be called before the click that opens the dialog: that click does not return
        // until the dialog closes, and the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [bedienen] {
            auto* d = qobject_cast<TFormObjectSaveDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            bedienen(*d);
        });
    }

    TTempDataFolder m_Ordner;
};

} // namespace

TEST_F(ObjectSaveDialog, BarHandsTheChosenNameToTheOwner)
{
    // Name only labels failures, Speichern picks the button of the bar, and Antworten are the
    // replies set before the click. The last three lists are what the callbacks and the recorder
    // must hold afterwards.
    struct tFall
    {
        const char* Name;
        bool Speichern;
        std::function<void(TFormObjectSaveDialog&)> Bedienen;
        QList<int> Antworten;
        QStringList Geladen;
        QStringList Gespeichert;
        QStringList Fragen;
    };
    auto tippe = [](const char* text, bool abbrechen = false) {
        // Captures by value, because the returned function runs later from the timer, when the
        // arguments of tippe are gone.
        return [=](TFormObjectSaveDialog& d) {
            d.sName->setText(QString::fromUtf8(text));
            d.btnSave->click();
            if (abbrechen) {
                EXPECT_TRUE(d.isVisible()) << "No keeps the dialog open";
                // After a No the dialog is still running, so without this click the call that
                // opened it would never return.
                d.btnCancel->click();
            }
        };
    };
    // Quotes the name as typed, not the stored "Punkte A".
    const QString frage = QStringLiteral("punkte a existiert bereits. Soll überschrieben werden ?");
    // "punkte a" meets the stored "Punkte A", so the existence check ignores case, yet the owner
    // receives the typed spelling. Loading does not check that the name exists and leaves this to
    // the owner. With an empty name the dialog has to close by itself, as nothing else in that
    // case ends it.
    const tFall faelle[] = {
        {"save under a new name", true, tippe("Neu"), {}, {}, {"Neu"}, {}},
        {"overwrite in another case, yes",
         true,
         tippe("punkte a"),
         {mrYes},
         {},
         {"punkte a"},
         {frage}},
        {"overwrite refused", true, tippe("punkte a", true), {mrNo}, {}, {}, {frage}},
        {"load a name that does not exist", false, tippe("Gibtsnicht"), {}, {"Gibtsnicht"}, {}, {}},
        {"load by double click",
         false,
         [](TFormObjectSaveDialog& d) { emit d.sListBox->itemDoubleClicked(d.sListBox->item(0)); },
         {},
         {"Alpha"},
         {},
         {}},
        {"cancel", true, [](TFormObjectSaveDialog& d) { d.btnCancel->click(); }, {}, {}, {}, {}},
        {"save with an empty name", true, tippe(""), {}, {}, {}, {}},
    };
    for (const tFall& f : faelle) {
        // Clears the questions of the previous case, which would otherwise be counted again.
        LoescheAufgezeichneteMeldungen();
        for (int a : f.Antworten)
            LegeAntwortFest(a);
        TFrameObjectSaveDialog bar(nullptr, otPunkteSerie, Titel);
        QStringList geladen;
        QStringList gespeichert;
        bar.OnVorlageLaden = [&](const QString& n) { geladen << n; };
        bar.OnVorlageSpeichern = [&](const QString& n) { gespeichert << n; };
        Bediene(f.Bedienen);
        (f.Speichern ? bar.btnSpeichern : bar.btnLaden)->click();
        EXPECT_EQ(geladen, f.Geladen) << f.Name;
        EXPECT_EQ(gespeichert, f.Gespeichert) << f.Name;
        EXPECT_EQ(Fragen(), f.Fragen) << f.Name;
    }

    // A bar without callbacks calls nothing; its title changes only the group box.
    TFrameObjectSaveDialog bar(nullptr, otPunkteSerie, Titel);
    bar.SetzeTitel(QStringLiteral("Anders"));
    EXPECT_EQ(bar.gbTitel->title(), QStringLiteral("Anders"));
    Bediene([](TFormObjectSaveDialog& d) {
        // The dialog opened by the bar still uses the title given to the constructor, not
        // "Anders".
        EXPECT_EQ(d.windowTitle(), Titel + QStringLiteral("  Laden"));
        d.sName->setText(QStringLiteral("Alpha"));
        d.btnSave->click();
    });
    bar.btnLaden->click();
}

TEST_F(ObjectSaveDialog, ListsTheTypeByNameAndDeletes)
{
    // Used without being shown: the signals and clicks below work on it directly, with no event
    // loop.
    TFormObjectSaveDialog d(nullptr, otPunkteSerie, true, Titel);
    EXPECT_EQ(d.windowTitle(), Titel + QStringLiteral("  Speichern"));
    EXPECT_EQ(d.btnSave->text(), QStringLiteral("Speichern"));
    QStringList namen;
    for (int i = 0; i < d.sListBox->count(); ++i)
        namen << d.sListBox->item(i)->text();
    EXPECT_EQ(namen, QStringList({"Alpha", "Punkte A", "Zeta"}));
    EXPECT_TRUE(d.sName->text().isEmpty());
    // isHidden() reads the button's own flag. isVisible() would be false in any case, because the
    // dialog is never shown.
    EXPECT_TRUE(d.btnDelete->isHidden());

    // Item 2 is Zeta in the sorted list. Selecting it fills in the name and brings up the delete
    // button.
    emit d.sListBox->itemClicked(d.sListBox->item(2));
    EXPECT_EQ(d.sName->text(), QStringLiteral("Zeta"));
    EXPECT_FALSE(d.btnDelete->isHidden());

    LegeAntwortFest(mrNo);
    d.btnDelete->click();
    EXPECT_EQ(d.sListBox->count(), 3) << "No deletes nothing";
    LegeAntwortFest(mrYes);
    d.btnDelete->click();
    // One question for each of the two clicks, whatever the answer was.
    EXPECT_EQ(Fragen(), QStringList(2, QStringLiteral("Ausgewählte Vorlage Punkte wirklich "
                                                      "löschen ?")));
    EXPECT_EQ(d.sListBox->count(), 2);
    // After the deletion the dialog is back in its initial state, so a second click cannot act on
    // a name that is gone.
    EXPECT_TRUE(d.sName->text().isEmpty());
    EXPECT_TRUE(d.btnDelete->isHidden());
    // A new store reads the database itself, so this shows that the row is gone and not just the
    // list entry.
    EXPECT_FALSE(TObjectDB().Existiert(otPunkteSerie, QStringLiteral("Zeta")));
    EXPECT_TRUE(TObjectDB().Existiert(otTankSimu, QStringLiteral("Fremd")));
}
