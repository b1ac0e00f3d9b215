// The lines the Control Unit diagnosis writes for each poll: timer events, status answers
// (a status line only when it differs from the last one), checksum errors and the time-out
// (once, until data arrives again); for the lap counter and the sensor rail their detections.
//
// Plain state of one diagnosis page; the window thread keeps it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct tCuAbfrage;

class TCuDiagnoseText
{
public:
    // One Control Unit poll: `ok` as readTimerzeit returned it, `btle` for a Bluetooth LE
    // link, `letzteMeldung` the link's last message.
    QStringList Abfrage(bool ok, const tCuAbfrage& abfrage, bool btle,
                        const QString& letzteMeldung);
    // One lap-counter or rail poll as LeseRzTimer returned it.
    QStringList RzAbfrage(bool ok, uint32_t timer, int detektor) const;
    // The status line of a status answer.
    static QString StatusZeile(const tCuAbfrage& abfrage);

private:
    QString m_LetzterStatus;
    bool m_TimeoutGeschrieben = false;
};
