// TFrameSRTeilStreckePosAnzeige: where each lane's car starts in a partial-distance heat, one
// read-only box per lane position under "StartPos.": the partial distance it continues from,
// or "Start/Ziel".
//
// Window thread only.
#pragma once

#include <QFrame>

#include <array>

class QLineEdit;
class TFrameAuswahlFahrer;
class TRennList;

class TFrameSRTeilStreckePosAnzeige : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRTeilStreckePosAnzeige(QWidget* owner);

    // Boxes for lanes 1..durchgang's lane count, filled from the slot records as prepared for
    // race `rennen`.
    void ZeigeStartPos(const TRennList& durchgang, qint32 rennen);

    // The driver selection beside the frame: each box is kept level with the driver box of the
    // selection row of its lane position. Without one the boxes keep their fixed places.
    void RichteAusNach(const TFrameAuswahlFahrer* auswahl);
    // Moves the boxes to their rows now (also done when shown and when filled).
    void Ausrichten();

    std::array<QLineEdit*, 9> Boxen{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TFrameAuswahlFahrer* m_Auswahl = nullptr;
};
