/*
 * Drives the general data dialog and its penalty entry dialog from code and checks what reaches
 * the registry store, the session's general settings and the StrafpunkteItems table. The usual
 * path is to prepare a stored state, call LadeWerte(), operate the widgets, call Speichern() or
 * Abbrechen(), and then read the store again without going through the dialog. The session
 * settings are global, so a test that changes them in memory also changes what the dialog and
 * TObjAllgDaten work with. Recorded messages pile up as well, which is why they are cleared before
 * a step that counts them.
 */
#include "ProgrammUmgebung.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "core/ui/FoAllgemeinDaten2.h"
#include "core/ui/FoStrafpunkteEintrag.h"
#include "core/ui/LapwerkEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so each one gets its own TProgrammUmgebung; a
// failed assertion in SetUp() keeps the test body from running.
class AllgemeineDaten : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Umgebung.IstBereit()); }

    // Gives the stored catalogue as "Name=points", lowest points first and then by name, so
    // expected lists must be written in that order. Entries that exist only in the dialog's list
    // do not appear here.
    static QStringList KatalogZeilen()
    {
        QSqlQuery q(DataModul2->ZConnection());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT Name, Strafpunkte FROM StrafpunkteItems ORDER BY Strafpunkte, Name")));
        QStringList zeilen;
        while (q.next())
            zeilen << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return zeilen;
    }

    // Selects exactly one entry by its full name. The ASSERT leaves only this helper: if the name
    // is missing or occurs twice, the calling test goes on with nothing selected.
    static void Waehle(TFrmAllgemeineDaten2& dlg, const QString& name)
    {
        dlg.lvStrafpunkte->clearSelection();
        const auto treffer = dlg.lvStrafpunkte->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(treffer.size(), 1);
        treffer.first()->setSelected(true);
    }

    static QString SprachEngine()
    {
        return RegLeseString(RegKeyEinstellungen, QStringLiteral("SprachEngine"));
    }

    TProgrammUmgebung m_Umgebung{true};
};

} // namespace

// The store holds one number for two controls: "0" is Speech API, "1" is SAPI 5.1 and "2" is off.
// Off wins over the radio buttons when saving: in the second case SAPI 5.1 and off are both chosen
// and "2" is stored. The engine is then lost, so "2" loads as Speech API with the off box ticked.
TEST_F(AllgemeineDaten, SpeechEngineChoiceIsShownAndStored)
{
    struct Fall
    {
        const char* name;
        const char* gespeichert; // "" : no value
        bool zeigtSpeechApi, zeigtAus;
        bool waehleSapi, waehleAus;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"missing value", "", true, false, false, false, "0"},
        {"SAPI 5.1 and off", "1", false, false, true, true, "2"},
        {"off shows Speech API", "2", true, true, true, false, "1"},
        {"Speech API and off", "0", true, false, false, true, "2"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // An empty value reads like a missing one.
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("SprachEngine"),
                          QString::fromUtf8(f.gespeichert));
        TFrmAllgemeineDaten2 dlg;
        dlg.LadeWerte();
        EXPECT_EQ(dlg.rbSpeechApi->isChecked(), f.zeigtSpeechApi);
        EXPECT_EQ(dlg.rbSapi5->isChecked(), !f.zeigtSpeechApi);
        EXPECT_EQ(dlg.cbSpracheAus->isChecked(), f.zeigtAus);
        (f.waehleSapi ? dlg.rbSapi5 : dlg.rbSpeechApi)->setChecked(true);
        dlg.cbSpracheAus->setChecked(f.waehleAus);
        ASSERT_TRUE(dlg.Speichern());
        EXPECT_EQ(SprachEngine(), QString::fromUtf8(f.erwartet));
    }
}

TEST_F(AllgemeineDaten, MonitorsAndPenaltyLimitAreStoredInTheGeneralData)
{
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    a.cbZusMonitore = true;
    a.seAnzahlMonitore = 3;
    a.sPunkteStrafe.clear();
    ASSERT_TRUE(TObjAllgDaten().Speichern());

    TFrmAllgemeineDaten2 dlg;
    dlg.LadeWerte();
    EXPECT_EQ(dlg.seAnzahlMonitore->value(), 3);
    EXPECT_EQ(dlg.edPunkteStrafe->text(), QStringLiteral("5")); // nothing stored yet
    dlg.cbZusMonitore->click();
    EXPECT_FALSE(dlg.seAnzahlMonitore->isEnabled());
    dlg.edPunkteStrafe->setText(QStringLiteral("12"));
    ASSERT_TRUE(dlg.Speichern());

    // Wrong values are put in memory first, so the ones checked after Laden() can only come from
    // the database.
    a.cbZusMonitore = true;
    a.seAnzahlMonitore = 7;
    a.sPunkteStrafe = QStringLiteral("x");
    ASSERT_TRUE(TObjAllgDaten().Laden());
    EXPECT_FALSE(a.cbZusMonitore);
    // The 3 loaded earlier is not kept: with the additional monitors switched off, the count is
    // stored as 0.
    EXPECT_EQ(a.seAnzahlMonitore, 0);
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(a.sPunkteStrafe));
    EXPECT_EQ(xml.RootName(), QStringLiteral("items"));
    int punkte = 0;
    EXPECT_TRUE(xml.GetValueInt(QStringLiteral("MaxPunkte"), punkte));
    EXPECT_EQ(punkte, 12);

    dlg.cbZusMonitore->click();
    EXPECT_EQ(dlg.seAnzahlMonitore->value(), 1); // raised from 0 when switched on

    // A readable document without MaxPunkte shows 8, while the empty text at the start of the test
    // showed 5: two different defaults.
    a.sPunkteStrafe = QStringLiteral("<?xml version=\"1.0\"?><items><Anders>3</Anders></items>");
    ASSERT_TRUE(TObjAllgDaten().Speichern());
    dlg.LadeWerte();
    EXPECT_EQ(dlg.edPunkteStrafe->text(), QStringLiteral("8"));
}

// New and edited entries stay in the dialog's list until Speichern(), whereas deleting a stored
// entry changes the table immediately and Abbrechen() does not bring it back. The name containing
// SQL must arrive as plain text and leave the table intact.
TEST_F(AllgemeineDaten, CatalogueEntriesAreInsertedUpdatedAndDeletedAtOnce)
{
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral("DELETE FROM StrafpunkteItems")));
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("INSERT INTO StrafpunkteItems (Name, Strafpunkte) VALUES (:n, 2)"),
        {{QStringLiteral("n"), QStringLiteral("Abdrängen")}}));
    TFrmAllgemeineDaten2 dlg;
    dlg.LadeWerte();
    ASSERT_EQ(dlg.lvStrafpunkte->topLevelItemCount(), 1);
    EXPECT_FALSE(dlg.miBearbeiten->isEnabled());

    // The dialog's answers: text and points per call.
    QList<QPair<QString, QString>> antworten = {
        {"Rempler'); DROP TABLE x; --", "3"}, {"Abdrängen", "4"}, {"Wegwerf", "1"}};
    // Stands in for the user at the entry dialog. Each NeuerEintrag() or BearbeiteEintrag() takes
    // the next answer, so the order of the calls below must match the list, and a fourth call
    // would find it empty.
    dlg.ZeigeEintragDialog = [&](TFormStrafpunkteEintrag& d) {
        const auto [text, punkte] = antworten.takeFirst();
        d.SetzeWerte(text, punkte);
        d.Speichern();
        return d.result() == QDialog::Accepted;
    };
    dlg.NeuerEintrag();
    Waehle(dlg, QStringLiteral("Abdrängen"));
    dlg.BearbeiteEintrag();
    dlg.NeuerEintrag();
    Waehle(dlg, QStringLiteral("Wegwerf"));
    dlg.LoescheEintrag(); // never stored: nothing to delete
    EXPECT_EQ(KatalogZeilen(), QStringList({"Abdrängen=2"}));

    LoescheAufgezeichneteMeldungen();
    dlg.lvStrafpunkte->clearSelection();
    dlg.LoescheEintrag();
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Zum löschen einen Eintrag auswählen !"));

    ASSERT_TRUE(dlg.Speichern());
    EXPECT_EQ(KatalogZeilen(), QStringList({"Rempler'); DROP TABLE x; --=3", "Abdrängen=4"}));

    // A stored entry deleted and then cancelled stays deleted.
    TFrmAllgemeineDaten2 zweiter;
    zweiter.LadeWerte();
    Waehle(zweiter, QStringLiteral("Abdrängen"));
    zweiter.LoescheEintrag();
    zweiter.Abbrechen();
    EXPECT_EQ(KatalogZeilen(), QStringList({"Rempler'); DROP TABLE x; --=3"}));
    LoescheAufgezeichneteMeldungen();
}

// An empty field is refused silently, while points that are no whole number, or are too high as
// 101 is, also bring a message.
TEST_F(AllgemeineDaten, EntryDialogKeepsOpenUntilTextAndWholePointsAreGiven)
{
    struct Fall
    {
        const char* text;
        const char* punkte;
        bool angenommen;
        bool meldung;
    };
    const Fall faelle[] = {
        {"", "3", false, false},         {"Rempler", "", false, false},
        {"Rempler", "2,5", false, true}, {"Rempler", "abc", false, true},
        {"Rempler", "101", false, true}, {"Rempler", "7", true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + "/" + f.punkte);
        LoescheAufgezeichneteMeldungen();
        TFormStrafpunkteEintrag d;
        d.SetzeWerte(QString::fromUtf8(f.text), QString::fromUtf8(f.punkte));
        d.Speichern();
        // A new QDialog already has the result Rejected, so a refused Speichern() reads as not
        // accepted without the dialog being closed.
        EXPECT_EQ(d.result() == QDialog::Accepted, f.angenommen);
        EXPECT_EQ(!AufgezeichneteMeldungen().empty(), f.meldung);
        if (f.angenommen) {
            EXPECT_EQ(d.Punkte(), 7);
        }
    }
}

TEST_F(AllgemeineDaten, CancelRestoresTheEntryCount)
{
    // A reference to the live settings, so the 15 set below bypasses the dialog, and Abbrechen()
    // has to put back the 9 itself.
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    a.AuswahlAnzahlEintraege = 9;
    ASSERT_TRUE(TObjAllgDaten().Speichern());
    TFrmAllgemeineDaten2 dlg;
    dlg.LadeWerte();
    a.AuswahlAnzahlEintraege = 15; // as a preview leaves it
    dlg.Abbrechen();
    EXPECT_EQ(a.AuswahlAnzahlEintraege, 9);
}

TEST_F(AllgemeineDaten, EntryDialogTakesTypingIntoItsTextField)
{
    TFormStrafpunkteEintrag d;
    d.SetzeWerte(QStringLiteral("Alt"), QStringLiteral("1"));
    d.show();
    d.activateWindow();
    // Lets Qt handle the pending show and activation events before the focus is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(d.focusWidget(), d.edText);
    // Typed keys replace the selected text.
    for (const QChar c : QStringLiteral("Neu")) {
        // The key code is 0 because the line edit inserts the event's text. "N" replaces the
        // selected "Alt", then "e" and "u" follow; without the selection the old text would
        // remain.
        QKeyEvent druck(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(d.focusWidget(), &druck);
    }
    EXPECT_EQ(d.edText->text(), QStringLiteral("Neu"));
    d.reject();
}
