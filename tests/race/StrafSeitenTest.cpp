// The direct-penalty page and the penalty catalogue page.
#include "RennleitungTest.h"

#include "core/UXMLHelper.h"
#include "race/UBestrafungXml.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrBestrafung.h"
#include "race/ui/FrDirekteBestrafung.h"
#include "race/ui/FrStrafkatalog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using StrafSeiten = RennleitungTest;

// Chooses an offence as a user would. Qt does not emit activated when the index is set by code, so
// the signal is sent by hand. Index 0 is the blank entry, hence the found index must be greater
// than 0.
void WaehleVergehen(TFrameStrafkatalog& k, int slot, const QString& name)
{
    QComboBox* liste = k.Vergehen(slot);
    const int i = liste->findText(name);
    ASSERT_GT(i, 0) << name.toStdString();
    liste->setCurrentIndex(i);
    emit liste->activated(i);
}

// Gives the current points, the points afterwards and the activation of a lane as texts, so that a
// row without a chosen offence compares as empty strings and not as 0.
QStringList Zeile(const TFrameStrafkatalog& k, int slot)
{
    const QTreeWidgetItem* z = k.Zeile(slot);
    return {z->text(TFrameStrafkatalog::spPunkte), z->text(TFrameStrafkatalog::spPunkteDanach),
            z->text(TFrameStrafkatalog::spAktiviert)};
}

} // namespace

TEST_F(StrafSeiten, DirectPageMarksActiveLanesByKeyAndButton)
{
    // Must be set before the page is built, because the buttons are checked right after
    // construction without a LadeWerte.
    TimerData->Spuren[3] = 0; // lane 3 takes no part
    TFrameDirekteBestrafung d;
    // The page is not shown in the test, so isVisible would be false for its children; isHidden
    // tells whether the button itself was hidden.
    EXPECT_FALSE(d.sBtn[1]->isHidden());
    EXPECT_TRUE(d.sBtn[3]->isHidden());
    EXPECT_EQ(d.sBtn[2]->toolTip(), "Bernd Muster");
    EXPECT_EQ(d.FrameAuswahlFahrerWechsel->Zeilen[2]->cbFahrer->currentText(), "Bernd");
    // The driver rows serve as a display here: the box holds just the lane's own driver, and the
    // car box is hidden.
    EXPECT_EQ(d.FrameAuswahlFahrerWechsel->Zeilen[2]->cbFahrer->count(), 1);
    EXPECT_TRUE(d.FrameAuswahlFahrerWechsel->Zeilen[2]->cbFahrzeug->isHidden());

    const struct
    {
        int Taste;
        bool Behandelt;
        // Element 0 is a filler so that the index equals the lane number.
        std::array<bool, 4> Marken; // lanes 1..3 afterwards
    } schritte[] = {
        {'1', true, {false, true, false, false}},  {'2', true, {false, true, true, false}},
        {'1', true, {false, false, true, false}},  {'3', true, {false, false, true, false}},
        {'9', false, {false, false, true, false}}, {'0', false, {false, false, true, false}},
    };
    // The steps build on one another. A second '1' takes the mark off again, '3' counts as handled
    // although its inactive lane stays unmarked, and '9' and '0' are refused and change nothing.
    for (const auto& s : schritte) {
        EXPECT_EQ(d.TasteGedrueckt(s.Taste), s.Behandelt) << char(s.Taste);
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(d.IstMarkiert(slot), s.Marken[std::size_t(slot)])
                << "after '" << char(s.Taste) << "', lane " << slot;
    }
    // Lane 1 was unmarked by the second '1', so this click marks it. Lanes 1 and 2 are then both
    // marked when LadeWerte clears them.
    d.sBtn[1]->click();
    EXPECT_EQ(d.sBtn[1]->text(), "X");
    d.LadeWerte();
    EXPECT_FALSE(d.IstMarkiert(1) || d.IstMarkiert(2)) << "loading clears the marks";
}

TEST_F(StrafSeiten, DirectPenaltyOnMarkedLanesWithFalseStartOutputForChaos)
{
    TFrameDirekteBestrafung d;
    d.FrameBestrafungFoChaos->rbRundenstrafe->setChecked(true);
    d.FrameBestrafungFoChaos->eRundenstrafe->setValue(2);
    d.Markiere(2);
    // Stores the form's penalty before it is imposed; the checks on the stored record and on the
    // second page below build on it.
    d.SpeichereWerte();
    d.Verhaengen();
    EXPECT_EQ(TimerData->RundenStrafe[2].Aktiv, 1);
    EXPECT_EQ(TimerData->RundenStrafe[2].Runden, 2);
    EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
    EXPECT_EQ(TimerData->Slot[2].FruehstartAusgang, 0);

    // Takes the mark off lane 2 before lane 3 is marked. The form is not stored again, yet the 2
    // laps set above still apply.
    d.LadeWerte();
    // With this flag Verhaengen also sets the false start output of the marked lane; lane 2,
    // penalised without it, kept 0.
    d.Chaos = true;
    d.Markiere(3);
    d.Verhaengen();
    EXPECT_EQ(TimerData->RundenStrafe[3].Runden, 2);
    EXPECT_EQ(TimerData->Slot[3].FruehstartAusgang, 1);

    // The record is kept as "ChaosBestrafung" and shown by the next page.
    tBestrafung gespeichert;
    // Set to 0 first, so that the 2 expected below can come from nothing but the stored document.
    gespeichert.RundenStrafe = 0;
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(RegLeseString(RegKeyEinstellungen, "ChaosBestrafung")));
    ASSERT_TRUE(LeseBestrafungXml(xml, gespeichert));
    EXPECT_EQ(gespeichert.RundenStrafe, 2);
    // Changed without SpeichereWerte: the next page must show the stored 2, not the 7 of this
    // form.
    d.FrameBestrafungFoChaos->eRundenstrafe->setValue(7);
    TFrameDirekteBestrafung zweite;
    EXPECT_EQ(zweite.FrameBestrafungFoChaos->eRundenstrafe->value(), 2);
}

TEST_F(StrafSeiten, CatalogueActivatesAtTheThresholdAndStoresInARaceOnly)
{
    StrafPunkteFahrerList->SetzePunkte("Anna", 4);
    // Training has to come first. It leaves Anna at 4 points and Bernd without an entry, so the
    // race round starts from the same state; a race round leaves Anna at 2.
    for (const quint8 status : {quint8(0), quint8(2)}) {
        SCOPED_TRACE(status == 2 ? "race" : "training");
        Rennstatus(status);
        TFrameStrafkatalog k;
        k.LadeWerte();
        EXPECT_EQ(k.Grenze(), 5) << "no setting: 5 points";
        EXPECT_EQ(k.txtMaxPunkte->text(),
                  "Eine Strafe gibt es bei 5 Punkte (Allgemeine Daten->Strafkatalog)");
        EXPECT_EQ(k.Vergehen(1)->itemText(0), " ");
        EXPECT_EQ(k.Vergehen(1)->itemText(1), "Abdrängen");
        EXPECT_EQ(Zeile(k, 1), QStringList({"4", "", ""}));

        // Worth 1 point: 4+1=5 meets the threshold, and 5-5 leaves 0.
        WaehleVergehen(k, 1, "Zu schnell in der Box");
        EXPECT_EQ(Zeile(k, 1), QStringList({"4", "0", "Aktiviert"})) << "exactly the threshold";
        // Counted from the 4 points in the list and not from the preview of 0: 4+3=7, less the
        // threshold of 5, leaves 2.
        WaehleVergehen(k, 1, "Abdrängen");
        EXPECT_EQ(k.eStrafpunkte->text(), "3");
        EXPECT_EQ(Zeile(k, 1), QStringList({"4", "2", "Aktiviert"}))
            << "a new choice starts again from the current points";
        EXPECT_EQ(k.lblStrafe->text(), "Rundenstrafe für Fahrer: Anna ausgesprochen");
        // Bernd starts from 0, so his 1 point stays below the threshold and lane 2 gets no penalty
        // even in the race.
        WaehleVergehen(k, 2, "Zu schnell in der Box");

        // Until this call the rows are a preview and the list is unchanged. In training the call
        // leaves both the list and the lanes as they were.
        k.UebernehmeStrafpunkte();
        if (status == 2) {
            EXPECT_EQ(StrafPunkteFahrerList->GetPunkte("Anna"), 2);
            EXPECT_EQ(StrafPunkteFahrerList->GetPunkte("Bernd"), 1);
            EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 1) << "the penalty is pronounced";
            EXPECT_EQ(TimerData->RundenStrafe[2].Aktiv, 0);
        } else {
            EXPECT_EQ(StrafPunkteFahrerList->GetPunkte("Anna"), 4);
            EXPECT_FALSE(StrafPunkteFahrerList->FindeFahrer("Bernd"));
            EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
        }
    }
}

TEST_F(StrafSeiten, CatalogueChaosEntriesThresholdSettingAndDeletion)
{
    // A stored 0 is no usable threshold, so 8 applies here and not the 5 used when the setting is
    // empty.
    GlobalData->Session.AllgemeineEinstellungen.sPunkteStrafe =
        "<items><MaxPunkte>0</MaxPunkte></items>";
    FahrerData[3].FahrerName = "Fahrer 3"; // a placeholder has no row
    StrafPunkteFahrerList->SetzePunkte("Bernd", 6);
    TFrameStrafkatalog k;
    // Chosen before LadeWerte and still in force afterwards, as the message about a time penalty
    // further down shows.
    k.FrameBestrafungStrafkatalog->rbZeitstrafe->setChecked(true);
    k.LadeWerte();
    EXPECT_EQ(k.Grenze(), 8);
    EXPECT_TRUE(k.Vergehen(3)->isHidden());
    EXPECT_EQ(k.Zeile(3)->text(TFrameStrafkatalog::spFahrer), " ");

    k.WaehleEintrag(2, "CHAOS SLOT");
    EXPECT_EQ(k.Vergehen(2)->currentText(), "Chaos Slot verursacht") << "the last one stays";
    // Bernd's 6 points need 2 more to reach 8; landing exactly on the threshold leaves 0.
    EXPECT_EQ(Zeile(k, 2), QStringList({"6", "0", "Aktiviert"}));
    EXPECT_EQ(k.lblStrafe->text(), "Zeitstrafe für Fahrer: Bernd ausgesprochen");
    EXPECT_TRUE(RegLeseString(RegKeyEinstellungen, "StrafkatalogBestrafung")
                    .contains("<bZeitStrafe>true</bZeitStrafe>"))
        << "choosing stores the catalogue penalty";
    EXPECT_EQ(GlobalData->RunTime.StrafkatalogBestrafung.bZeitStrafe, 1);

    // A new page opens with the time penalty selected although none of its own buttons was
    // touched, so it takes over the stored choice.
    TFrameStrafkatalog zweite;
    EXPECT_TRUE(zweite.FrameBestrafungStrafkatalog->rbZeitstrafe->isChecked());

    // Deletes the points of all drivers and also resets the row: the offence chosen before no
    // longer counts towards the points afterwards or the activation.
    k.btnLoeschen->click();
    EXPECT_EQ(StrafPunkteFahrerList->Anzahl(), 0);
    EXPECT_EQ(Zeile(k, 2), QStringList({"0", "", ""}));
}
