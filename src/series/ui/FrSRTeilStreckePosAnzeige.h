// TFrameSRTeilStreckePosAnzeige: where each lane's car starts in a partial-distance heat, one
// read-only box per lane position under "StartPos.": the partial distance it continues from,
// or "Start/Ziel".
//
// Window thread only.
#pragma once

#include <QFrame>

#include <array>

class QLineEdit;
class TRennList;

class TFrameSRTeilStreckePosAnzeige : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRTeilStreckePosAnzeige(QWidget* owner);

    // Boxes for lanes 1..durchgang's lane count, filled from the slot records as prepared for
    // race `rennen`.
    void ZeigeStartPos(const TRennList& durchgang, qint32 rennen);

    std::array<QLineEdit*, 9> Boxen{};
};
