/*
 * Serves a script with the live values of the slot its event names and writes a few of them back.
 * LadeEvent sets Slot and Station first, and the getters then work from these two. Slot, driver
 * and car values come through Kopie, which refreshes one buffer owned by the object, while
 * race-wide values, gaps and all writes go straight to the shared records under TfsKernelSperre.
 * Missing records give neutral results instead of errors, so a handler can read before a race is
 * set up. Statistics, version, log and database check are passed on to helper functions.
 */
#include "scripting/UfsLapwerkObjekt.h"

#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/USystemVersion.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCuAnforderungsBlock.h"
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsLapwerkDatenbank.h"

#include <QFileInfo>

// The buffer is allocated once and reused by each read, so a property access costs a copy but no
// allocation of the record itself.
TLapwerk::TLapwerk() : m_Kopie(std::make_unique<tRennDatenKopie>()) {}

// Defined here and not in the header, because unique_ptr needs the complete tRennDatenKopie to
// delete it and the header only forward-declares that type.
TLapwerk::~TLapwerk() = default;

void TLapwerk::LadeEvent(const tScriptEvent& event)
{
    EventByte = event.Event;
    // The mask drops bit 7: a number byte of 130 leaves EventByte at 130 and gives EventID 2.
    EventID = event.Event & 127;
    Slot = event.Slot;
    Station = event.Station;
    Parameter = event.Parameter;
    EventSensorzeit = event.Sensorzeit;
}

// The pointer leads into m_Kopie, which the next call overwrites. Use the result before calling
// another getter, and take values that must match from one copy: two getters in a row may see
// different moments of the race.
const tRennDatenKopie* TLapwerk::Kopie() const
{
    if (!SlotGueltig() || !TimerData || !RealTimeCriticalSection)
        return nullptr;
    KopiereRennDaten(*m_Kopie);
    return m_Kopie.get();
}

// T(...) converts the field to the property's type and returns it by value, so nothing refers to
// the buffer once the next read overwrites it.
template <class T, class F> T TLapwerk::AusSlot(F lesen, T neutral) const
{
    const tRennDatenKopie* k = Kopie();
    return k ? T(lesen(k->Timer.Slot[Slot])) : neutral;
}

// Driver and car come from the same copy and so belong together. Without a copy the result is T():
// an empty text or 0.
template <class T, class F> T TLapwerk::AusFahrer(F lesen) const
{
    const tRennDatenKopie* k = Kopie();
    return k ? T(lesen(k->Fahrer[Slot], k->Fahrzeug[Slot])) : T();
}

template <class F> int TLapwerk::AusAusgabe(F lesen) const
{
    if (!SlotGueltig() || !SingleAusgabe)
        return 0;
    // The lock is held while the lambda runs, so the lambda should do no more than pick one value.
    // The int is returned by value and stays valid after the release.
    TfsKernelSperre sperre;
    return lesen(*SingleAusgabe);
}

int TLapwerk::SlotID() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.SlotID; });
}

int TLapwerk::Runde() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Runde; });
}

// Writes the live record, so the next Runde() already sees the new count in its fresh copy. The
// number is stored unchecked; a negative one makes RestRunde return -1.
void TLapwerk::SetzeRunde(int runde)
{
    if (!SlotGueltig() || !TimerData)
        return;
    TfsKernelSperre sperre;
    TimerData->Slot[Slot].Runde = runde;
}

// Here -1 means that there is no remaining count, also for an invalid slot, where the other number
// getters give 0.
int TLapwerk::RestRunde() const
{
    const tRennDatenKopie* k = Kopie();
    if (!k)
        return -1;
    const qint32 runde = k->Timer.Slot[Slot].Runde;
    // Status, target and lap come from one copy, so they fit together. With ZielRunden 20 and
    // Runde 17 the result is 3; without a target of at least one lap there is nothing to subtract
    // from.
    if (k->Timer.RennStatus == 2 && k->Timer.ZielRunden >= 1 && runde >= 0)
        return k->Timer.ZielRunden - runde;
    return -1;
}

int TLapwerk::Position() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Position; });
}

QString TLapwerk::FahrerName() const
{
    return AusFahrer<QString>(
        [](const tFahrerData& f, const tFahrzeugData&) { return f.FahrerName; });
}

QString TLapwerk::FahrerNameKurz() const
{
    return AusFahrer<QString>(
        [](const tFahrerData& f, const tFahrzeugData&) { return f.FahrerNameKurz; });
}

QString TLapwerk::FahrerNameSprechen() const
{
    return AusFahrer<QString>([](const tFahrerData& f, const tFahrzeugData&) {
        // A driver without a spoken form of the name is announced by the normal name.
        return f.FahrerNameSprechen.isEmpty() ? f.FahrerName : f.FahrerNameSprechen;
    });
}

QString TLapwerk::FahrzeugName() const
{
    return AusFahrer<QString>(
        [](const tFahrerData&, const tFahrzeugData& z) { return z.FahrzeugName; });
}

// Independent of Slot, hence no copy: the text is taken from GlobalData, and the returned QString
// is built before the lock is released.
QString TLapwerk::RennbahnName() const
{
    if (!GlobalData)
        return {};
    TfsKernelSperre sperre;
    return GlobalData->Rennbahn.RennbahnName;
}

int TLapwerk::FahrzeugMassstab() const
{
    return AusFahrer<int>([](const tFahrerData&, const tFahrzeugData& z) { return z.Massstab; });
}

// The scale belongs to the whole track, but it is read through Kopie, so an invalid Slot gives 0
// here too.
int TLapwerk::RennbahnMassstab() const
{
    const tRennDatenKopie* k = Kopie();
    return k ? k->Timer.Relation : 0;
}

double TLapwerk::TopSpeed() const
{
    // Station indexes the array directly, without subtracting 1, so it must be checked before the
    // lambda uses it. The range is 1..4 here but 1..8 for the split and sector times.
    if (Station < 1 || Station > 4)
        return 0.0;
    // A local copy lets the lambda capture the plain number instead of the object.
    const int station = Station;
    return AusSlot<double>([station](const tSlotData& s) { return s.TopSpeed[station].Geschw; });
}

int TLapwerk::SchnellsteRunde() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.SchnellsteRunde; });
}

void TLapwerk::SetzeSchnellsteRunde(int zeit)
{
    if (!SlotGueltig() || !TimerData)
        return;
    TfsKernelSperre sperre;
    TimerData->Slot[Slot].SchnellsteRunde = zeit;
}

int TLapwerk::SchnellsteRundeRd() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.SchnellsteRundeRd; });
}

int TLapwerk::Rundenzeit() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rundenzeit; });
}

int TLapwerk::GesamtZeit() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.GesamtZeit; });
}

int TLapwerk::Slotrekord() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.Slotrekord; });
}

double TLapwerk::DurchGeschw() const
{
    return AusSlot<double>([](const tSlotData& s) { return s.DurchGeschw; });
}

double TLapwerk::TankStand() const
{
    // The record keeps thousandths of a percent: 45500 reads as 45.5.
    return AusSlot<double>([](const tSlotData& s) { return s.TankStand1000 / 1000.0; });
}

int TLapwerk::Zwischenzeit() const
{
    if (Station < 1 || Station > 8)
        return 0;
    const int station = Station;
    return AusSlot<int>([station](const tSlotData& s) { return s.Zwischenzeit[station]; });
}

int TLapwerk::Sektorzeit() const
{
    if (Station < 1 || Station > 8)
        return 0;
    const int station = Station;
    return AusSlot<int>([station](const tSlotData& s) { return s.Sektorzeit[station]; });
}

int TLapwerk::DiffLetzteRunde() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.DiffLetzteRunde; });
}

int TLapwerk::GesamtStrecke() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.GesamtStrecke; });
}

// One clock for the whole race, so Slot is not checked; 0 also stands for a missing output record.
int TLapwerk::Rennzeit() const
{
    if (!SingleAusgabe)
        return 0;
    TfsKernelSperre sperre;
    return SingleAusgabe->Rennzeit;
}

int TLapwerk::RennzeitInvers() const
{
    if (!SingleAusgabe)
        return 0;
    TfsKernelSperre sperre;
    return SingleAusgabe->RennzeitInvers;
}

int TLapwerk::Bahnrekord() const
{
    if (!TimerData)
        return 0;
    TfsKernelSperre sperre;
    return TimerData->Bahnrekord;
}

uint TLapwerk::Sensorzeit() const
{
    // The time stored with the event wins, since the slot's own value may have moved on by the
    // time the handler runs. 0 means the event carried none, and the slot's current value is used.
    if (EventSensorzeit != 0)
        return uint(EventSensorzeit);
    return AusSlot<uint>([](const tSlotData& s) { return uint(s.Sensorzeit); });
}

int TLapwerk::TankStopps() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.TankStopps; });
}

QString TLapwerk::Flagge() const
{
    const QString pfad =
        AusFahrer<QString>([](const tFahrerData& f, const tFahrzeugData&) { return f.Flagge; });
    // Stored paths may still carry Windows separators.
    const QString datei =
        QFileInfo(QString(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    // Cuts a dot and a three-letter extension: "Flaggen\Italien.png" gives "Italien". A file name
    // of four characters or fewer, or no path at all, gives an empty text.
    return datei.size() > 4 ? datei.chopped(4) : QString();
}

bool TLapwerk::TankenAktiviert() const
{
    const tRennDatenKopie* k = Kopie();
    if (!k)
        return false;
    // When the Control Unit keeps the fuel level, it is asked by the driver's FahrerID, not by the
    // slot, and without a CarreraCu object the answer is false. Otherwise the flag in the slot
    // record decides.
    if (GlobalData && GlobalData->Cu30352.CCU_TankInhalt)
        return CarreraCu && CarreraCu->Tankt(k->Fahrer[Slot].FahrerID);
    return k->Timer.Slot[Slot].TankenAktiviert != 0;
}

bool TLapwerk::EsWirdGetankt() const
{
    return AusSlot<bool>([](const tSlotData& s) { return s.EsWirdGetankt != 0; });
}

bool TLapwerk::RennTeilnehmer() const
{
    const tRennDatenKopie* k = Kopie();
    if (!k)
        return false;
    const tFahrerData& f = k->Fahrer[Slot];
    // All three conditions are needed: a driver name, a SlotID other than 0, and a driver not
    // marked as absent. They are tested on one copy, so a change in between cannot mix two states.
    return !f.FahrerName.isEmpty() && k->Timer.Slot[Slot].SlotID != 0 && !f.NichtDabei;
}

int TLapwerk::FahrzeugRekordAbsolut() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.FahrzeugRekordAbsolut; });
}

QString TLapwerk::FahrzeugRekordAbsolutFahrer() const
{
    return AusSlot<QString>(
        [](const tSlotData& s) { return s.Rekorde.FahrzeugRekordAbsolutFahrer; });
}

int TLapwerk::AbstandZeitVordermann() const
{
    // The slot is captured by value; AusAusgabe has checked its range before the lambda indexes
    // the array with it.
    const int s = Slot;
    return AusAusgabe([s](const tSingleAusgabe& a) { return a.AbstandZeitVordermann[s]; });
}

int TLapwerk::AbstandZeitFuehrenden() const
{
    const int s = Slot;
    return AusAusgabe([s](const tSingleAusgabe& a) { return a.AbstandZeitFuehrenden[s]; });
}

int TLapwerk::AbstandRundeVordermann() const
{
    const int s = Slot;
    return AusAusgabe([s](const tSingleAusgabe& a) { return a.AbstandRundeVordermann[s]; });
}

int TLapwerk::AbstandRundeFuehrenden() const
{
    const int s = Slot;
    return AusAusgabe([s](const tSingleAusgabe& a) { return a.AbstandRundeFuehrenden[s]; });
}

int TLapwerk::PersRundenrekord() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.PersRundenrekord; });
}

int TLapwerk::PersRundenrekordFz() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.PersRundenrekordFz; });
}

int TLapwerk::PersSlotrekord() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.PersSlotrekord; });
}

int TLapwerk::PersSlotrekordFz() const
{
    return AusSlot<int>([](const tSlotData& s) { return s.Rekorde.PersSlotrekordFz; });
}

int TLapwerk::WartezeitVorTanken() const
{
    if (!TimerData)
        return 0;
    TfsKernelSperre sperre;
    return TimerData->TankWartezeitVorTanken;
}

int TLapwerk::TankReserve() const
{
    if (!TimerData)
        return 0;
    TfsKernelSperre sperre;
    return TimerData->TankReserve;
}

int TLapwerk::CUStartampelStatus() const
{
    // A single atomic load, so the kernel's lock is not taken.
    return StartampelCUBlock.Startampel.load();
}

QString TLapwerk::LwVersion() const
{
    int build = 0;
    QString text;
    // One call fills both build and text; LwVersion and LwBuild each keep one half.
    HoleProgrammVersion(build, text);
    return text;
}

int TLapwerk::LwBuild() const
{
    int build = 0;
    QString text;
    HoleProgrammVersion(build, text);
    return build;
}

void TLapwerk::WriteLog(const QString& text) const
{
    LogAddOn(text);
}

void TLapwerk::ResetZwischenzeit(bool wert)
{
    // Works as a trigger: assigning false changes nothing, assigning true zeroes all the slot's
    // split times.
    if (!wert || !SlotGueltig() || !TimerData)
        return;
    TfsKernelSperre sperre;
    TimerData->Slot[Slot].Zwischenzeit.Fuelle(0);
}

void TLapwerk::LapwerkTankenSperren(bool wert)
{
    if (!SlotGueltig() || !TimerData)
        return;
    TfsKernelSperre sperre;
    TimerData->Slot[Slot].LapwerkTankenSperren = wert ? 1 : 0;
}

void TLapwerk::SetzeTank100Proz(bool wert)
{
    if (!SlotGueltig() || !TimerData)
        return;
    TfsKernelSperre sperre;
    FahrzeugData[Slot].TankSimuVerbrauch.Tank100Proz = wert;
    tSlotData& s = TimerData->Slot[Slot];
    // TankStand1000 and TankProzent hold the same level in two units, 100000 thousandths being 100
    // percent, so they are changed together under one lock.
    s.TankStand1000 = 100000;
    s.TankProzent = 100;
    // The running fuel simulation carries on from the new level instead of overwriting it.
    s.NeuerTankStandSet = 1;
}

// The driver's name is fetched first, and the kernel's lock is free again before the database is
// queried, so a slow query does not hold up the race. The column name is not copied and must
// outlive the call; the callers pass literals.
int TLapwerk::StatistikZaehler(const char* spalte) const
{
    const QString fahrer =
        AusFahrer<QString>([](const tFahrerData& f, const tFahrzeugData&) { return f.FahrerName; });
    if (!SlotGueltig())
        return 0;
    return StatistikZaehlerVonFahrer(m_Verbindungen, fahrer, QLatin1String(spalte));
}

int TLapwerk::AnzahlSiege() const
{
    return StatistikZaehler("AnzahlSiege");
}

int TLapwerk::AnzahlRennen() const
{
    return StatistikZaehler("AnzahlRennen");
}

int TLapwerk::CheckAnwenderDB() const
{
    return PruefeAnwenderDB();
}
