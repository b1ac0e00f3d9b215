// Qualifying entries and runs of a heat.
#include "series/UPunkteList.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Qualifying order: time ascending, no time (0) last.
bool QualiVor(const TFahrerObj& a, const TFahrerObj& b)
{
    // As unsigned numbers, 0 becomes 4294967295, so a driver with 61000 sorts before one without a
    // time. Two entries without a time compare as equal, which keeps the order strict, as a sort
    // needs.
    const quint32 za = a.QualiZeit == 0 ? 0xFFFFFFFFu : quint32(a.QualiZeit);
    const quint32 zb = b.QualiZeit == 0 ? 0xFFFFFFFFu : quint32(b.QualiZeit);
    return za < zb;
}

// Walks the list from the front and returns the first match, or nullptr. The pointer refers to the
// list's own object, so changes made through it change the entry itself.
TFahrerObj* ErsterMitNamen(const TSerienListe<TFahrerObj>& liste, const QString& fahrer)
{
    for (const auto& e : liste)
        if (e.Objekt->FahrerName == fahrer)
            return e.Objekt.get();
    return nullptr;
}

} // namespace

// Gives nullptr in two different ways: an empty driver or a time of -1 is passed over with fehler
// left empty, while a bad lane or an exception also sets a text. A caller that must tell them
// apart has to look at fehler, as LeseXML does.
TFahrerObj* TRennList::AddUpdateQuali(const QString& fahrer, const QString& fahrzeug, qint32 zeit,
                                      qint32 tank, qint32 spur, QString* fehler)
{
    if (fehler)
        fehler->clear();
    if (IstLeererFahrer(fahrer) || zeit == -1)
        return nullptr;
    if (spur < 0 || spur > 8) {
        if (fehler)
            *fehler = QStringLiteral("Spur %1 gibt es nicht (0 bis 8).").arg(spur);
        return nullptr;
    }
    try {
        TFahrerObj* e = QualiErgebnisse.Finde(fahrer);
        if (!e) {
            // A new entry takes all values as passed, including a negative tank. Its time is not
            // summed from the runs here; summing happens only when an existing entry is updated.
            e = QualiErgebnisse.Add(fahrer);
            e->FahrerName = fahrer;
            e->FahrzeugName = fahrzeug;
            e->QualiZeit = zeit;
            e->TankStand = tank;
            e->Spur = spur;
            SetzeQualiLaufZeit(fahrer, spur, zeit);
            return e;
        }
        // Lane 0 resets the driver: the entry's time and all runs go to 0 and the runs count as
        // not driven, whatever zeit says.
        if (spur == 0) {
            SetzeQualiLaufZeit(fahrer, 0, 0);
            e->QualiZeit = 0;
            e->Spur = 0;
        } else {
            // The run must be written before the sum is taken, because the sum reads it back. With
            // runs of 5000 and 6000 on lanes 1 and 2, an update of lane 2 to 5500 makes the entry
            // 10500. Without a run list the entry keeps zeit itself.
            SetzeQualiLaufZeit(fahrer, spur, zeit);
            e->QualiZeit = zeit;
            qint32 summe = 0;
            if (SummeQualiLaufZeiten(fahrer, summe))
                e->QualiZeit = summe;
        }
        // A negative tank means no new value; the stored one stays.
        if (tank >= 0)
            e->TankStand = tank;
        // A positive time brings its vehicle along unless the name is empty, a time of 0 clears
        // the vehicle below, and a negative time leaves it as it is.
        if (zeit > 0 && !fahrzeug.isEmpty())
            e->FahrzeugName = fahrzeug;
        if (zeit == 0)
            e->FahrzeugName.clear();
        return e;
    } catch (const std::exception&) {
        if (fehler)
            *fehler =
                QStringLiteral("Unerwarteter Exception in: TRennList.AddUpdateQuali aufgetreten.");
        return nullptr;
    }
}

bool TRennList::GetQualiErgebnis(int index, QString& fahrer, QString& fahrzeug, qint32& zeit,
                                 qint32& tank, qint32& spur) const
{
    // An index without an entry returns false before any output is written, so the caller's
    // variables keep their old values.
    const TFahrerObj* e = QualiErgebnisse.At(index);
    if (!e)
        return false;
    fahrer = e->FahrerName;
    fahrzeug = e->FahrzeugName;
    zeit = e->QualiZeit;
    tank = e->TankStand;
    spur = e->Spur;
    return true;
}

bool TRennList::GetQualiErgebnisSortiert(int index, QString& fahrer, QString& fahrzeug,
                                         qint32& zeit, qint32& tank, qint32& spur)
{
    // Sorting happens only at index 0, so a caller must start there and count upwards; later
    // indexes read the order made by that first call.
    if (index == 0)
        SortiereQuali();
    return GetQualiErgebnis(index, fahrer, fahrzeug, zeit, tank, spur);
}

bool TRennList::GetQualiPlatz(int index, TFahrerObj*& eintrag)
{
    if (index == 0)
        SortiereQuali();
    return GetQualiEintrag(index, eintrag);
}

bool TRennList::GetQualiEintrag(int index, TFahrerObj*& eintrag) const
{
    eintrag = QualiErgebnisse.At(index);
    return eintrag != nullptr;
}

bool TRennList::QualiZeitVonFahrer(const QString& fahrer, qint32& zeit, qint32& tank) const
{
    const TFahrerObj* e = ErsterMitNamen(QualiErgebnisse, fahrer);
    if (!e)
        return false;
    zeit = e->QualiZeit;
    // Without a time the stored tank level is not handed out; the caller gets 100000 instead.
    tank = e->QualiZeit == 0 ? 100000 : e->TankStand;
    return true;
}

bool TRennList::HatQualiZeiten() const
{
    return std::any_of(QualiErgebnisse.begin(), QualiErgebnisse.end(),
                       [](const auto& e) { return e.Objekt->QualiZeit > 0; });
}

bool TRennList::IstQualiKomplett() const
{
    // With one time per driver, every entry must have a time other than 0. An empty list counts as
    // complete here, whereas an empty run list below does not.
    if (!QualiEinstellungen.QualiAufAllenSpuren)
        return std::none_of(QualiErgebnisse.begin(), QualiErgebnisse.end(),
                            [](const auto& e) { return e.Objekt->QualiZeit == 0; });
    if (QualiLaeufe.IstLeer())
        return false;
    const qint32 hoechste = HoechsteQualiLaufNummer();
    for (qint32 lauf = 1; lauf <= hoechste; ++lauf) {
        TRennSet* l = nullptr;
        // Only the run on the first active lane is asked whether a run number was driven. A number
        // without a run there is passed over: with runs 1 and 3 driven and no run 2, the result is
        // true.
        if (FindeQualiLauf(lauf, AktiveSlots[1], l) && !l->Gefahren)
            return false;
    }
    return true;
}

void TRennList::SortiereQuali()
{
    QualiErgebnisse.Sortiere(QualiVor);
}

// Finds the place a driver would have with zeit by putting that time into the entry, sorting and
// then restoring the old time. Against 5000 and 6000, a trial time of 5500 gives place 2; an
// unknown driver gives 0.
int TRennList::QualiPlatzBeiZeit(const QString& fahrer, qint32 zeit)
{
    // Held for the whole trial, so code taking the same lock doesn't see the borrowed time.
    TSerieSperre sperre(SerieLock());
    TFahrerObj* e = ErsterMitNamen(QualiErgebnisse, fahrer);
    if (!e)
        return 0;
    const qint32 eigene = e->QualiZeit;
    e->QualiZeit = zeit;
    SortiereQuali();
    int platz = 0;
    for (int i = 0; i < QualiErgebnisse.Count(); ++i)
        if (QualiErgebnisse.At(i) == e) {
            platz = i + 1;
            break;
        }
    // Only the time goes back; the list stays in the order of the trial until the next sort.
    e->QualiZeit = eigene;
    return platz;
}

bool TRennList::PoleFahrer(QString& fahrer, TPunkte& punkteWert, const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    SortiereQuali();
    const TFahrerObj* e = QualiErgebnisse.At(0);
    // Positive times sort before all others, so if the first entry has none, nobody has, and there
    // is no pole. Both outputs are then left alone.
    if (!e || e->QualiZeit < 1)
        return false;
    fahrer = e->FahrerName;
    punkteWert = punkte.ZpPoleQuali;
    return true;
}

bool TRennList::PoleFahrer(QString& fahrer, TPunkte& punkteWert)
{
    return PoleFahrer(fahrer, punkteWert, AktuellePunkteList());
}

void TRennList::LoescheQualiFahrer(const QString& fahrer)
{
    for (int i = 0; i < QualiErgebnisse.Count(); ++i)
        if (QualiErgebnisse.At(i)->FahrerName == fahrer) {
            // Removal shifts the following indexes, so the loop ends at once. The driver's runs
            // are kept.
            QualiErgebnisse.Entferne(i);
            return;
        }
}

void TRennList::LoescheQualiAlles()
{
    LoescheQualiErgebnisse();
    LoescheQualiLaeufe();
}

void TRennList::AddQualiLauf(qint32 lauf, const QString& fahrer, bool gefahren, qint32 zeit,
                             qint32 slot, qint32 steckPlatz)
{
    // Lane and run number are stored unchecked; the caller has to keep them in range, as LeseXML
    // does.
    if (IstLeererFahrer(fahrer))
        return;
    TRennSet* l = QualiLaeufe.Add(fahrer);
    l->FahrerName = fahrer;
    l->RennNummer = lauf;
    l->Gefahren = gefahren ? 1 : 0;
    l->QualiZeit = zeit;
    l->Slot = slot;
    l->SteckPlatz = steckPlatz;
}

bool TRennList::GetQualiLauf(int index, TRennSet*& lauf) const
{
    lauf = QualiLaeufe.At(index);
    return lauf != nullptr;
}

bool TRennList::FindeQualiLauf(qint32 lauf, qint32 slot, TRennSet*& ergebnis) const
{
    for (const auto& e : QualiLaeufe)
        if (e.Objekt->RennNummer == lauf && e.Objekt->Slot == slot) {
            ergebnis = e.Objekt.get();
            return true;
        }
    ergebnis = nullptr;
    return false;
}

bool TRennList::FindeQualiLaufFahrer(const QString& fahrer, qint32 slot, TRennSet*& ergebnis) const
{
    for (const auto& e : QualiLaeufe)
        if (e.Objekt->FahrerName == fahrer && e.Objekt->Slot == slot) {
            ergebnis = e.Objekt.get();
            return true;
        }
    ergebnis = nullptr;
    return false;
}

qint32 TRennList::HoechsteQualiLaufNummer() const
{
    // An empty list gives 0, so loops counting from 1 up to this number don't run at all.
    qint32 n = 0;
    for (const auto& e : QualiLaeufe)
        n = qMax(n, e.Objekt->RennNummer);
    return n;
}

// Lane 0 clears all of the driver's runs and marks them not driven; another lane changes the first
// matching run and marks it driven.
void TRennList::SetzeQualiLaufZeit(const QString& fahrer, qint32 slot, qint32 zeit)
{
    if (slot == 0)
        for (const auto& e : QualiLaeufe)
            if (e.Objekt->FahrerName == fahrer) {
                e.Objekt->QualiZeit = zeit;
                e.Objekt->Gefahren = 0;
            }
    TRennSet* l = nullptr;
    if (FindeQualiLaufFahrer(fahrer, slot, l)) {
        l->QualiZeit = zeit;
        l->Gefahren = 1;
    }
}

bool TRennList::SummeQualiLaufZeiten(const QString& fahrer, qint32& summe) const
{
    if (QualiLaeufe.IstLeer())
        return false;
    // Summed in 64 bits and then limited, so a large total ends at 2147483647 instead of
    // overflowing and a negative one becomes 0. True says only that the run list isn't empty: a
    // driver without runs gets 0.
    qint64 s = 0;
    for (const auto& e : QualiLaeufe)
        if (e.Objekt->FahrerName == fahrer)
            s += e.Objekt->QualiZeit;
    summe = qint32(std::clamp<qint64>(s, 0, std::numeric_limits<qint32>::max()));
    return true;
}

int TRennList::AnzahlQualiLaeufeGefahren() const
{
    const qint32 hoechste = HoechsteQualiLaufNummer();
    int n = 0;
    for (qint32 lauf = 1; lauf <= hoechste; ++lauf) {
        TRennSet* l = nullptr;
        // Counts run numbers, not single runs: four drivers sharing run 1 add 1, judged by the
        // first active lane as in IstQualiKomplett.
        n += FindeQualiLauf(lauf, AktiveSlots[1], l) && l->Gefahren ? 1 : 0;
    }
    return n;
}

bool TRennList::GetQualiSummeAlleSpuren(int index, TFahrerObj*& eintrag)
{
    // The totals are rebuilt and sorted on each call, so any index can be asked for directly, but
    // an eintrag from an earlier call no longer belongs to the list.
    QualiSummen.Clear();
    for (const auto& e : QualiLaeufe) {
        const QString& name = e.Objekt->FahrerName;
        // A driver appears once per run in QualiLaeufe; the first one already sums all of them, so
        // the rest are skipped.
        if (ErsterMitNamen(QualiSummen, name))
            continue;
        TFahrerObj* s = QualiSummen.Add(name);
        s->FahrerName = name;
        SummeQualiLaufZeiten(name, s->QualiZeit);
    }
    QualiSummen.Sortiere(QualiVor);
    eintrag = QualiSummen.At(index);
    return eintrag != nullptr;
}
