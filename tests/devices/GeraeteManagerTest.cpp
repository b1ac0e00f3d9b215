// The device manager: boxes kept in front of the other devices, moves, box numbers, the
// plug-and-play take-over and the frame's buttons against the box emulator; the mismatch
// dialog of the race start.
#include "core/ProgrammUmgebung.h"
#include "devices/UDevList.h"
#include "devices/UGeraeteManager.h"
#include "devices/URealTimeHelper.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "devices/ui/FrAddDeviceToLv.h"
#include "devices/ui/FrDeviceEdit.h"
#include "devices/ui/FrGeraeteManager.h"
#include "devices/usb/UUSBZugriff.h"
#include "usb/BoxEmulator.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds small device lists from type codes, runs list functions or the manager frame on them and
// compares the device names in order. The list functions are checked without any USB access; the
// fixture installs the emulator as USB access and binds one list to the frame, so palette, search,
// editor and list can be checked against each other. The race-start test calls the dialog through
// the hook in RealTimeHelper, with an observer queued beforehand because the call returns only
// once the dialog is closed. Fixed answers are set before the call that asks, and recorded
// messages are cleared before they are counted.
QStringList Namen(const TDevList& liste)
{
    QStringList n;
    for (int i = 0; i < liste.Count(); ++i)
        n << liste.Name(i);
    return n;
}

// Adds to whatever the list holds and does not clear it, so the table cases each start with a new
// TDevList.
void Fuelle(TDevList& liste, std::initializer_list<int> typen)
{
    for (int typ : typen)
        liste.AddDevice(typ, -1);
}

TEST(GeraeteManager, BoxesStayInFrontOfTheOtherDevices)
{
    // A new box lands behind the boxes already there and ahead of the first other device:
    // SensorModul, C-CU30352, C-Rz30342 plus AmpelModul puts it at index 1. TNTPlus counts as
    // another device here.
    const struct
    {
        const char* Name;
        std::initializer_list<int> Vorher;
        int Neu;
        QStringList Erwartet;
    } faelle[] = {
        {"box added after the unit", {dtCCU30352}, dtSensorModul, {"SensorModul", "C-CU30352"}},
        {"box passes two devices",
         {dtSensorModul, dtCCU30352, dtCRz30342},
         dtAmpelModul,
         {"SensorModul", "AmpelModul", "C-CU30352", "C-Rz30342"}},
        {"TNTPlus gives way to a box", {dtTNTPlus}, dtSensorModul, {"SensorModul", "TNTPlus"}},
        {"boxes keep their order", {dtAmpelModul}, dtSensorModul, {"AmpelModul", "SensorModul"}},
        {"unit after a box stays", {dtSensorModul}, dtCCU30352, {"SensorModul", "C-CU30352"}},
    };
    for (const auto& f : faelle) {
        TDevList liste;
        Fuelle(liste, f.Vorher);
        UebernehmeGefundeneBoxen(liste, {f.Neu});
        EXPECT_EQ(Namen(liste), f.Erwartet) << f.Name;
    }

    TDevList liste;
    Fuelle(liste, {dtSensorModul, dtAmpelModul, dtCCU30352, dtCRz30342});
    EXPECT_TRUE(DarfTauschen(liste, 0, 1));
    EXPECT_FALSE(DarfTauschen(liste, 1, 2)) << "a box and a Control Unit never swap";
    EXPECT_TRUE(DarfTauschen(liste, 2, 3));
    // Index 4 is one past the last of the four devices, so moving the last one down has to be
    // refused.
    EXPECT_FALSE(DarfTauschen(liste, 3, 4));
}

TEST(GeraeteManager, BoxNumberCountsActiveBoxesOnly)
{
    TDevList liste;
    Fuelle(liste, {dtSensorModul, dtAmpelModul, dtSensorModul, dtCCU30352});
    // With the middle box off, the expected number is one plus the active boxes in front: 1 for
    // index 0, then 2 for both index 1 and index 2. The inactive box still gets a number.
    liste.GetDevice(1)->Aktiv = false;
    EXPECT_EQ(BoxNummer(liste, 0), 1);
    EXPECT_EQ(BoxNummer(liste, 1), 2);
    EXPECT_EQ(BoxNummer(liste, 2), 2) << "the inactive box before it does not count";
    // 0 stands for a device that is not a box.
    EXPECT_EQ(BoxNummer(liste, 3), 0);
}

TEST(GeraeteManager, PlugAndPlayOffersOnlyBoxesBeyondAMatchingList)
{
    // The comparison goes by position. AmpelModul against SensorModul, AmpelModul already differs
    // at index 0, so nothing is offered although an AmpelModul was found. A configured C-CU30352
    // is left out of the comparison, which is why finding just the SensorModul still counts as a
    // match.
    const struct
    {
        const char* Name;
        std::initializer_list<int> Konfiguriert;
        std::initializer_list<int> Gefunden;
        const char* Text;
        std::vector<int> Neu;
    } faelle[] = {
        {"second box",
         {dtSensorModul},
         {dtSensorModul, dtSensorModul},
         "Die zusätzlichen USB-Geräte können übernommen werden",
         {dtSensorModul}},
        {"first found differs",
         {dtAmpelModul},
         {dtSensorModul, dtAmpelModul},
         "Keine USB-Geräte können übernommen werden",
         {}},
        {"fewer found",
         {dtSensorModul, dtAmpelModul},
         {dtSensorModul},
         "Keine USB-Geräte können übernommen werden",
         {}},
        {"the same",
         {dtSensorModul, dtCCU30352},
         {dtSensorModul},
         "Gefundene USB-Geräte stimmen mit der Konfiguration überein",
         {}},
        {"the unit is no box",
         {dtSensorModul, dtCCU30352},
         {dtSensorModul, dtTNT},
         "Die zusätzlichen USB-Geräte können übernommen werden",
         {dtTNT}},
        {"empty track",
         {},
         {dtSensorModul, dtAmpelModul},
         "Alle gefundenen USB-Geräte können übernommen werden",
         {dtSensorModul, dtAmpelModul}},
    };
    for (const auto& f : faelle) {
        TDevList konfiguriert;
        TDevList gefunden;
        Fuelle(konfiguriert, f.Konfiguriert);
        Fuelle(gefunden, f.Gefunden);
        const tPlugPlayVergleich v = VergleicheGefundeneBoxen(konfiguriert, gefunden);
        EXPECT_EQ(v.Text, QString::fromUtf8(f.Text)) << f.Name;
        EXPECT_EQ(v.NeueTypen, f.Neu) << f.Name;
        EXPECT_EQ(v.Uebernehmbar, !f.Neu.empty()) << f.Name;
    }
}

class GeraeteManagerFenster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is taken before the move, since ownership then passes to the USB access;
        // Emu is valid until TearDown releases it.
        auto emulator = std::make_unique<TBoxEmulator>();
        Emu = emulator.get();
        ErzeugeUsbZugriff(std::move(emulator));
        Manager.SetzeListe(&Liste);
    }
    void TearDown() override { FreigebeUsbZugriff(); }

    // Members are destroyed in reverse order: the frame goes before the list it points to, and the
    // environment goes last.
    TProgrammUmgebung Umgebung{false};
    TBoxEmulator* Emu = nullptr;
    TDevList Liste;
    TFrameGeraeteManager Manager;
};

TEST_F(GeraeteManagerFenster, PaletteSearchTakeOverMoveAndDelete)
{
    Fuelle(Liste, {dtCCU30352});
    // The unit was added to the list directly, not through the frame, so the frame has to refill
    // its view first.
    Manager.FuelleKonfigListe();
    Manager.lvPalette->setCurrentRow(1); // "SensorModul"
    Manager.NeuAusPalette();
    EXPECT_EQ(Namen(Liste), (QStringList{"SensorModul", "C-CU30352"}));
    ASSERT_EQ(Manager.lvKonfig->count(), 2);
    EXPECT_EQ(Manager.lvKonfig->item(0)->text(), "SensorModul");

    // The first found box matches the configured SensorModul; the AmpelModul is the surplus one
    // and is later inserted at index 1, before the unit.
    Emu->NeueBox(dtSensorModul);
    Emu->NeueBox(dtAmpelModul);
    Manager.StartErkennung();
    EXPECT_EQ(Manager.lvGefunden->count(), 2);
    EXPECT_EQ(Manager.lblPlugPlay->text(), "Die zusätzlichen USB-Geräte können übernommen werden");
    ASSERT_TRUE(Manager.btnUebernehmen->isEnabled());
    Manager.UebernehmeErkannte();
    EXPECT_EQ(Namen(Liste), (QStringList{"SensorModul", "AmpelModul", "C-CU30352"}));
    EXPECT_FALSE(Manager.btnUebernehmen->isEnabled());
    EXPECT_FALSE(UsbTransport()->IstOffen(0)) << "the search closes the boxes again";

    // The selected box is shown in the editor with its numbers.
    Manager.WaehleGeraet(1);
    // Compares pointers: the editor works on the list's own device, not on a copy.
    EXPECT_EQ(Manager.FrameDeviceEdit->Geraet(), Liste.GetDevice(1));
    EXPECT_EQ(Manager.lblName->text(), "AmpelModul  Box-Nummer: 2");
    EXPECT_EQ(Manager.lblAddOnNr->text(), "AddOn-Nr: 2");

    // "Gerät zeige Dich" goes to the found box at the same place.
    Emu->LoescheProtokoll();
    Manager.ZeigeDich();
    EXPECT_EQ(Emu->Anfragen(1, ';'), 1);
    EXPECT_EQ(Emu->Anfragen(0, ';'), 0);

    // Moves: the box may not pass the unit.
    Manager.NachUnten();
    EXPECT_EQ(Namen(Liste), (QStringList{"SensorModul", "AmpelModul", "C-CU30352"}));
    // The refused move left the selection at index 1, so this one swaps indexes 1 and 0 and the
    // selection follows to 0.
    Manager.NachOben();
    EXPECT_EQ(Namen(Liste), (QStringList{"AmpelModul", "SensorModul", "C-CU30352"}));
    EXPECT_EQ(Manager.AuswahlIndex(), 0);

    // Deleting asks; the device shown in the editor leaves it.
    LoescheAufgezeichneteMeldungen();
    LegeAntwortFest(mrNo);
    Manager.Loeschen();
    EXPECT_EQ(Liste.Count(), 3);
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              "USB-Gerät mit kompletter Ein/Ausbelegung löschen ?");
    Manager.WaehleGeraet(0);
    LegeAntwortFest(mrYes);
    Manager.Loeschen();
    EXPECT_EQ(Namen(Liste), (QStringList{"SensorModul", "C-CU30352"}));
    EXPECT_EQ(Manager.lvKonfig->count(), 2);
    // Two devices remain, yet the editor does not move on to one of them.
    EXPECT_EQ(Manager.FrameDeviceEdit->Geraet(), nullptr);
}

// Closes the modal dialog once it shows, after noting its two lists.
struct tDialogBeobachter
{
    // -1 tells a dialog that was never seen from one with an empty list.
    int Links = -1;
    int Rechts = -1;
    bool LinksInaktivesBild = false;
    QString Titel;

    // The zero timer fires only once an event loop runs, here the dialog's own, and queues itself
    // again until the dialog is the active modal window. The lambda holds this, so the observer
    // must outlive the wait.
    void BeobachteGleich()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<TFormUSBKonfigError*>(QApplication::activeModalWidget());
            if (!dialog) {
                BeobachteGleich();
                return;
            }
            Titel = dialog->windowTitle();
            Links = dialog->FrameAddDeviceToLvspRennbahn->lvDevices->count();
            Rechts = dialog->FrameAddDeviceToLvspUSB->lvDevices->count();
            // One entry whose flag is false is enough to set the result; an entry without the flag
            // would also read as false.
            for (int i = 0; i < Links; ++i)
                LinksInaktivesBild |= !dialog->FrameAddDeviceToLvspRennbahn->lvDevices->item(i)
                                           ->data(Qt::UserRole + 1)
                                           .toBool();
            dialog->btnSave->click();
        });
    }
};

TEST(GeraeteKonfigFehler, RaceStartHookShowsBothLists)
{
    TProgrammUmgebung umgebung(false);
    // The helper must exist before the hook is installed, because the hook is stored in its
    // Dienste.
    ErzeugeRealTimeHelper();
    InstalliereKonfigFehlerDialog();
    ASSERT_TRUE(RealTimeHelper->Dienste.ZeigeKonfigurationsfehler);

    TDevList konfiguriert;
    TDevList gefunden;
    Fuelle(konfiguriert, {dtSensorModul, dtAmpelModul});
    konfiguriert.GetDevice(1)->Aktiv = false;
    Fuelle(gefunden, {dtSensorModul});
    tDialogBeobachter beobachter;
    beobachter.BeobachteGleich();
    // Found devices come first and configured ones second, while the dialog shows the configured
    // ones on the left: 2 left, 1 right.
    RealTimeHelper->Dienste.ZeigeKonfigurationsfehler(gefunden, konfiguriert);
    EXPECT_EQ(beobachter.Titel, "Konfigurationsfehler aufgetreten");
    EXPECT_EQ(beobachter.Links, 2);
    EXPECT_EQ(beobachter.Rechts, 1);
    EXPECT_TRUE(beobachter.LinksInaktivesBild) << "an inactive box is listed as inactive";

    InstalliereKonfigFehlerDialog(false);
    EXPECT_FALSE(RealTimeHelper->Dienste.ZeigeKonfigurationsfehler);
    FreigebeRealTimeHelper();
}

} // namespace
