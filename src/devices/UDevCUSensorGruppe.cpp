/*
 * Turns the chosen kind of sensor groups 2 and 3 into roles of the device's input records. The
 * write-back corrects both groups first and then stores group 2 before group 3. Two running
 * numbers are passed along by reference, so group 3 goes on counting where group 2 stopped, and
 * the lap line takes its number from what is left at the end.
 */
#include "devices/UDevCUSensorGruppe.h"

#include "devices/UDevDevice.h"

namespace {

constexpr int LapLine = 1;

bool IstGanzeZahl(const QString& text)
{
    // Empty text, "2.5" and numbers too large for an int leave ok false, so they count as no whole
    // number.
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void CU_SpeichereSensorGruppe(TDevice& device, int gruppe, const tCUSensorGruppe& werte,
                              int& naechsteZwischenzeit, int& naechsteTopSpeed)
{
    if (gruppe != 2 && gruppe != 3)
        return;
    // Stored even for a group that is switched off, so its choice survives while its inputs lose
    // their roles.
    device.CCU_SensorGruppe[gruppe] = werte;

    // Everything a group may have set before is cleared, so that switching a group to another
    // kind leaves nothing of the old one behind (the lap count of the pit entry and the
    // stretch length included).
    tEingang& erster = device.Eingang[gruppe];
    // Group 2 works on inputs 2 and 4, group 3 on inputs 3 and 5, so the groups never touch each
    // other's records.
    tEingang& zweiter = device.Eingang[gruppe + 2];
    erster.Zwischenzeit = 0;
    erster.TopSpeedStart = 0;
    erster.TankenEinfahrt = 0;
    erster.OptionTankenEinfahrt = 0;
    erster.StartZiel = 0;
    zweiter.TopSpeedStopp = 0;
    zweiter.TankenAusfahrt = 0;
    zweiter.OptionTankenAusfahrt = 0;
    zweiter.StreckeTopSpeed = 0;
    if (!werte.cbAktiviert)
        return;

    if (werte.rbZwischenzeit) {
        erster.Zwischenzeit = naechsteZwischenzeit++;
    } else if (werte.rbTopSpeed) {
        erster.TopSpeedStart = naechsteTopSpeed;
        // Start and stop carry the same number, so it may go up only after both are written.
        zweiter.TopSpeedStopp = naechsteTopSpeed;
        ++naechsteTopSpeed;
        bool ok = false;
        const int laenge = werte.edTopSpeed.trimmed().toInt(&ok);
        // Reached only when a caller stores a group directly; CU_UebernehmeSensorGruppen has
        // already replaced such text.
        zweiter.StreckeTopSpeed = ok ? laenge : CU_TopSpeedErsatzLaenge;
        if (werte.cbToSpeedZwischenzeit)
            erster.Zwischenzeit = naechsteZwischenzeit++;
    } else if (werte.rbBoxengasse) {
        const int32_t option = werte.cbMitTanken ? otTankenUndStrafe : otNurBoxengasseStrafe;
        erster.TankenEinfahrt = 1;
        erster.OptionTankenEinfahrt = option;
        if (werte.cbMitRundenzaehlung)
            erster.StartZiel = 1;
        zweiter.TankenAusfahrt = 1;
        zweiter.OptionTankenAusfahrt = option;
    }
}

void CU_UebernehmeSensorGruppen(TDevice& device, tCUSensorGruppe (&gruppen)[2],
                                QStringList& meldungen)
{
    for (int i = 0; i < 2; ++i) {
        tCUSensorGruppe& g = gruppen[i];
        const QString name = QStringLiteral("SensorGruppe: ") + QString::number(i + 2);
        if (!g.cbAktiviert)
            continue;
        if (device.CCU_TankInhalt && g.rbBoxengasse && g.cbMitTanken) {
            // Must happen before the group is stored, so that its inputs get otNurBoxengasseStrafe
            // instead of otTankenUndStrafe.
            g.cbMitTanken = false;
            meldungen << name + QStringLiteral(" TankInhalt von der CU holen zusammen mit "
                                               "Lapwerk Tanken ist nicht möglich");
        }
        if (g.rbTopSpeed && !IstGanzeZahl(g.edTopSpeed)) {
            g.edTopSpeed = CU_TopSpeedKorrektur;
            meldungen << name + QStringLiteral(" Der eingetragene Wert für die "
                                               "TopSpeed-Streckenlänge ist nicht zulässig");
        }
    }
    int zwischenzeit = 1;
    int topSpeed = 1;
    CU_SpeichereSensorGruppe(device, 2, gruppen[0], zwischenzeit, topSpeed);
    CU_SpeichereSensorGruppe(device, 3, gruppen[1], zwischenzeit, topSpeed);
    // If group 2 is an intermediate station and group 3 a top-speed stretch that also counts as
    // one, they take 1 and 2 and the lap line gets 3. A counter still at 1 means no station, hence
    // 0.
    device.Eingang[LapLine].Zwischenzeit = zwischenzeit > 1 ? zwischenzeit : 0;
}
