// TFrameTankSimulation: the consumption per lap over the lap time as a chart. Four fields set
// the fast and slow lap times and their consumptions; the middle point of the curve is dragged
// with the mouse (to the nearest 0,1 and kept between the two end points); moving the mouse
// draws guide lines from the axes to the curve. Templates of object type 7 ("Vorlage
// Tank-Verbrauch") are loaded and stored through the template bar.
//
// Lap times are seconds here, as in the session's record and the documents.
//
// Window thread only.
#pragma once

#include "core/ULkData.h"

#include <QWidget>

class QChart;
class QChartView;
class QDoubleSpinBox;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class TFrameObjectSaveDialog;

class TFrameTankSimulation : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameTankSimulation(QWidget* parent = nullptr);

    // The curve part of the record (consumptions, lap times, middle point, template name).
    void LadeWerte(const tTankSimuVerbrauch& v);
    void SpeichereWerte(tTankSimuVerbrauch& v) const;
    // A consumption template; false after the message "Tankverbrauch Vorlage konnte nicht
    // geladen werden" when the text is no readable document.
    bool FromXML(const QString& dokument);
    bool ToXML(const QString& name, QString& dokument, QString& fehler) const;
    double VerbrauchBeiRundenzeit(double rundenzeit) const;

    // The mouse's steps, in chart values: drag the middle point, release it, guide lines.
    void ZieheMittelpunkt(double rundenzeit, double verbrauch);
    void ZeigeHilfslinien(double rundenzeit);

    QDoubleSpinBox* seVerbrauchSchnell = nullptr;
    QDoubleSpinBox* seVerbrauchLangsam = nullptr;
    QDoubleSpinBox* seRzSchnell = nullptr;
    QDoubleSpinBox* seRzLangsam = nullptr;
    QLabel* lblVorlage = nullptr;
    TFrameObjectSaveDialog* FrameVorlage = nullptr;
    QChartView* ChartView = nullptr;
    QLineSeries* Kurve = nullptr;
    QLineSeries* Hilfslinien = nullptr;
    QScatterSeries* Mittelpunkt = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void FelderGeaendert();
    void Zeichne();
    void VorlageLaden(const QString& name);
    void VorlageSpeichern(const QString& name);

    tTankSimuVerbrauch m_Werte;
    QChart* m_Chart = nullptr;
    QValueAxis* m_AchseX = nullptr;
    QValueAxis* m_AchseY = nullptr;
    bool m_Zieht = false;
    bool m_Laedt = false; // the fields are being filled: no redraw per field
};
