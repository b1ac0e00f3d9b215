/*
 * Brings the race data to its start state and runs the devices for the length of a race.
 * StarteRealTime works on a private copy of the active devices: it opens them, starts their
 * threads and puts the copy in place of the track's list; BeendeRealTime stops the threads, closes
 * the devices and puts the track's own list back. UebernehmeRennEinstellungen and InitRennDaten
 * set tank values, outputs, lap lists and race targets. PruefeUSBFehler and PruefeCarreraFehler
 * are asked during the race and report lost devices. Writes to TimerData and the exchange of the
 * list happen under RealTimeCriticalSection, which the kernel cycle shares.
 */
#include "devices/URealTimeHelper.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/UDevList.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeUsbSenke.h"
#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "devices/UTankenBelegt.h"
#include "devices/UTanknetzteil.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UCuHintergrund.h"
#include "devices/usb/UUSBFehler.h"
#include "devices/usb/UUSBGeraete.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UUSBSync.h"
#include "devices/usb/UUSBZugriff.h"

#include <algorithm>
#include <exception>
#include <vector>

TRealTimeHelper* RealTimeHelper = nullptr;

namespace {

bool IstSlotNummer(int s)
{
    return s >= 1 && s <= 8;
}

// Shows a failure of the race start and writes it to the system log.
qint32 Fehler(const QString& text, qint32 code)
{
    LogSystem(text);
    ZeigeFehler(text);
    // The code is handed through unchanged, so a caller can report and return in one statement.
    return code;
}

// Unreadable text counts as 0. Without `sekunden` the number is minutes, so "5" gives 300; the
// product is formed in 64 bits and limited to the 32-bit range.
qint32 ZeitInSekunden(const QString& text, bool sekunden)
{
    int wert = 0;
    if (!TextZuInt(text.trimmed(), wert))
        return 0;
    return sekunden ? wert : BegrenzeInt32(qint64(wert) * 60);
}

} // namespace

// Devices are copied through their XML document, so a setting the document does not carry must be
// assigned separately below or it is lost in the race copy. The source list stays unchanged.
void KopiereAktiveGeraete(const TDevList& quelle, TDevList& ziel)
{
    for (int i = 0; i < quelle.Count(); ++i) {
        const TDevice& d = *quelle.GetDevice(i);
        if (!d.Aktiv)
            continue;
        auto kopie = std::make_unique<TDevice>(d.DeviceType);
        // Defaults first, so that whatever the document contains overrides them.
        kopie->SetzeTypVorgaben();
        // A device whose document cannot be written keeps its type's defaults in the copy.
        QString xml, fehler;
        if (d.SchreibeXML(xml, fehler))
            kopie->LeseXML(xml);
        else
            LogSystem(QStringLiteral("Geräteliste: ") + fehler);
        if (kopie->DeviceType == dtCCU30352)
            kopie->SetzeCUTankOptionen();
        // Assigned after LeseXML, so that the source device's present values stand whatever the
        // document held.
        kopie->Name = d.Name;
        kopie->Kennlinie = d.Kennlinie;
        kopie->BlinkAusgaenge = d.BlinkAusgaenge;
        kopie->AusgaengeAddOn = d.AusgaengeAddOn;
        kopie->Boxnummer = d.Boxnummer;
        ziel.Add(quelle.Name(i), std::move(kopie));
    }
}

// ---- kernel environment -------------------------------------------------------------------

void TRealTimeKernelUmgebung::AudioEvent(int event, int slot)
{
    SchalteSymbole(event, slot);
    TKernelUmgebung::AudioEvent(event, slot);
}

void TRealTimeKernelUmgebung::AudioEventSofort(int event, int slot)
{
    SchalteSymbole(event, slot);
    TKernelUmgebung::AudioEventSofort(event, slot);
}

void TRealTimeKernelUmgebung::SchalteSymbole(int event, int slot)
{
    // The symbol number travels in one byte; without the upper bound, event 256 would arrive as 0.
    if (SymboleEinAus && event > 0 && event <= 255)
        SymboleEinAus->SchalteEvent(quint8(event), slot);
}

void TRealTimeKernelUmgebung::TankenAnmelden(int eingang, int fahrerID)
{
    if (TankenBelegtHelper)
        TankenBelegtHelper->Anmelden(eingang, fahrerID);
}

void TRealTimeKernelUmgebung::TankenAbmelden(int fahrerID)
{
    if (TankenBelegtHelper)
        TankenBelegtHelper->Abmelden(fahrerID);
}

bool TRealTimeKernelUmgebung::DarfTanken(int fahrerID)
{
    // Without a helper that tracks occupied refuelling places, refuelling is open to every driver.
    return !TankenBelegtHelper || TankenBelegtHelper->DarfTanken(fahrerID);
}

void TRealTimeKernelUmgebung::TankenLeeren()
{
    if (TankenBelegtHelper)
        TankenBelegtHelper->Leeren();
}

void TRealTimeKernelUmgebung::RundeAbgeschlossen(int slot)
{
    if (RoundDataHelper)
        RoundDataHelper->NeueRunde(slot);
}

// ---- race settings --------------------------------------------------------------------------

TRealTimeHelper::TRealTimeHelper() = default;

TRealTimeHelper::~TRealTimeHelper()
{
    // Threads and boxes still running from a race are ended before the lists they work on are
    // destroyed.
    BeendeRealTime();
}

void TRealTimeHelper::UebernehmeRennEinstellungen()
{
    if (!GlobalData || !TimerData || !RealTimeCriticalSection)
        return;
    tSession& session = GlobalData->Session;
    const bool cuBahn = GlobalData->RunTime.CUBahn;
    // On a Control Unit track the refuelling simulation is forced on in the session itself, and
    // the tank values below come from the unit's settings instead of the race options.
    if (cuBahn)
        session.OptionenRennen.cbTankSimulationEin = true;
    const tTankSimuVerbrauch& tank = cuBahn ? session.ControlCenterCU.TankSimuVerbrauch
                                            : session.OptionenRennen.TankSimuVerbrauch;
    if (SingleAusgabe)
        for (QString& text : SingleAusgabe->ExtraText)
            text.clear();

    // The fields change as one block, so a kernel cycle sees either the old settings or the new
    // ones.
    std::lock_guard sperre(*RealTimeCriticalSection);
    tTimerData& td = *TimerData;
    td.TankenNurBeiReserve = tank.TankenNurBeiReserve ? 1 : 0;
    td.TankInhaltLaufend = tank.TankInhaltLaufend ? 1 : 0;
    td.TankLeerRz = tank.TankLeerRz ? 1 : 0;
    td.TankZeitMax = tank.edTankZeitMax;
    td.TankZeitMax2 = tank.edTankZeitMax2;
    td.TankWartezeitVorTanken = tank.edTankWartezeitVorTanken;
    td.FruehstartKeinAbbruch = session.OptionenRennen.cbFruehStartKeinAbbruch ? 1 : 0;
    // Each slot begins as stopped, which SchalteBahnAbschaltung reads as power off unless power is
    // released by PowerOnSlots or TNTManuell.
    for (tSlotData& s : td.Slot)
        s.Gestoppt = 1;
    if (td.CourseTyp != 0) {
        // One-lane qualifying needs lanes; the session copy into TimerData follows later.
        session.QualiAufEinerSpur = false;
        td.QualiAufEinerSpur = 0;
    }
    if (TDevList* liste = GlobalData->Rennbahn.DevList) {
        for (int i = 0; i < liste->Count(); ++i) {
            TDevice& d = *liste->GetDevice(i);
            for (int bit = 0; bit < 16; ++bit)
                d.SetAusgangAddOn(bit, false);
            // A device receives kernel image OR add-on image, so both must be cleared; a bit left
            // in either would keep its output on.
            for (int bit = 0; bit < 16; ++bit)
                d.SetAusgangKernel(bit, false);
        }
    }
}

// The order matters: outputs off, old laps written and lists emptied, slots reset, and then the
// display order and race targets for the new run. The lock is taken in separate stretches, and the
// first lap writing runs outside it.
void TRealTimeHelper::InitRennDaten()
{
    if (!GlobalData || !TimerData || !RealTimeCriticalSection)
        return;
    VergissGeseheneRunden();
    // -1 stands for no lap seen yet; PositionenGeaendert reports the step from there to a lap
    // number of 0 or more.
    m_GemerkteRunde.Fuelle(-1);
    if (SingleAusgabe) {
        tSingleAusgabe& a = *SingleAusgabe;
        a.AbstandZeitFuehrenden.Fuelle(0);
        a.AbstandRundeFuehrenden.Fuelle(0);
        a.AbstandZeitVordermann.Fuelle(0);
        a.AbstandRundeVordermann.Fuelle(0);
        a.SchnellsteRundeFahrer.clear();
    }
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // Slot 0 addresses the functions that are not per car; those that are follow for each slot
        // below.
        for (quint8 f = 0; f <= 19; ++f)
            SchalteAusgangsFunktion(f, 0, false);
        // Function 26, the power cut per slot, is left out because SchalteBahnAbschaltung sets it
        // from the race state every cycle.
        for (int s = 1, n = AnzahlSlots(); s <= n; ++s)
            for (quint8 f = 19; f <= 35; ++f)
                if (f != afSlotAbschaltung)
                    SchalteAusgangsFunktion(f, s, false);
        // Has to follow the loops above, since they have just switched this function off along
        // with the others.
        if (!GlobalData->Session.OptionenRennen.cbTankSimulationEin)
            SchalteAusgangsFunktion(afTankSimulationAus, 0, true);
    }
    if (RoundDataHelper) {
        // Laps of the session that ends still go under its row before the lists are emptied.
        RoundDataHelper->SchreibeRunden();
        RoundDataHelper->Leeren();
    }
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // The reset and the two marks after it share one hold of the lock, so the kernel cannot
        // count a lap between them.
        InitAlleSlots();
        // A session opened for this start takes the laps from the reset on, not before, and so
        // do the lists: a lap counted between their emptying above and the reset is the run
        // before's.
        if (RoundDataHelper) {
            RoundDataHelper->SessionAnSlotReset();
            RoundDataHelper->ListenAnSlotReset();
        }
    }
    // Shown and remembered order start out equal, so the first PositionenGeaendert reports no
    // change of order by itself.
    for (int i = 1; i <= 8; ++i) {
        Anzeigereihenfolge[i] = qint16(i);
        m_GemerkteReihenfolge[i] = qint16(i);
    }
    if (SingleAusgabe)
        for (QString& text : SingleAusgabe->StrafText)
            text.clear();
    // Called after the lock block has ended; it takes the lock itself for the short time it
    // writes.
    SetzeRennVorgaben();
    if (Dienste.AudioResetFlags)
        Dienste.AudioResetFlags();
}

// Chooses the race targets from three sources in this order: the series data if there are any, a
// simple race with lane change and a set time, and otherwise the session's own values.
void TRealTimeHelper::SetzeRennVorgaben()
{
    if (!GlobalData || !TimerData || !RealTimeCriticalSection)
        return;
    const tSession& session = GlobalData->Session;
    tRennDaten serie;
    // Fetched before the lock is taken, so that the kernel cycle waits just for the assignments.
    const bool mitListe = SerienRennDaten(serie);
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        tTimerData& td = *TimerData;
        if (mitListe) {
            if (!serie.rbRennenTeilStrecke) {
                int runden = 0;
                // Unreadable lap text ends as 0, whatever the conversion left in the variable.
                if (!TextZuInt(serie.ZeitAuswertung.edRennRunden.trimmed(), runden))
                    runden = 0;
                td.ZielRunden = runden;
                td.ZielZeit =
                    ZeitInSekunden(serie.ZeitAuswertung.edRennZeit, serie.ZeitAuswertung.rbZeitSek);
                td.RennEnde = serie.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde ? 2 : 0;
            } else {
                // A race over part distances is run by time alone: no lap target, and RennEnde 3
                // as in the lane change race below.
                td.ZielRunden = 0;
                td.RennEnde = 3;
                td.ZielZeit = ZeitInSekunden(serie.TeilStreckeAuswertung.edRennZeit,
                                             serie.TeilStreckeAuswertung.rbZeitSek);
            }
        } else if (session.cbSpurwechselEinfachesRennen && session.RennZeit > 0) {
            // RennZeit is in minutes and ZielZeit in seconds: 10 becomes 600. The 64-bit product
            // is limited instead of overflowing.
            td.ZielZeit = BegrenzeInt32(qint64(session.RennZeit) * 60);
            td.ZielRunden = 0;
            td.RennEnde = 3;
        } else {
            td.ZielRunden = session.RennRunden;
            td.ZielZeit = BegrenzeInt32(qint64(session.RennZeit) * 60);
            td.RennEnde = session.RennEnde;
        }
    }
    RennModusTexte();
}

void TRealTimeHelper::SetzeSlotReihenfolge(int slotsImBildschirm)
{
    // The plain order 1 to 8 is set first and remains wherever the kernel's order is missing,
    // incomplete or not yet accepted.
    for (int i = 1; i <= 8; ++i)
        Anzeigereihenfolge[i] = qint16(i);
    if (!TimerData || !RealTimeCriticalSection)
        return;
    LkArray<qint16, 1, 8> reihenfolge;
    int anzahlSlots;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // Copied under the lock and examined afterwards, so the test and the take-over below see
        // the same order.
        reihenfolge = TimerData->Reihenfolge;
        anzahlSlots = AnzahlSlots();
    }
    bool alleGesetzt = true;
    for (qint16 s : reihenfolge)
        alleGesetzt = alleGesetzt && IstSlotNummer(s);
    const bool gefuellt = IstSlotNummer(reihenfolge[1]);
    // If the screen shows fewer slots than the race has, a valid first place is enough to take the
    // order over. Otherwise all eight places must hold a slot number from 1 to 8, and a single 0
    // among them keeps the plain order.
    if (slotsImBildschirm < anzahlSlots ? gefuellt : alleGesetzt) {
        for (int i = 1; i <= 8; ++i)
            if (IstSlotNummer(reihenfolge[i]))
                Anzeigereihenfolge[i] = reihenfolge[i];
    }
}

// Compares and remembers in one pass, so a change is reported by one call and no longer by the
// next. It also writes the shown places back into the slots.
bool TRealTimeHelper::PositionenGeaendert()
{
    if (!TimerData || !RealTimeCriticalSection)
        return false;
    std::lock_guard sperre(*RealTimeCriticalSection);
    tTimerData& td = *TimerData;
    const int n = AnzahlSlots();
    bool geaendert = false;
    for (int i = 1; i <= n; ++i) {
        if (Anzeigereihenfolge[i] != m_GemerkteReihenfolge[i])
            geaendert = true;
        m_GemerkteReihenfolge[i] = Anzeigereihenfolge[i];
        const int s = Anzeigereihenfolge[i];
        // With a shown order of 3, 1, 2, slot 3 gets Position 1, slot 1 gets 2 and slot 2 gets 3.
        if (IstSlotNummer(s))
            td.Slot[s].Position = i;
    }
    for (int s = 1; s <= n; ++s) {
        const qint32 runde = td.Slot[s].Runde;
        // Further laps do not count as a change here; just the first lap number after the reset
        // does, even when the order stays the same.
        if (m_GemerkteRunde[s] == -1 && runde >= 0)
            geaendert = true;
        m_GemerkteRunde[s] = runde;
    }
    return geaendert;
}

// ---- devices --------------------------------------------------------------------------------

qint32 TRealTimeHelper::StarteRealTime()
{
    // A run still active is ended first, which also gives the track its own list back before that
    // list is copied.
    BeendeRealTime();
    USBAktiv = 0;
    if (!GlobalData || !TimerData || !RealTimeCriticalSection)
        return Fehler(QStringLiteral("Die Renndaten sind nicht angelegt."), USB_ERROR_ALLGEMEIN);

    try {
        m_Vorbereitet = std::make_unique<TDevList>();
        if (const TDevList* bahn = GlobalData->Rennbahn.DevList)
            KopiereAktiveGeraete(*bahn, *m_Vorbereitet);
        TDevList& liste = *m_Vorbereitet;
        // The kernel walks these tables in its cycle, so they are built before the copy becomes
        // the track's list.
        liste.BaueSchaltTabellen();

        bool boxen = false;
        if (MitGeraeten) {
            const qint32 ergebnis = StarteMitGeraeten(liste);
            if (ergebnis != 0) {
                // The copy has not been installed yet, so dropping it leaves the track's list
                // untouched.
                m_Vorbereitet.reset();
                return ergebnis;
            }
            for (int i = 0; i < liste.Count(); ++i)
                boxen = boxen || liste.GetDevice(i)->UeberUSB;
        } else {
            // Key simulation: no device is opened; the Control Unit options the start lights
            // and the refuelling read come from the unit's device.
            for (int i = 0; i < liste.Count(); ++i) {
                const TDevice& d = *liste.GetDevice(i);
                if (d.DeviceType != dtCCU30352)
                    continue;
                GlobalData->Cu30352.CCU_TankInhalt = 0;
                GlobalData->Cu30352.CCU_Startampel = d.CCU_Startampel ? 1 : 0;
            }
        }

        // Every check has passed: threads from here on.
        if (HatTNT(liste) && (Dienste.TNTStarte || MitGeraeten)) {
            // Without devices, a missing TNT service is passed over by the condition above; with
            // devices it ends the start here.
            if (!Dienste.TNTStarte || !Dienste.TNTStarte(liste)) {
                if (!Dienste.TNTStarte)
                    LogSystem(QStringLiteral("Der Thread für die Tanknetzteile ist in dieser "
                                             "Programmversion nicht vorhanden."));
                SchliesseBoxen(liste);
                m_Vorbereitet.reset();
                return Fehler(QStringLiteral("USB: Thread für TNT konnte nicht gestartet werden"),
                              RT_ERROR_TNTTHREAD);
            }
            m_TNTLaeuft = true;
        }

        // Moving the owner does not move the list itself, so `liste` and the device pointers noted
        // while opening stay valid.
        InstalliereRennListe();
        if (MitGeraeten && boxen) {
            tUSBReadZyklusOptionen o;
            o.Senke = &KernelUsbSenke();
            o.TankSperre = Dienste.TankSperre;
            o.ZeitnahmeTyp = GlobalData->RunTime.ZeitQuelle;
            o.SyncWartezeiten = USB_LeseSyncWartezeiten();
            const qint32 ergebnis = USB_StarteReadZyklusThread(*m_RennListe, o);
            if (ergebnis != 0) {
                // The copy is already the track's list at this point, so the full shutdown is
                // needed to put the old one back.
                BeendeRealTime();
                return Fehler(QStringLiteral("USB: Thread für das Lesen der USB-Geräte konnte "
                                             "nicht gestartet werden"),
                              ergebnis);
            }
            // Set after the reading thread has started; StarteUSBSync and the report of silent
            // boxes depend on it.
            USBAktiv = 1;
        }
        if (MitGeraeten)
            StarteNichtUSBThread();
        return 0;
    } catch (const std::exception& e) {
        BeendeRealTime();
        return Fehler(QStringLiteral("Fehler beim Start der Geräte: %1")
                          .arg(QString::fromLocal8Bit(e.what())),
                      USB_ERROR_ALLGEMEIN);
    }
}

// Opens the devices that are not on USB first and the boxes last, and returns 0 or the error code
// after showing the message. The threads that read these devices are started later by
// StarteRealTime.
qint32 TRealTimeHelper::StarteMitGeraeten(TDevList& liste)
{
    std::vector<TDevice*> nichtUsb;
    bool boxen = false;
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice* d = liste.GetDevice(i);
        if (d->UeberUSB)
            boxen = true;
        else
            nichtUsb.push_back(d);
    }
    // Counted before anything is opened.
    if (static_cast<int>(nichtUsb.size()) > RT_MAX_NICHT_USB_GERAETE)
        return Fehler(QStringLiteral("Anzahl maximaler Nicht USB-Geräte wurde überschritten."),
                      USB_ERROR_ALLGEMEIN);
    if (!nichtUsb.empty() && CarreraCu)
        CarreraCu->ResetAnforderungen();
    if (!nichtUsb.empty()) {
        if (!CarreraCu || !CarreraRz)
            return Fehler(QStringLiteral("Der Treiber der Carrera CU ist nicht angelegt."),
                          USB_ERROR_ALLGEMEIN);
        // The Control Unit first: it keeps the Control Unit's link and port, and a lap
        // counter's scan beside it then passes over that port, which is held exclusively.
        std::stable_partition(nichtUsb.begin(), nichtUsb.end(),
                              [](const TDevice* d) { return d->DeviceType == dtCCU30352; });
        // The partition moved a Control Unit to the front if there is one, so looking at the first
        // device is enough.
        const bool mitCu = nichtUsb.front()->DeviceType == dtCCU30352;
        CarreraRz->SetzeEigenenLinkNutzen(mitCu);
        m_CuVersion.clear();
        QString fehler;
        bool abgebrochen = false;
        auto abbrechen = [&abgebrochen] {
            abgebrochen = true;
            // Both links are told to stop, since the search may be running on either of them at
            // that moment.
            CarreraCu->Link().Abbrechen();
            CarreraRz->EigenerLink().Abbrechen();
        };
        (void)CarreraRz->EigenerLink(); // made here, on the window thread
        // An abort left from an earlier search would end this one at once. The same reset after
        // the search keeps this abort from reaching later work on the links.
        CarreraCu->Link().AbbruchZuruecksetzen();
        CarreraRz->EigenerLink().AbbruchZuruecksetzen();
        // A serial scan costs up to a second per silent port and a Bluetooth LE search up to
        // 20 s: the window's events run on meanwhile.
        CU_ArbeiteImHintergrund(
            [&] {
                // The first device that fails ends the loop, and its text in `fehler` is the one
                // shown.
                for (TDevice* d : nichtUsb)
                    if (!OeffneNichtUSBGeraet(*d, mitCu, fehler))
                        return;
            },
            [&](const std::function<bool()>& laeuft) {
                if (Dienste.VerbindeWarten)
                    Dienste.VerbindeWarten(laeuft, abbrechen);
            });
        CarreraCu->Link().AbbruchZuruecksetzen();
        CarreraRz->EigenerLink().AbbruchZuruecksetzen();
        // Asked before `fehler`, because an aborted search can also leave a text saying the device
        // was not found.
        if (abgebrochen)
            return Fehler(QStringLiteral("Die Suche nach den Carrera-Geräten wurde abgebrochen."),
                          USB_ERROR_ALLGEMEIN);
        if (!fehler.isEmpty())
            return Fehler(fehler, USB_ERROR_ALLGEMEIN);
        // m_CuGeraet is set when the unit was opened, so m_CuVersion holds an answer from this
        // start.
        if (m_CuGeraet)
            CarreraCu->MerkeVersion(m_CuVersion);
    }
    if (!nichtUsb.empty())
        CUErsterRennstart = false;
    if (!boxen)
        return 0;
    return StarteBoxen(liste);
}

// Opens one device and notes it in m_CuGeraet or m_RzGeraet, which decide later which threads run.
// On failure it fills `fehler` and returns false without showing anything, because it runs in the
// background work and the caller does the reporting.
bool TRealTimeHelper::OeffneNichtUSBGeraet(TDevice& device, bool mitCu, QString& fehler)
{
    const QString port = device.ComPort.trimmed();
    // An empty port setting counts as "Suchen", in any mixture of upper and lower case.
    const bool suchen =
        port.isEmpty() || port.compare(QStringLiteral("Suchen"), Qt::CaseInsensitive) == 0;
    // A lap counter or rail beside a Control Unit answers on a link of its own.
    const bool eigenerLink = mitCu && device.DeviceType != dtCCU30352;
    TControlUnit& link = eigenerLink ? CarreraRz->EigenerLink() : CarreraCu->Link();
    // The reconnect option of the device's port is taken over by its link.
    link.Seriell().SetzeAutoNeuVerbinden(device.ReconnectCOMPort);
    // The lap counter and the rail answer the unit's probe on a serial port: a configured
    // port is tried alone, "Suchen" starts at "CuComPort" and scans the others (on a link of
    // their own: scans all ports but the Control Unit's, which is held).
    auto oeffneSeriell = [&] {
        if (!suchen)
            return link.OeffneSeriell(port, false);
        return link.OeffneSeriell(eigenerLink ? QString() : CU_LeseCuComPort(), true);
    };
    QString version;
    switch (device.DeviceType) {
    case dtCRz30342:
        if (!oeffneSeriell()) {
            fehler = QStringLiteral("Der C-Rundenzähler 30342 wurde auf keiner "
                                    "COM-Schnittstelle gefunden.");
            return false;
        }
        link.GetVersion(version);
        // An answer on the port is not enough: another device may reply there, so the version must
        // begin with 3.
        if (!version.startsWith(QLatin1Char('3'))) {
            fehler = QStringLiteral("Versionsnummer vom C-Rundenzähler 30342 ist falsch. "
                                    "Gefundene Version: ") +
                     version;
            return false;
        }
        // The first lap counter or rail is kept; a further one is opened and checked but does not
        // replace it.
        if (!m_RzGeraet)
            m_RzGeraet = &device;
        return true;
    case dtCCU30352:
        if (!CarreraCu->OpenCU(&device)) {
            // The text follows the device's own port setting: "Suchen" looked everywhere.
            fehler = suchen ? QStringLiteral("Die Carrera CU 30352 wurde auf COM und "
                                             "BT-AppConnect nicht gefunden.")
                            : QStringLiteral("Die Carrera CU 30352 wurde nicht gefunden.");
            return false;
        }
        link.GetVersion(m_CuVersion);
        m_CuGeraet = &device;
        return true;
    case dtFunkAnalog:
        if (!oeffneSeriell()) {
            fehler = suchen ? QStringLiteral("Die FunkAnalog-Schiene wurde auf keiner "
                                             "COM-Schnittstelle gefunden.")
                            : QStringLiteral("Die FunkAnalog-Schiene wurde auf %1 nicht "
                                             "gefunden.")
                                  .arg(port);
            return false;
        }
        link.GetVersion(version);
        if (!m_RzGeraet)
            m_RzGeraet = &device;
        return true;
    default:
        // Reached by a device that is not on USB and is none of the three types above.
        fehler = QStringLiteral("Unbekanntes Gerät \"%1\" in der Geräteliste.").arg(device.Name);
        return false;
    }
}

void TRealTimeHelper::StarteNichtUSBThread()
{
    // The pointer is set once the unit has been opened, so the thread does not start without a
    // link.
    if (m_CuGeraet && CarreraCu)
        CarreraCu->StartThread();
    // A lap counter runs its own thread, beside a Control Unit too; a rail only without one.
    if (m_RzGeraet && CarreraRz && (!m_CuGeraet || m_RzGeraet->DeviceType == dtCRz30342))
        CarreraRz->Starte(*m_RzGeraet);
}

// Threads end before their links are closed, so none of them reads from a closed port. A call with
// nothing open does no harm to the next start.
void TRealTimeHelper::BeendeNichtUSBGeraete()
{
    if (CarreraRz)
        CarreraRz->Beende();
    if (CarreraCu) {
        CarreraCu->BeendeThread();
        // The shared link is closed when this run noted a device; otherwise it is left as it is.
        if (m_CuGeraet || m_RzGeraet)
            CarreraCu->SchliesseLink();
    }
    if (CarreraRz) {
        CarreraRz->SchliesseEigenenLink();
        CarreraRz->SetzeEigenenLinkNutzen(false);
    }
    // These point into the race copy and must be gone before BeendeRealTime frees it.
    m_CuGeraet = nullptr;
    m_RzGeraet = nullptr;
}

qint32 TRealTimeHelper::StarteBoxen(TDevList& liste)
{
    TDevList gefunden;
    qint32 ergebnis = USB_OpenAllBoxes(gefunden, true);
    // Set before the result is looked at, because a failed opening may have opened some boxes
    // already and SchliesseBoxen does nothing without this flag.
    m_BoxenOffen = true;
    if (ergebnis != 0) {
        SchliesseBoxen(liste);
        return Fehler(QStringLiteral("USB_OpenAllBoxes war nicht erfolgreich\n%1")
                          .arg(USB_FehlerText(ergebnis)),
                      ergebnis);
    }

    // Configured and found boxes are compared position by position.
    std::vector<TDevice*> konfiguriert;
    for (int i = 0; i < liste.Count(); ++i)
        if (liste.GetDevice(i)->UeberUSB)
            konfiguriert.push_back(liste.GetDevice(i));
    // Count, types and order must all agree: types 7, 1 in the list against 1, 7 found do not fit.
    // The later assignment by position relies on this.
    bool passt = static_cast<int>(konfiguriert.size()) == gefunden.Count();
    for (int i = 0; passt && i < gefunden.Count(); ++i)
        passt = konfiguriert[static_cast<std::size_t>(i)]->DeviceType ==
                gefunden.GetDevice(i)->DeviceType;
    if (!passt) {
        // The boxes are released before the message and the dialog, so they are not held while the
        // user reads.
        SchliesseBoxen(liste);
        Fehler(QStringLiteral("USB: Konfiguratiensfehler aufgetreten"), USB_ERROR_KONFIG);
        if (Dienste.ZeigeKonfigurationsfehler) {
            const TDevList* bahn = GlobalData->Rennbahn.DevList;
            Dienste.ZeigeKonfigurationsfehler(gefunden, bahn ? *bahn : liste);
        }
        return USB_ERROR_KONFIG;
    }

    const bool codiert = TimerData->CourseTyp == 1;
    for (std::size_t i = 0; i < konfiguriert.size(); ++i) {
        TDevice& d = *konfiguriert[i];
        const TDevice& box = *gefunden.GetDevice(static_cast<int>(i));
        // Instance and box number are taken over into the race copy, since `gefunden` exists just
        // for the length of this function.
        d.USBInstanz = box.USBInstanz;
        d.Boxnummer = box.Boxnummer;
        if (d.AnzahlEingaenge <= 0)
            continue;
        if (USB_MeldeSensoren(d) != 0) {
            SchliesseBoxen(liste);
            return Fehler(QStringLiteral("USB: Digitale Sensoren konnten nicht angemeldet "
                                         "werden !"),
                          RT_ERROR_SENSOREN);
        }
        // A failed coding is logged and the start goes on, unlike a failed sensor registration,
        // which ends it.
        if (codiert) {
            const qint32 c = USB_SetzeCodierung(d);
            if (c != 0)
                LogSystem(QStringLiteral("USB: Codierung von %1 nicht gesetzt: %2")
                              .arg(d.Name, USB_FehlerText(c)));
        }
    }

    int position = 0;
    // `position` receives the place of the failing box; if it stays 0, the message names none.
    ergebnis = USB_SyncBoxen(liste, position, USB_LeseSyncWartezeiten());
    if (ergebnis != 0) {
        SchliesseBoxen(liste);
        if (ergebnis == USB_ERROR_SYNC)
            return Fehler(position > 0 ? QStringLiteral("USB: Synchronisation der USB-Geräte "
                                                        "fehlgeschlagen. Boxnummer: %1")
                                             .arg(position)
                                       : QStringLiteral("USB: Synchronisation der USB-Geräte "
                                                        "fehlgeschlagen. !"),
                          ergebnis);
        return Fehler(QStringLiteral("USB: USB-Error beim Synchronisieren der USB-Geräte "
                                     "aufgetreten !"),
                      ergebnis);
    }
    return 0;
}

void TRealTimeHelper::SchliesseBoxen(TDevList& liste)
{
    // The flag makes repeated calls harmless: the failure paths and BeendeRealTime may both come
    // here.
    if (!m_BoxenOffen)
        return;
    USB_SchliesseGeraete(liste);
    USB_SchliesseAlle();
    m_BoxenOffen = false;
}

// The exchange happens under the lock, so a kernel cycle works with one list from start to end.
// m_BahnListe only remembers the track's list, while m_RennListe owns the copy.
void TRealTimeHelper::InstalliereRennListe()
{
    std::lock_guard sperre(*RealTimeCriticalSection);
    m_BahnListe = GlobalData->Rennbahn.DevList;
    m_RennListe = std::move(m_Vorbereitet);
    GlobalData->Rennbahn.DevList = m_RennListe.get();
}

void TRealTimeHelper::StoppeTNT()
{
    if (!m_TNTLaeuft)
        return;
    // Cleared before the service is called, so a second call, or one after an exception from the
    // service, does not end the thread twice.
    m_TNTLaeuft = false;
    // If the start fails before the installation, the list is still in m_Vorbereitet.
    TDevList* liste = m_RennListe ? m_RennListe.get() : m_Vorbereitet.get();
    if (Dienste.TNTBeende && liste)
        Dienste.TNTBeende(*liste);
}

// Safe to call in any state, including before a first start, since each step checks what is there.
// The order is fixed: threads first, then boxes, then the exchange and freeing of the lists.
void TRealTimeHelper::BeendeRealTime()
{
    try {
        // The reader threads go before the list their devices live in.
        BeendeNichtUSBGeraete();
        StoppeTNT();
        // The thread is asked as well, because USBAktiv is set a moment after it has started.
        if (USBAktiv || USB_ReadZyklusThreadLaeuft())
            USB_BeendeReadZyklusThread();
        if (m_RennListe)
            SchliesseBoxen(*m_RennListe);
        else if (m_Vorbereitet)
            SchliesseBoxen(*m_Vorbereitet);
    } catch (const std::exception& e) {
        LogSystem(QStringLiteral("BeendeRealTime: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // From here on the steps run even if closing threw, so the next start does not meet old flags.
    USBAktiv = 0;
    m_BoxenOffen = false;
    m_Vorbereitet.reset();
    if (!m_RennListe)
        return;

    // The lock stays empty if the critical section does not exist; otherwise it is held to the
    // end, over the exchange and the freeing.
    std::unique_lock<std::recursive_mutex> sperre;
    if (RealTimeCriticalSection)
        sperre = std::unique_lock(*RealTimeCriticalSection);
    // The copy is freed just when the track still points to it, and the track gets its own list
    // back before that.
    if (GlobalData && GlobalData->Rennbahn.DevList == m_RennListe.get()) {
        GlobalData->Rennbahn.DevList = m_BahnListe;
        m_RennListe.reset();
    } else {
        // The track's list was replaced during the race, and whoever replaced it freed what
        // it found there (this copy). Neither list is freed here: a leak is better than a
        // second free.
        LogSystem(QStringLiteral("BeendeRealTime: die Geräteliste der Rennbahn wurde während "
                                 "des Rennens ersetzt"));
        (void)m_RennListe.release();
    }
    m_BahnListe = nullptr;
}

qint32 TRealTimeHelper::StarteUSBSync()
{
    // Without running boxes there is nothing to synchronise, and 0 counts as success.
    if (!MitGeraeten || !USBAktiv)
        return 0;
    return USB_SyncAnfordern();
}

bool TRealTimeHelper::USBAusgefallen() const
{
    if (!MitGeraeten || !TimerData || !RealTimeCriticalSection)
        return false;
    std::lock_guard sperre(*RealTimeCriticalSection);
    return TimerData->USBFehlerStatus == USB_ERROR_ALLGEMEIN;
}

void TRealTimeHelper::MeldeStummeBox()
{
    // -1 means no silent box. The number is a position in the race list.
    const int stumm = USBAktiv && m_RennListe ? USB_BoxOhneAntwortSeit(StummeBoxMeldenMs) : -1;
    if (stumm == m_StummeBox)
        return;
    // A box is reported once, not at each call. When it answers again the value returns to -1, so
    // a later silence is reported anew.
    m_StummeBox = stumm;
    const TDevice* d = stumm >= 0 ? m_RennListe->GetDevice(stumm) : nullptr;
    if (!d)
        return;
    const QString text = QStringLiteral("USB-Box %1%2 antwortet nicht").arg(d->Name).arg(stumm);
    LogSystem(text);
    ZeigeStatusText(text, 20);
}

bool TRealTimeHelper::PruefeUSBFehler()
{
    // Runs before the failure test, so a silent box is named even while the connection does not
    // yet count as failed.
    MeldeStummeBox();
    if (!USBAusgefallen())
        return false;
    // With several boxes the race director must know which one failed.
    const QString boxen = USB_FehlerBoxen();
    ZeigeFehler(QStringLiteral("Mehrere USB-Fehler in der Sensor-Modul/LeistungsModul sind "
                               "aufgetreten !\n") +
                (boxen.isEmpty() ? QString() : QStringLiteral("Ausgefallen: %1\n").arg(boxen)) +
                QStringLiteral("Bitte Logfiles prüfen (LogSystem.txt) !\n"
                               "Rennbildschirm wird nun beendet."));
    return true;
}

bool TRealTimeHelper::CarreraAusgefallen() const
{
    if (!MitGeraeten)
        return false;
    // Just the devices opened for this race are asked; a driver without a noted device does not
    // count as failed.
    return (m_CuGeraet && CarreraCu && CarreraCu->Ausgefallen()) ||
           (m_RzGeraet && CarreraRz && CarreraRz->Ausgefallen());
}

bool TRealTimeHelper::PruefeCarreraFehler()
{
    if (!CarreraAusgefallen())
        return false;
    // If both devices have failed, the message names the Control Unit.
    const bool cu = m_CuGeraet && CarreraCu && CarreraCu->Ausgefallen();
    const QString geraet = cu ? QStringLiteral("Carrera CU 30352")
                           : m_RzGeraet->DeviceType == dtFunkAnalog
                               ? QStringLiteral("FunkAnalog-Schiene")
                               : QStringLiteral("C-Rundenzähler 30342");
    ZeigeFehler(QStringLiteral("Die Verbindung zum Gerät %1 ist abgebrochen und kam nicht "
                               "wieder.\nBitte Logfiles prüfen (LogSystem.txt) !\n"
                               "Rennbildschirm wird nun beendet.")
                    .arg(geraet));
    return true;
}

void ErzeugeRealTimeHelper()
{
    // A helper from before is ended and freed first, so two never hold the devices at once.
    FreigebeRealTimeHelper();
    RealTimeHelper = new TRealTimeHelper;
    // AusgabeHelper is a second pointer to the same object and owns nothing.
    AusgabeHelper = RealTimeHelper;
}

void FreigebeRealTimeHelper()
{
    // Cleared before the delete, so that output does not reach an object being destroyed. The
    // destructor still ends a running race through BeendeRealTime.
    AusgabeHelper = nullptr;
    delete RealTimeHelper;
    RealTimeHelper = nullptr;
}
