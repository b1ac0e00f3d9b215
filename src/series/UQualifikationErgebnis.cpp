/*
 * Turns the kernel's lap times of a run into editable rows and the edited rows back into
 * qualifying entries. QualiErgebnisZeilen builds the rows from a copy of the race records; after
 * the user's corrections UebernehmeQualiZeilen picks one time per slot and reads it with
 * QualiZeitAusText. It relies on the row order, so the rows must not be sorted in between.
 */
#include "series/UQualifikationErgebnis.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "series/USerienSets.h"

#include <cmath>

namespace {

// The grid offers the first ten times of a slot.
constexpr int QualiZeitenImGrid = 10;

// Places that name no slot, one beyond anzahl or one already listed are skipped, and the slots
// left over are appended. With anzahl 4 the order 3, 1, 0, 3 gives 3, 1, 2, 4.
QVector<int> QualiSlotsInPlatzFolge(const tTimerWerte& t, int anzahl)
{
    QVector<int> folge;
    for (int p = 1; p <= 8; ++p) {
        const int s = t.Reihenfolge[p];
        if (s >= 1 && s <= anzahl && !folge.contains(s))
            folge << s;
    }
    for (int s = 1; s <= anzahl; ++s)
        if (!folge.contains(s))
            folge << s;
    return folge;
}

} // namespace

QVector<TQualiErgebnisZeile> QualiErgebnisZeilen(const tRennDatenKopie& kopie, int anzahlSpuren)
{
    QVector<TQualiErgebnisZeile> zeilen;
    for (const int s : QualiSlotsInPlatzFolge(kopie.Timer, qBound(0, anzahlSpuren, 8))) {
        const tFahrerData& f = kopie.Fahrer[s];
        if (f.FahrerID <= 0 || IstLeererFahrer(f.FahrerName))
            continue;
        const tSlotData& sl = kopie.Timer.Slot[s];
        const int erste = int(zeilen.size());
        for (int i = 1; i <= QualiZeitenImGrid; ++i) {
            if (sl.BesteRunden[i] <= 0)
                continue;
            TQualiErgebnisZeile z;
            z.Slot = s;
            z.Kennung = f.FahrerID;
            z.Fahrer = f.FahrerName;
            z.Team = f.Team;
            z.Zeit = MsZuSekText(sl.BesteRunden[i]);
            zeilen << z;
        }
        // Every time but the slot's last may be struck out.
        for (int i = erste; i + 1 < zeilen.size(); ++i)
            zeilen[i].Loeschbar = true;
    }
    return zeilen;
}

bool QualiZeitAusText(const QString& text, qint32& ms)
{
    double sekunden = 0;
    if (!TextZuFloat(text.trimmed(), sekunden) || !std::isfinite(sekunden))
        return false;
    // Bounded before rounding: negative values become 0, and 2.0e6 s gives 2,000,000,000 ms, which
    // still fits 32 bits. "6.5436" becomes 6544.
    ms = qint32(std::lround(qBound(0.0, sekunden, 2.0e6) * 1000.0));
    return true;
}

void UebernehmeQualiZeilen(TRennList& d, QVector<TQualiErgebnisZeile>& zeilen, bool teamModus)
{
    TSerieSperre sperre(SerieLock());
    QVector<qint32> genommen;
    for (TQualiErgebnisZeile& z : zeilen) {
        const QString name = teamModus ? z.Team : z.Fahrer;
        if (name.isEmpty() || z.Geloescht || genommen.contains(z.Slot))
            continue;
        // The slot is marked only by a row that counts: if 6.100 is struck out, the following
        // 6.200 of that slot is entered.
        genommen << z.Slot;
        qint32 ms = 0;
        if (!QualiZeitAusText(z.Zeit, ms))
            ms = 0;
        z.Zeit = MsZuSekText(ms);
        d.AddUpdateQuali(name, QString(), ms, -1, qBound(0, z.Kennung, 8));
    }
}
