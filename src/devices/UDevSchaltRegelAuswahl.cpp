/*
 * Translates between the rule panel's controls and the rules a device holds under output, SlotID
 * and function. RegelZeilen scans one output for active rules, and a line from it later leads
 * RegelAuswahl, SpeichereRegel or LoescheRegel back to the same rule. Indices are checked before a
 * rule is touched, so a stale line or output number has no effect on the table.
 */
#include "devices/UDevSchaltRegelAuswahl.h"

#include "core/ULkTabellen.h"
#include "devices/UDevDevice.h"

namespace {

bool AusgangGueltig(const TDevice& d, int ausgang)
{
    // The second bound keeps the index inside the arrays even if a device states more than 16
    // outputs.
    return ausgang >= 1 && ausgang <= d.AnzahlAusgaenge && ausgang <= MaxAusgaenge;
}

bool ZeileGueltig(const tRegelZeile& z)
{
    return z.SlotID >= 0 && z.SlotID <= MaxSlotID && z.Funktion >= 0 &&
           z.Funktion <= MaxAusgangsFunktion;
}

} // namespace

QString AusgangsKnotenText(int nummer, const QString& anschluss)
{
    return QStringLiteral("A ") + QString::number(nummer) + QStringLiteral(" (") + anschluss +
           QLatin1Char(')');
}

QString RegelZeilenText(int funktion, int slotID, int courseTyp)
{
    QString text = AusgangsFunktionKurz(funktion);
    if (funktion > AusgangsFunktionTrenner)
        text += (courseTyp == 0 ? QStringLiteral(" Spur (") : QStringLiteral(" Kod. (")) +
                QString::number(slotID) + QLatin1Char(')');
    return text;
}

std::vector<tRegelZeile> RegelZeilen(const TDevice& device, int ausgang, int courseTyp)
{
    std::vector<tRegelZeile> zeilen;
    if (!AusgangGueltig(device, ausgang))
        return zeilen;
    // Function is the outer loop, so function 20 lists its lanes 1 and 2 before function 21
    // begins.
    for (int f = 0; f <= MaxAusgangsFunktion; ++f)
        for (int s = 0; s <= MaxSlotID; ++s)
            if (device.Schaltregel[ausgang][s][f].Aktiv)
                zeilen.push_back({s, f, RegelZeilenText(f, s, courseTyp)});
    return zeilen;
}

bool SpeichereRegel(TDevice& device, int ausgang, const tRegelAuswahl& a, const tRegelZeile* alt,
                    int courseTyp, tRegelZeile& neu)
{
    if (!AusgangGueltig(device, ausgang) || a.Funktion < 0 ||
        a.Funktion >= AusgangsFunktionLetzter || a.Funktion == AusgangsFunktionTrenner)
        return false;
    // Function 5 with Spur 3 lands in SlotID 0, as the lane is ignored there; function 20 with
    // Spur 3 lands in SlotID 3.
    const int slot = a.Funktion < AusgangsFunktionTrenner ? 0 : a.Spur;
    if (slot < 0 || slot > MaxSlotID)
        return false;
    // Changing function or lane moves the rule to another place, so without this the old one would
    // stay active beside it.
    if (alt && ZeileGueltig(*alt))
        device.Schaltregel[ausgang][alt->SlotID][alt->Funktion].Leeren();
    tSchaltRegel& r = device.Schaltregel[ausgang][slot][a.Funktion];
    // Also resets the run-time state, so timers of an overwritten rule don't carry over.
    r.Leeren();
    r.Aktiv = true;
    r.Para1 = 0;
    r.Ausg1 = a.Takt1;
    r.Ausg0 = a.Takt0;
    r.AusgZeit = a.MindestZeit;
    r.Invertierung = a.Invertiert;
    neu = {slot, a.Funktion, RegelZeilenText(a.Funktion, slot, courseTyp)};
    return true;
}

void LoescheRegel(TDevice& device, int ausgang, const tRegelZeile& zeile)
{
    if (AusgangGueltig(device, ausgang) && ZeileGueltig(zeile))
        device.Schaltregel[ausgang][zeile.SlotID][zeile.Funktion].Leeren();
}

tRegelAuswahl RegelAuswahl(const TDevice& device, int ausgang, const tRegelZeile& zeile)
{
    tRegelAuswahl a;
    a.Funktion = zeile.Funktion;
    // SlotID 0 is no lane the control can show, so it becomes 1.
    a.Spur = zeile.SlotID > 0 ? zeile.SlotID : 1;
    if (!AusgangGueltig(device, ausgang) || !ZeileGueltig(zeile))
        return a;
    const tSchaltRegel& r = device.Schaltregel[ausgang][zeile.SlotID][zeile.Funktion];
    a.Takt1 = r.Ausg1;
    a.Takt0 = r.Ausg0;
    a.MindestZeit = r.AusgZeit;
    a.Invertiert = r.Invertierung;
    return a;
}
