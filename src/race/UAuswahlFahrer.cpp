/*
 * Turns the driver grid's rows into codes, slot values and hints, and checks before a start
 * whether the race can be run. The text and index functions depend on their arguments alone; the
 * others work on shared records such as FahrerData and TimerData. Locks are held only while
 * records are read or written: messages are shown after the lock is left, and the starts of a
 * series are copied out before DBCache is called with them.
 */
#include "race/UAuswahlFahrer.h"

#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "devices/URealTimeStrafen.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Any kind other than 0 counts as digital, so an unknown kind gets the codes 1 to 8 and not the
// analogue single entry.
bool Digital(int kurs)
{
    return kurs != 0;
}

} // namespace

QStringList AuswahlKodierListe(int kurs, int spur)
{
    if (!Digital(kurs))
        return {QStringLiteral("   ") + QString::number(spur)};
    // The blank entry comes first so that an entry's index equals its code: index 3 is " 3", and
    // on kind 1 index 7 is "Ghost". AuswahlStartIndex relies on this.
    QStringList liste{QStringLiteral(" ")};
    for (int n = 1; n <= 8; ++n) {
        if (kurs == 1 && n == AuswahlKodeGhost)
            liste << QStringLiteral("Ghost");
        else if (kurs == 1 && n == AuswahlKodePace)
            liste << QStringLiteral("Pace");
        else
            liste << QStringLiteral(" ") + QString::number(n);
    }
    return liste;
}

int AuswahlStartIndex(int kurs, int spur)
{
    if (!Digital(kurs))
        return 0;
    // The clamp keeps the index within the nine entries: lane 9 gives 8, and a negative lane gives
    // 0, the blank entry.
    return kurs == 2 ? 0 : std::clamp(spur, 0, 8);
}

int AuswahlKodeAusText(const QString& text)
{
    // Trimming lets the padded entries be read back: " 5" gives 5 and the analogue "   2" gives 2.
    // The blank entry fails in toInt and gives 0.
    const QString t = text.trimmed();
    if (t == QLatin1String("Ghost"))
        return AuswahlKodeGhost;
    if (t == QLatin1String("Pace"))
        return AuswahlKodePace;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

QString AuswahlSlotKopf(int kurs)
{
    if (!Digital(kurs))
        return QStringLiteral("Spur");
    return kurs == 1 ? QStringLiteral("Regler") : QStringLiteral("Kod.");
}

QString AuswahlBindungsText(int kurs, int modus)
{
    if (modus == fbFahrerBinden)
        return Digital(kurs) ? QStringLiteral("Fahrer an Regler binden")
                             : QStringLiteral("Fahrzeug an Fahrer binden");
    if (modus == fbSlotBinden)
        return Digital(kurs) ? QStringLiteral("Fahrer an Fahrzeug binden")
                             : QStringLiteral("Fahrzeug an Spur binden");
    return QStringLiteral("Keine Bindung");
}

static QString BindungsName(int kurs)
{
    return Digital(kurs) ? QStringLiteral("FahrzeugBindungDigital")
                         : QStringLiteral("FahrzeugBindungAnalog");
}

int LeseFahrzeugBindung(int kurs)
{
    const int modus = RegLeseInteger(RegKeyEinstellungen, BindungsName(kurs), 0);
    // The enum's order carries this range check: the default 0 lies below fbKeine and a stored 7
    // above fbSlotBinden, so both come back as fbUnveraendert.
    return modus >= fbKeine && modus <= fbSlotBinden ? modus : fbUnveraendert;
}

void SchreibeFahrzeugBindung(int kurs, int modus)
{
    if (RegHelper)
        RegHelper->WriteInteger(RegKeyEinstellungen, BindungsName(kurs), modus);
}

bool PruefeKodierung()
{
    if (!TimerData || !Digital(TimerData->CourseTyp))
        return true;
    std::set<int> kodes;
    bool doppelt = false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= AnzahlSlots() && !doppelt; ++s) {
            // A slot without a driver's name is skipped, so a code left in its record cannot clash
            // with a real driver's.
            if (FahrerData[s].FahrerName.isEmpty())
                continue;
            // insert reports false in second when the code is already in the set: with the codes
            // 3, 5, 3 the third slot ends the loop. Two named drivers with code 0 count as a
            // duplicate too.
            doppelt = !kodes.insert(FahrerData[s].FahrerID).second;
        }
    }
    // The message is shown after the lock is left.
    if (doppelt)
        ZeigeFehler(AuswahlTextGleicheKodierung);
    return !doppelt;
}

bool PruefeFahrer()
{
    if (!TimerData)
        return false;
    bool einer = false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        // The slot has to be in use and named at the same time; a name made of blanks does not
        // count. The first match ends the loop.
        for (int s = 1; s <= AnzahlSlots() && !einer; ++s)
            einer = FahrerData[s].InBenutzung && !FahrerData[s].FahrerName.trimmed().isEmpty();
    }
    if (!einer)
        ZeigeFehler(AuswahlTextKeinFahrer);
    return einer;
}

void VergibSlotKodierungen(const std::array<int, 9>& spurEintrag)
{
    // Every lane's own entry is taken before any free number is handed out, so a lane without
    // an entry never gets the number a later lane holds.
    std::array<bool, 9> belegt{};
    for (int s = 1; s <= AnzahlSlots(); ++s) {
        const int eintrag = spurEintrag[static_cast<std::size_t>(s)];
        // The entry serves as an index here, so a value above 8 must stay out of the nine-element
        // array. Such a lane still keeps its driver's code in the second pass.
        if (eintrag > 0 && eintrag <= 8)
            belegt[static_cast<std::size_t>(eintrag)] = true;
    }
    for (int s = 1; s <= AnzahlSlots(); ++s) {
        if (spurEintrag[static_cast<std::size_t>(s)] > 0) {
            TimerData->Slot[s].SlotID = FahrerData[s].FahrerID;
            continue;
        }
        // With four lanes and the entries 2, 0, 1, 0 the numbers 2 and 1 are taken first, so lane
        // 2 gets 3 and lane 4 gets 4.
        int frei = 1;
        while (frei <= 8 && belegt[static_cast<std::size_t>(frei)])
            ++frei;
        // Index 9 would lie outside belegt, hence the fallback to 1.
        if (frei > 8)
            frei = 1;
        belegt[static_cast<std::size_t>(frei)] = true;
        TimerData->Slot[s].SlotID = frei;
        // Driver and slot must carry the same number, as they do in the branch above, where the
        // slot takes the driver's code.
        FahrerData[s].FahrerID = frei;
    }
}

void MarkiereLeereSpuren(const std::array<QString, 9>& fahrerTexte)
{
    if (!TimerData)
        return;
    // Penalties and stop flags change under one lock, so another holder of it never sees only half
    // of the change.
    std::lock_guard lock(*RealTimeCriticalSection);
    LoescheStrafen(true);
    // All eight lanes are written, whatever the track's lane count. A lane with a driver is set
    // back to 0, which lifts an earlier stop.
    for (int s = 1; s <= 8; ++s)
        TimerData->Slot[s].Gestoppt =
            fahrerTexte[static_cast<std::size_t>(s)].trimmed().isEmpty() ? 1 : 0;
}

tTankenAnzeige AuswahlTankenAnzeige(bool cuBahn, const tCu30352& cu, bool tankSimulation,
                                    const tFahrzeugData* fahrzeug, bool fahrerGewaehlt,
                                    int maxGeschwStufe)
{
    // Control Unit values run 0..15; shown as whole percent.
    auto prozent = [](qint32 wert) { return QString::number(wert * 100 / 15); };
    // The default icon 35 stays in two cases: no car on a track without a Control Unit, and a car
    // that follows the simulation page's settings.
    tTankenAnzeige a;
    if (cuBahn) {
        const tControlCenterCU* werte = fahrzeug ? &fahrzeug->ControlCenterCU : nullptr;
        if (werte && werte->CUWerteSetztLapwerk) {
            a.Bild = 80;
            a.Hinweis = QStringLiteral("<b>Fahrzeug CU ControlCenter ist aktiviert</b><br>");
            // prozent divides whole numbers and cuts off the rest: a raw 7 is shown as 46, a raw
            // 15 as 100.
            a.Hinweis += cu.CCU_TankInhalt
                             ? QStringLiteral("TankInhalt: ") + prozent(werte->CUTankInhalt) +
                                   QStringLiteral("%<br>")
                             : QStringLiteral("Lapwerk-Tanken aktiviert<br>");
            a.Hinweis += cu.CCU_ProfileAktiviert
                             ? QStringLiteral("Geschwindigkeit und Bremsprofil ist aktiviert")
                             : QStringLiteral("GeschwWert: ") + prozent(werte->CUGeschwindigkeit) +
                                   QStringLiteral("%  BremsWert: ") + prozent(werte->CUBremse) +
                                   QStringLiteral("%");
        } else {
            a.Bild = 120;
            // A row with neither car nor driver gets the icon without this hint.
            if (fahrzeug || fahrerGewaehlt)
                a.Hinweis = QStringLiteral(
                    "Die Daten vom CU ControlCenter<br>werden an dieses Fahrzeug gesendet");
        }
        // The speed cap comes last because it overrides the icon chosen above, turning 120 into
        // 80, and adds its line to the hint already built.
        if (maxGeschwStufe > 0) {
            a.Bild = 80;
            a.Hinweis += QStringLiteral("<br>Maximale Geschw.Stufe des <b>Fahrers ist auf ") +
                         QString::number(maxGeschwStufe) + QStringLiteral(" begrenzt</b><br>");
        }
        return a;
    }
    if (!fahrzeug)
        return a;
    const tTankSimuVerbrauch& v = fahrzeug->TankSimuVerbrauch;
    // This case is tested first, so a tank held at 100% wins over the car's own consumption
    // settings. With the simulation switched off, those settings do not matter at all.
    if (!tankSimulation || v.Tank100Proz) {
        a.Bild = 109;
        a.Hinweis = QStringLiteral("Tankinhalt wird auf 100% gehalten");
    } else if (v.TankverbrauchFahrzeugAktiv) {
        a.Bild = 80;
        a.Hinweis = QStringLiteral("Einstellungen vom Fahrzeug aktiviert");
    } else {
        a.Hinweis = QStringLiteral("Einstellungen von der Tanksimulationsseite aktiviert");
    }
    return a;
}

qint64 AuswahlFahrzeugId(const QString& name)
{
    if (!DataModul2 || name.trimmed().isEmpty())
        return 0;
    QSqlQuery& q = DataModul2->OpenStamm2(QStringLiteral("Select ID from CarItems where Car=:Car"),
                                          {{QStringLiteral("Car"), name}});
    // isValid tells whether the query stands on a record; a name without a match gives 0.
    return q.isValid() ? q.value(0).toLongLong() : 0;
}

void SetzeSerienFahrerVorStart(const TRennList& d)
{
    if (!DBCache || !TimerData)
        return;
    // The slots are emptied before the team test, so that a team heat leaves them empty instead of
    // keeping the drivers from before.
    DBCache->LeereSlots();
    if (!GlobalData || GlobalData->SerieDaten.TeamRennen)
        return;
    struct tSitz
    {
        int Slot = 0;
        QString Fahrer;
        QString Fahrzeug;
        qint32 Kode = 0;
    };
    // The seats are copied as values under the series lock. The lock is released before DBCache is
    // called, and it is never held here together with RealTimeCriticalSection.
    std::vector<tSitz> sitze;
    {
        const TSerieSperre sperre(SerieLock());
        const qint32 rennen = d.NaechstesRennen();
        for (const auto& e : d.Starts) {
            const TRennSet& s = *e.Objekt;
            // A race number of 0 means that no race is open, and nobody is seated. The range 1 to
            // 8 matters further down, where the position becomes the index into FahrerData and
            // FahrzeugData.
            if (rennen == 0 || s.RennNummer != rennen || s.SteckPlatz < 1 || s.SteckPlatz > 8 ||
                d.IstWartenderStart(s))
                continue;
            sitze.push_back(
                {s.SteckPlatz, s.FahrerName, s.FahrzeugName, d.SpurAufSteckplatz(s.SteckPlatz)});
        }
    }
    for (const tSitz& s : sitze) {
        DBCache->SetzeFahrer(QString(), s.Fahrer, s.Slot, s.Kode, false);
        DBCache->SetzeFahrzeug(s.Fahrzeug.isEmpty() ? QStringLiteral(" ") : s.Fahrzeug, s.Slot,
                               false);
    }
    std::lock_guard lock(*RealTimeCriticalSection);
    // This pass has to follow the DBCache calls: a car is marked as in use only where the driver's
    // record is in use after them.
    for (const tSitz& s : sitze)
        if (FahrerData[s.Slot].InBenutzung)
            FahrzeugData[s.Slot].InBenutzung = true;
}
