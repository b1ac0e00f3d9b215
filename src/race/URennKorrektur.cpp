/*
 * Turns the texts of the correction rows into numbers and writes them to the race records. The
 * list builders prepare the texts to choose from, and LeseKorrektur reads the same form back.
 * UebernehmeKorrektur goes over the lanes twice: the first pass only parses and checks into a
 * local array, the second writes under the lock, so a bad row is found before anything has
 * changed.
 */
#include "race/URennKorrektur.h"

#include "core/ULkData.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int VerbrauchMax = 3;

// The number of a list entry ("+2", "-3", "0") within -grenze..+grenze.
bool LeseKorrektur(const QString& text, int grenze, int& wert)
{
    bool ok = false;
    // A text that is no number leaves 0 here, which is also a valid correction, so callers must go
    // by the returned bool.
    wert = text.trimmed().toInt(&ok);
    return ok && wert >= -grenze && wert <= grenze;
}

struct TGeprueft
{
    qint32 Tank = 0;
    int Runden = 0;
    int Verbrauch = 0;
};

} // namespace

QString MitVorzeichen(int wert)
{
    return wert > 0 ? QStringLiteral("+%1").arg(wert) : QString::number(wert);
}

QString KorrekturFahrer(const QString& fahrerName, int slot)
{
    if (fahrerName.trimmed().isEmpty() || fahrerName == QStringLiteral("Fahrer %1").arg(slot))
        return {};
    return fahrerName;
}

QStringList KorrekturRundenListe(qint32 runde)
{
    // A lane with 3 laps gets "+50" down to "-3", 54 entries; one that has not started ends at "0"
    // with 51. The "0" entry is at index 50 in either case.
    const int unten = std::clamp<qint32>(runde, 0, KorrekturMaxRunden);
    QStringList liste;
    for (int k = KorrekturMaxRunden; k >= -unten; --k)
        liste << MitVorzeichen(k);
    return liste;
}

QStringList KorrekturVerbrauchListe()
{
    QStringList liste;
    for (int k = VerbrauchMax; k >= -VerbrauchMax; --k)
        liste << MitVorzeichen(k);
    return liste;
}

int VerbrauchIndex(qint32 korrektur)
{
    // The list runs downwards, so +3 is index 0, 0 is 3 and -3 is 6; a stored 5 is clamped to +3
    // and gives 0.
    return VerbrauchMax - std::clamp<qint32>(korrektur, -VerbrauchMax, VerbrauchMax);
}

bool UebernehmeKorrektur(const LkArray<TKorrekturZeile, 1, 8>& zeilen, int anzahl,
                         bool tankBehalten, QString* fehler)
{
    anzahl = std::clamp(anzahl, 0, 8);
    LkArray<TGeprueft, 1, 8> werte;
    for (int s = 1; s <= anzahl; ++s) {
        const TKorrekturZeile& z = zeilen[s];
        if (!z.Aktiv || z.Fahrer.isEmpty())
            continue;
        TGeprueft& w = werte[s];
        w.Tank = z.Tank;
        if (z.Tank < 0 || z.Tank > 100 || !LeseKorrektur(z.Runden, KorrekturMaxRunden, w.Runden) ||
            !LeseKorrektur(z.Verbrauch, VerbrauchMax, w.Verbrauch)) {
            if (fehler)
                *fehler = QStringLiteral("Ungültige Korrektur für Spur %1: Runden \"%2\", "
                                         "Tank %3, Verbrauch \"%4\". Es wurde nichts übernommen.")
                              .arg(s)
                              .arg(z.Runden)
                              .arg(z.Tank)
                              .arg(z.Verbrauch);
            return false;
        }
    }

    std::lock_guard sperre(*RealTimeCriticalSection);
    for (int s = 1; s <= anzahl; ++s) {
        const TKorrekturZeile& z = zeilen[s];
        // The name is compared under the lock, since the lane may have changed hands after the
        // dialog was loaded. Such a row is skipped silently and the function still returns true.
        if (!z.Aktiv || z.Fahrer.isEmpty() || KorrekturFahrer(FahrerData[s].FahrerName, s) != z.Fahrer)
            continue;
        const TGeprueft& w = werte[s];
        tSlotData& sl = TimerData->Slot[s];
        sl.TankBehalten = tankBehalten ? 1 : 0;
        sl.TankProzent = w.Tank;
        // Thousandths of a percent: 75 percent is stored as 75000.
        sl.TankStand1000 = w.Tank * 1000;
        sl.NeuerTankStandSet = 1;
        // On a lane that has not started a negative correction is dropped. On a running lane with
        // 2 laps, -3 ends at 0, not at -1.
        if (sl.Runde == KeineZeit) {
            // "0" is no correction: a lap number the series preset for this start stays.
            if (w.Runden > 0)
                sl.StartRunde = qint16(w.Runden);
        } else if (w.Runden != 0) {
            // The list offers no more than the lane has, but laps may have been counted since.
            sl.Runde = std::max(0, sl.Runde + w.Runden);
        }
        FahrzeugData[s].TankSimuVerbrauch.VerbrauchKorrektur = w.Verbrauch;
    }
    return true;
}
