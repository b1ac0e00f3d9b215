// The device editor: input records built from the page's controls, switching rules stored per
// function and lane, the Control Unit page with its sensor groups, written back into the
// device.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "devices/UDevCUSensorGruppe.h"
#include "devices/UDevDevice.h"
#include "devices/UDevEingangsAuswahl.h"
#include "devices/UDevSchaltRegelAuswahl.h"
#include "devices/ui/FrConfigCU30352.h"
#include "devices/ui/FrDeviceEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TDevice> Geraet(uint8_t typ)
{
    auto d = std::make_unique<TDevice>(typ);
    // The defaults can include switching rules, as for dtAmpelModul. A test that needs an empty
    // device has to clear them afterwards.
    d->SetzeTypVorgaben();
    return d;
}

// An active group of one kind: 0 intermediate time, 1 top speed, 2 pit lane.
tCUSensorGruppe Gruppe(int art, const QString& laenge = QString())
{
    tCUSensorGruppe g;
    g.cbAktiviert = true;
    // Exactly one of the three flags is set for 0 to 2, as radio buttons would leave them. Any
    // other number sets none.
    g.rbZwischenzeit = art == 0;
    g.rbTopSpeed = art == 1;
    g.rbBoxengasse = art == 2;
    // The length stays text as typed, so a group can also carry one that is no number.
    g.edTopSpeed = laenge;
    return g;
}

TEST(GeraeteEditor, InputRecordFromTheControls)
{
    // The first and last rows show the same rule: a lane without a role is dropped, so Spur 3 or 2
    // ends as Slot 0. With digital key 9 the slot holds the car code 5 instead of a lane.
    const struct
    {
        const char* Name;
        int Kurs;
        tEingangsAuswahl Auswahl;
        int32_t Slot;
        bool HatFunktion;
    } faelle[] = {
        {"lane without role: no lane", KursAnalog, {.Spur = 3}, 0, false},
        {"lap line on lane 2", KursAnalog, {.Spur = 2, .StartZiel = true}, 2, true},
        {"digital: lane list not used", KursDigital, {.Spur = 2, .StartZiel = true}, 0, true},
        {"digital key 9 takes the car code",
         KursDigital,
         {.Taster = true, .TasterFunktion = 9, .Kodierung = 5},
         5,
         true},
        {"PRO-X key 3 takes no code",
         KursProX,
         {.Taster = true, .TasterFunktion = 3, .Kodierung = 5},
         0,
         true},
        {"key function 0 is no role", KursAnalog, {.Spur = 2, .Taster = true}, 0, false},
    };
    for (const auto& f : faelle) {
        const tEingang e = EingangAusAuswahl(f.Auswahl, f.Kurs);
        EXPECT_EQ(e.Slot, f.Slot) << f.Name;
        EXPECT_EQ(e.HatFunktion(), f.HatFunktion) << f.Name;
    }

    // Stations and options only with their box ticked; the stretch only with the stop.
    tEingangsAuswahl a;
    // The station is set but TopSpeedStart is not ticked, so it must be stored as 0.
    a.TopSpeedStartStation = 3;
    a.TopSpeedStopp = true;
    a.TopSpeedStoppStation = 2;
    a.Laenge = 1234;
    a.ZwischenzeitStation = 5;
    // The entry itself is not ticked, so neither this option nor the rule for a single car may
    // reach the record.
    a.OptionEinfahrt = 4;
    a.NurEinFzDarfTanken = true;
    a.TankenAusfahrt = true;
    a.OptionAusfahrt = 2;
    a.Ereignis = true;
    // The choice counts from 0 and the record from 1: choice 1 is stored as 2, which leaves 0 for
    // no event.
    a.EreignisArt = 1;
    const tEingang e = EingangAusAuswahl(a, KursDigital);
    EXPECT_EQ(e.TopSpeedStart, 0);
    EXPECT_EQ(e.TopSpeedStopp, 2);
    EXPECT_EQ(e.StreckeTopSpeed, 1234);
    EXPECT_EQ(e.Zwischenzeit, 0);
    EXPECT_EQ(e.TankenEinfahrt, 0);
    EXPECT_EQ(e.OptionTankenEinfahrt, 0);
    EXPECT_FALSE(e.NurEinFzDarfTanken);
    EXPECT_EQ(e.OptionTankenAusfahrt, 2);
    EXPECT_EQ(e.Ereignis, 2);
    // ... and the controls come back from the record.
    const tEingang zurueck = EingangAusAuswahl(AuswahlAusEingang(e, KursDigital), KursDigital);
    // The trip through the controls and back must keep each value, including the shift by one in
    // the event.
    EXPECT_EQ(zurueck.TopSpeedStopp, 2);
    EXPECT_EQ(zurueck.StreckeTopSpeed, 1234);
    EXPECT_EQ(zurueck.OptionTankenAusfahrt, 2);
    EXPECT_EQ(zurueck.Ereignis, 2);
}

TEST(GeraeteEditor, InputTreeLinesAndKeyLists)
{
    tEingang e;
    // On an analogue course the slot is a lane, and it must be set for the lines below it to
    // appear at all.
    e.Slot = 2;
    e.Invertieren = true;
    e.TankenEinfahrt = 1;
    e.NurEinFzDarfTanken = true;
    e.OptionTankenEinfahrt = 3;
    e.TopSpeedStopp = 1;
    e.StreckeTopSpeed = 900;
    // The order of the lines is part of the check. Option 3 appears as "nur ID1-2", and the
    // stretch carries the station number of its stop.
    EXPECT_EQ(EingangsZeilen(e, KursAnalog),
              (QStringList{"Eingang Invertieren", "Slot=2", "TankenEinfahrt",
                           "nur ein Fahrzeug darf tanken", "nur ID1-2", "TopSpeedStopp(1) ",
                           "Länge TopSpeedStrecke(1)=900"}));
    e.Slot = 0; // an analogue input without lane shows nothing more
    EXPECT_EQ(EingangsZeilen(e, KursAnalog), QStringList{"Eingang Invertieren"});

    tEingang taste;
    taste.TasterInputs = 14;
    // For this key on a PRO-X course the slot is not a lane but the driver's code, hence "Kod.=4".
    taste.Slot = 4;
    EXPECT_EQ(EingangsZeilen(taste, KursProX), QStringList{"Taster: Chaos Fahrer Kod.=4"});

    const QStringList analog = TasterFunktionsListe(KursAnalog);
    const QStringList digital = TasterFunktionsListe(KursDigital);
    // Both lists have the same length, so a key function has one index in all courses. "***" holds
    // the place of a function that the course does not offer: 11 on analogue, 8 on digital.
    ASSERT_EQ(analog.size(), 15);
    ASSERT_EQ(digital.size(), 15);
    EXPECT_EQ(analog[8], "Schalter: Chaos");
    EXPECT_EQ(analog[11], "***");
    EXPECT_EQ(digital[8], "***");
    EXPECT_EQ(digital[12], "Speedlimit Ausfahrt");
    EXPECT_EQ(TasterFunktionsListe(KursProX), analog);
}

TEST(GeraeteEditor, SwitchingRulesPerFunctionAndLane)
{
    auto d = Geraet(dtAmpelModul);
    // With the rules empty, row 0 of the list below is certain to be the one stored here.
    d->LeereKonfiguration(); // no start-light rules of the type's defaults
    tRegelAuswahl a;
    a.Funktion = 5;
    a.Spur = 3;
    a.Takt1 = 10;
    a.Takt0 = 20;
    a.MindestZeit = 7;
    tRegelZeile neu;
    // The nullptr says that no existing rule is being changed. The row stored comes back in neu.
    ASSERT_TRUE(SpeichereRegel(*d, 1, a, nullptr, KursAnalog, neu));
    EXPECT_EQ(neu.SlotID, 0) << "functions before the separator are not per lane";
    // The indexes are output, slot and function. Function 5 lies before the separator, so the
    // chosen lane 3 is ignored and slot 0 is used.
    const tSchaltRegel& r = d->Schaltregel[1][0][5];
    EXPECT_TRUE(r.Aktiv);
    EXPECT_EQ(r.Ausg1, 10);
    EXPECT_EQ(r.Ausg0, 20);
    EXPECT_EQ(r.AusgZeit, 7);
    EXPECT_FALSE(d->Schaltregel[1][3][5].Aktiv);

    // The separator, and functions beyond the list, change nothing.
    for (int f : {19, 35}) {
        // 19 is the separator and 35 lies behind the last function. Both are valid indexes of the
        // table, so the loop below can look for a rule stored by mistake.
        a.Funktion = f;
        EXPECT_FALSE(SpeichereRegel(*d, 1, a, nullptr, KursAnalog, neu)) << f;
        for (int s = 0; s <= MaxSlotID; ++s)
            EXPECT_FALSE(d->Schaltregel[1][s][f].Aktiv) << f;
    }

    // Changing the function of the rule moves it.
    const tRegelZeile alt = RegelZeilen(*d, 1, KursDigital).at(0);
    a.Funktion = 21;
    // Function 21 lies behind the separator and is kept per lane, so the rule moves from slot 0 to
    // slot 3, the lane still set in a.
    ASSERT_TRUE(SpeichereRegel(*d, 1, a, &alt, KursDigital, neu));
    EXPECT_FALSE(d->Schaltregel[1][0][5].Aktiv);
    EXPECT_TRUE(d->Schaltregel[1][3][21].Aktiv);
    const auto zeilen = RegelZeilen(*d, 1, KursDigital);
    ASSERT_EQ(zeilen.size(), 1u);
    // The same slot reads as a code on a digital course and as a lane on an analogue one.
    EXPECT_EQ(zeilen[0].Text, "Tank<=Reserve Kod. (3)");
    EXPECT_EQ(RegelZeilenText(21, 3, KursAnalog), "Tank<=Reserve Spur (3)");

    LoescheRegel(*d, 1, zeilen[0]);
    EXPECT_TRUE(RegelZeilen(*d, 1, KursDigital).empty());
}

TEST(GeraeteEditor, SensorGroupsWriteTheInputsOfTheUnit)
{
    const tCUSensorGruppe zwischenzeit = Gruppe(0);
    // The text is no number, so the stored stretch has to fall back to a default.
    tCUSensorGruppe topSpeed = Gruppe(1, "abc");
    topSpeed.cbToSpeedZwischenzeit = true;
    tCUSensorGruppe box = Gruppe(2);
    box.cbMitRundenzaehlung = true;
    tCUSensorGruppe boxTanken = box;
    boxTanken.cbMitTanken = true;

    auto d = Geraet(dtCCU30352);
    // The two counters hold the next free station. They are passed by reference and raised by the
    // call, so the order of the groups decides the numbers.
    int zw = 1;
    int ts = 1;
    CU_SpeichereSensorGruppe(*d, 2, zwischenzeit, zw, ts);
    // Group n uses inputs n and n + 2, here 3 for the start and 5 for the stop. With its extra
    // intermediate time it also takes station 2, which leaves zw at 3 and ts at 2.
    CU_SpeichereSensorGruppe(*d, 3, topSpeed, zw, ts);
    EXPECT_EQ(d->Eingang[2].Zwischenzeit, 1);
    EXPECT_EQ(d->Eingang[3].TopSpeedStart, 1);
    EXPECT_EQ(d->Eingang[5].TopSpeedStopp, 1);
    EXPECT_EQ(d->Eingang[5].StreckeTopSpeed, 300) << "a length that is no number";
    EXPECT_EQ(d->Eingang[3].Zwischenzeit, 2);
    EXPECT_EQ(zw, 3);
    EXPECT_EQ(ts, 2);
    // The group is kept as it was entered, with "abc" as its length. Only the input record gets
    // the default.
    EXPECT_EQ(d->CCU_SensorGruppe[3], topSpeed);

    const struct
    {
        const char* Name;
        tCUSensorGruppe Gruppe;
        int32_t Option;
    } boxen[] = {{"pit lane without refuelling", box, otNurBoxengasseStrafe},
                 {"pit lane with refuelling", boxTanken, otTankenUndStrafe}};
    for (const auto& f : boxen) {
        // Both cases write over the same group without clearing it first, so what the kind before
        // had stored must go.
        CU_SpeichereSensorGruppe(*d, 2, f.Gruppe, zw, ts);
        EXPECT_EQ(d->Eingang[2].TankenEinfahrt, 1) << f.Name;
        EXPECT_EQ(d->Eingang[2].OptionTankenEinfahrt, f.Option) << f.Name;
        EXPECT_EQ(d->Eingang[2].StartZiel, 1) << f.Name;
        EXPECT_EQ(d->Eingang[4].TankenAusfahrt, 1) << f.Name;
        EXPECT_EQ(d->Eingang[4].OptionTankenAusfahrt, f.Option) << f.Name;
        // The station that the first call gave to input 2 is removed.
        EXPECT_EQ(d->Eingang[2].Zwischenzeit, 0) << f.Name;
    }
    // Back to intermediate time: nothing of the pit lane stays.
    zw = 1;
    CU_SpeichereSensorGruppe(*d, 2, zwischenzeit, zw, ts);
    EXPECT_EQ(d->Eingang[2].TankenEinfahrt, 0);
    EXPECT_EQ(d->Eingang[2].OptionTankenEinfahrt, 0);
    EXPECT_EQ(d->Eingang[2].StartZiel, 0);
    EXPECT_EQ(d->Eingang[4].TankenAusfahrt, 0);
    EXPECT_EQ(d->Eingang[4].OptionTankenAusfahrt, 0);
    EXPECT_EQ(d->Eingang[2].Zwischenzeit, 1);
    // An inactive group clears its inputs and numbers nothing.
    tCUSensorGruppe aus = zwischenzeit;
    aus.cbAktiviert = false;
    // The call before used station 1 and left zw at 2. The inactive group takes no number, so it
    // must still be 2.
    CU_SpeichereSensorGruppe(*d, 2, aus, zw, ts);
    EXPECT_EQ(d->Eingang[2].Zwischenzeit, 0);
    EXPECT_EQ(zw, 2);
}

class GeraeteEditorFenster : public ::testing::Test
{
protected:
    // It is declared before the editor, so it exists when the editor is built and is destroyed
    // after it.
    TProgrammUmgebung Umgebung{false};
    TFrameDeviceEdit Editor;
};

TEST_F(GeraeteEditorFenster, PagesFollowTheDeviceType)
{
    const struct
    {
        uint8_t Typ;
        // The flags are the expected pages in the order of the checks below: inputs, outputs,
        // refuelling, Control Unit, port.
        bool Ein, Aus, TNT, CU, Com;
    } faelle[] = {
        {dtSensorModul, true, true, false, false, false},
        {dtAmpelModul, false, true, false, false, false},
        {dtTNT, false, false, true, false, false},
        {dtTNTPlus, true, true, true, false, false},
        {dtCCU30352, false, false, false, true, true},
        {dtCRz30342, false, false, false, false, true},
    };
    for (const auto& f : faelle) {
        auto d = Geraet(f.Typ);
        Editor.ZeigeGeraet(d.get());
        const auto sichtbar = [&](QWidget* seite) {
            return Editor.Seiten->isTabVisible(Editor.Seiten->indexOf(seite));
        };
        const std::string name = DeviceTypName(f.Typ).toStdString();
        EXPECT_EQ(sichtbar(Editor.tsEingaenge), f.Ein) << name;
        EXPECT_EQ(sichtbar(Editor.tsAusgaenge), f.Aus) << name;
        EXPECT_EQ(sichtbar(Editor.tsTNT), f.TNT) << name;
        EXPECT_EQ(sichtbar(Editor.tsCarreraCU), f.CU) << name;
        EXPECT_EQ(sichtbar(Editor.tsComPort), f.Com) << name;
        EXPECT_FALSE(sichtbar(Editor.tsCarreraRz)) << name;
        // The device is destroyed at the end of the pass, so the editor has to let go of it first.
        Editor.ZeigeGeraet(nullptr);
    }
}

TEST_F(GeraeteEditorFenster, InputAndRuleButtonsWriteIntoTheDevice)
{
    auto d = Geraet(dtRelaisModul12E4A);
    // Course and number of lanes are set before the device is shown, as both decide how its slots
    // are read and offered.
    Editor.SetCourseTyp(KursAnalog);
    Editor.SetzeAnzahlSlots(4);
    Editor.ZeigeGeraet(d.get());
    EXPECT_EQ(Editor.AktuellerEingang(), 1);

    Editor.WaehleEingang(2);
    // The list counts from 0 and lanes from 1, so index 2 is lane 3, the value expected in Slot
    // below.
    Editor.cmbSpur->setCurrentIndex(2);
    Editor.EingangUebernehmen();
    EXPECT_EQ(d->Eingang[2].Slot, 0) << "a lane alone is not stored";
    Editor.cbStartZiel->setChecked(true);
    Editor.EingangUebernehmen();
    // Now that the input has a role, the lane still chosen in the list is stored with it.
    EXPECT_EQ(d->Eingang[2].Slot, 3);
    EXPECT_EQ(d->Eingang[2].StartZiel, 1);
    // Inputs count from 1 and tree rows from 0, so row 1 is input 2. Its two children are the slot
    // and the start/finish line.
    QTreeWidgetItem* knoten = Editor.tvEingaenge->topLevelItem(1);
    ASSERT_EQ(knoten->childCount(), 2);
    EXPECT_EQ(knoten->child(1)->text(0), "Start/Ziel ");
    // Zero selects no input, and the title then asks for a click.
    Editor.WaehleEingang(0);
    EXPECT_EQ(Editor.lblEingangTitel->text(), "Bitte direkt auf den Eingang klicken !");

    Editor.WaehleAusgang(2);
    tRegelAuswahl regel;
    regel.Funktion = 5;
    regel.Spur = 3;
    Editor.SetzeRegelControls(regel);
    Editor.AusgangUebernehmen();
    EXPECT_TRUE(d->Schaltregel[2][0][5].Aktiv);
    ASSERT_EQ(Editor.tvAusgaenge->topLevelItem(1)->childCount(), 1);
    // The rule selected again, moved to another function: one line, renamed.
    Editor.WaehleRegel(2, 0);
    regel.Funktion = 20;
    Editor.SetzeRegelControls(regel);
    Editor.AusgangUebernehmen();
    EXPECT_FALSE(d->Schaltregel[2][0][5].Aktiv);
    // As in the test of the rules alone, a function behind the separator takes the lane as its
    // slot: 3 instead of 0.
    EXPECT_TRUE(d->Schaltregel[2][3][20].Aktiv);
    ASSERT_EQ(Editor.tvAusgaenge->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(Editor.tvAusgaenge->topLevelItem(1)->child(0)->text(0), "Tank=leer Spur (3)");
    // The moved rule is still the selected one, so no new selection is needed before deleting.
    Editor.AusgangLoeschen();
    EXPECT_FALSE(d->Schaltregel[2][3][20].Aktiv);
    EXPECT_EQ(Editor.tvAusgaenge->topLevelItem(1)->childCount(), 0);
}

TEST_F(GeraeteEditorFenster, ControlUnitPageWrittenBack)
{
    auto d = Geraet(dtCCU30352);
    // Both blink options are set although they exclude each other. After writing back only the one
    // for the reserve may remain.
    d->CCU_BlinkenBeiReserve = true;
    d->CCU_BlinkenBeiTank0 = true;
    // The unit's own tank content is switched on here, and this is what later clashes with
    // refuelling in group 2.
    d->CCU_TankInhalt = true;
    d->CCU_SensorGruppe[2] = Gruppe(0);
    d->CCU_SensorGruppe[3] = Gruppe(0);
    Editor.ZeigeGeraet(d.get());
    EXPECT_EQ(Editor.Seiten->currentWidget(), Editor.tsCarreraCU);
    // Messages recorded earlier are dropped, so the checks below see only those of this test.
    LoescheAufgezeichneteMeldungen();
    Editor.UebernehmeGeraet();
    EXPECT_TRUE(d->CCU_BlinkenBeiReserve);
    EXPECT_FALSE(d->CCU_BlinkenBeiTank0);
    EXPECT_EQ(d->Eingang[2].Zwischenzeit, 1);
    EXPECT_EQ(d->Eingang[3].Zwischenzeit, 2);
    // Groups 2 and 3 take stations 1 and 2, and the lap line on input 1 gets the next number, 3.
    EXPECT_EQ(d->Eingang[1].Zwischenzeit, 3) << "the lap line closes the last sector";
    EXPECT_TRUE(Meldungstexte().isEmpty());

    // What the unit cannot combine is corrected with a message, and stored corrected.
    TFrameConfigCU30352* g3 = Editor.FrameConfigCUSensorGruppe3;
    Editor.FrameConfigCUSensorGruppe2->rbBoxengasse->setChecked(true);
    Editor.FrameConfigCUSensorGruppe2->cbMitTanken->setChecked(true);
    g3->rbTopSpeed->setChecked(true);
    // A comma is not accepted in the length. The page puts 250 in its place before storing, so the
    // default of 300 for unreadable text is not reached.
    g3->edTopSpeed->setText("12,5");
    Editor.UebernehmeGeraet();
    // Both corrections come in a single message with a line for each group, so the list holds one
    // entry.
    EXPECT_EQ(Meldungstexte(),
              QStringList{"SensorGruppe: 2 TankInhalt von der CU holen zusammen mit Lapwerk "
                          "Tanken ist nicht möglich\nSensorGruppe: 3 Der eingetragene Wert für "
                          "die TopSpeed-Streckenlänge ist nicht zulässig"});
    EXPECT_FALSE(d->CCU_SensorGruppe[2].cbMitTanken);
    // The correction must reach the device and the controls alike. Otherwise the next transfer
    // would bring the refused value back.
    EXPECT_FALSE(Editor.FrameConfigCUSensorGruppe2->cbMitTanken->isChecked());
    EXPECT_EQ(d->CCU_SensorGruppe[3].edTopSpeed, "250");
    EXPECT_EQ(g3->edTopSpeed->text(), "250");
    EXPECT_EQ(d->Eingang[5].StreckeTopSpeed, 250);
    // Neither group takes intermediate times any more, so input 1 must go from 3 back to 0.
    EXPECT_EQ(d->Eingang[1].Zwischenzeit, 0) << "no intermediate station left";

    // The blink options exclude each other on the page too.
    Editor.cbBlinkenBeiTank0->setChecked(true);
    EXPECT_FALSE(Editor.cbBlinkenBeiReserve->isChecked());
}

} // namespace
