/*
 * Turns the outcome of one poll into at most one log line. Two remembered values suppress repeats:
 * the last status line and a flag for the time-out already written. The finished status text is
 * itself the comparison key, so only a change in a printed field brings a new line. Polls must
 * therefore reach the same object in order.
 */
#include "devices/cu/UCuDiagnoseText.h"

#include "devices/cu/UControlUnit.h"

QString TCuDiagnoseText::StatusZeile(const tCuAbfrage& a)
{
    const tCuStatus& s = a.StatusDaten;
    QString z = QStringLiteral(" Tk");
    for (int car = 1; car <= 6; ++car)
        z += QStringLiteral(" ID=%1 (%2)")
                 .arg(car)
                 .arg(s.TankRoh[static_cast<std::size_t>(car - 1)]);
    z += QStringLiteral(" SA=%1 TkS1,2=%2,%3 TM=%4")
             .arg(s.Startampel)
             .arg(s.PitBits1)
             .arg(s.PitBits2)
             .arg(s.TankModus);
    return z;
}

QStringList TCuDiagnoseText::Abfrage(bool ok, const tCuAbfrage& a, bool btle,
                                     const QString& letzteMeldung)
{
    // Returns before the flag is touched, so a failing Bluetooth LE link repeats its message on
    // each poll.
    if (!ok && btle)
        return {letzteMeldung};
    if (!ok || a.Art == tCuAbfrage::KeineAntwort) {
        if (m_TimeoutGeschrieben)
            return {};
        m_TimeoutGeschrieben = true;
        return {QStringLiteral("Timeout -> keine Daten angekommen")};
    }
    // Even a refused answer arms the time-out line again. m_LetzterStatus stays, so an unchanged
    // status after a gap writes nothing.
    m_TimeoutGeschrieben = false;
    switch (a.Art) {
    case tCuAbfrage::Status: {
        const QString zeile = StatusZeile(a);
        if (zeile == m_LetzterStatus)
            return {};
        m_LetzterStatus = zeile;
        return {zeile};
    }
    case tCuAbfrage::Verworfen:
        return {QStringLiteral("Prüfsummen Fehler")};
    case tCuAbfrage::Zeitereignis:
        return {QStringLiteral("FahrzeugID: %1  Timerzeit: %2 Sensor: %3")
                    .arg(a.Ereignis.Fahrzeug)
                    .arg(a.Ereignis.Timer)
                    .arg(a.Ereignis.Gruppe)};
    default:
        return {};
    }
}

QStringList TCuDiagnoseText::RzAbfrage(bool ok, uint32_t timer, int detektor) const
{
    if (!ok)
        return {QStringLiteral("Kommunikationserror")};
    if (detektor <= 0)
        return {};
    return {QStringLiteral("FahrzeugID: %1  Timerzeit: %2").arg(detektor).arg(timer)};
}
