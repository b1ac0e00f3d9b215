// TFrameEditCUValues: one Control Unit value curve (speed or brake) over the fuel level, 16
// points at i x 100 / 15 %. Dragging with the left button sets the point nearest to the mouse's
// fuel level to the mouse's value; a label shows the fuel level under the mouse. "+" and "-"
// move the whole curve by 1, "Setze" puts every point at the value field (1..15, default 8),
// "Drucken" prints the chart titled "Fahrparameter CU". Templates of object type 10 go through
// the template bar; the chart's title shows the template's name.
//
// Window thread only.
#pragma once

#include "devices/cu/UCUWerteKurve.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class TFrameObjectSaveDialog;

class TFrameEditCUValues : public QWidget
{
    Q_OBJECT
public:
    // `titel` the chart's title, `achse` the value axis's caption.
    TFrameEditCUValues(QWidget* parent, const QString& titel, const QString& achse);

    const tCUKurve& Kurve() const { return m_Kurve; }
    QString VorlagenName() const { return m_VorlagenName; }
    void SetzeKurve(const tCUKurve& kurve, const QString& vorlagenName);
    // A template document (object type 10); false after a message when it cannot be read,
    // and the curve is then 5 at every point.
    bool FromXML(const QString& dokument, const QString& vorlagenName);
    // The mouse's drag step in chart values (fuel level %, value).
    void ZiehePunkt(double prozent, double wert);
    // The chart's title: the curve's title, and the template's name when there is one.
    QString ChartTitel() const;

    QSpinBox* seWert = nullptr;
    QPushButton* btnPlus = nullptr;
    QPushButton* btnMinus = nullptr;
    QPushButton* btnSetze = nullptr;
    QPushButton* btnDrucken = nullptr;
    QLabel* lbTankstand = nullptr;
    TFrameObjectSaveDialog* FrameVorlage = nullptr;
    QChartView* ChartView = nullptr;
    QLineSeries* Linie = nullptr;
    QScatterSeries* Punkte = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Zeichne();
    void Drucke();
    void VorlageLaden(const QString& name);
    void VorlageSpeichern(const QString& name);

    tCUKurve m_Kurve = CUKurveStandard();
    QString m_Titel;
    QString m_VorlagenName;
    QChart* m_Chart = nullptr;
};
