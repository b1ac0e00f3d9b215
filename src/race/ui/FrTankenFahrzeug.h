// TFrameTankenFahrzeug: a car's voltage curve of the refuelling power supply over the fuel
// level, eleven points at 0, 10, ..., 100 %. Dragging sets the point nearest to the mouse's fuel
// level (within 5 %) to the mouse's voltage; "+" and "-" move the whole curve by 0,1 V, "Setze"
// puts every point at the entered voltage, "Reset" back to 0 V over 0 to 20 V, "Drucken" prints
// the chart. The axis range fields are kept in the document as "max" and "min". Templates of
// object type 8 ("Vorlage Fahrzeug-TNT") go through the template bar.
//
// Window thread only.
#pragma once

#include "race/UTankSimulation.h"

#include <QWidget>

class QChart;
class QChartView;
class QDoubleSpinBox;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QValueAxis;
class TFrameObjectSaveDialog;

class TFrameTankenFahrzeug : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameTankenFahrzeug(QWidget* parent = nullptr);

    // A curve document (object type 8, or the car's own); false after a message when the text
    // is no readable document.
    bool FromXML(const QString& dokument);
    bool ToXML(const QString& name, QString& dokument, QString& fehler) const;
    void ResetKurve();

    const tTNTFahrzeugKurve& Kurve() const { return m_Kurve; }
    void SetzeKurve(const tTNTFahrzeugKurve& kurve);
    // The mouse's drag step in chart values.
    void ZiehePunkt(double prozent, double volt);

    QDoubleSpinBox* seMax = nullptr;
    QDoubleSpinBox* seMin = nullptr;
    QDoubleSpinBox* seSetze = nullptr;
    QPushButton* btnPlus = nullptr;
    QPushButton* btnMinus = nullptr;
    QPushButton* btnSetze = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnDrucken = nullptr;
    TFrameObjectSaveDialog* FrameVorlage = nullptr;
    QChartView* ChartView = nullptr;
    QLineSeries* Linie = nullptr;
    QScatterSeries* Punkte = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void Zeichne();
    void AchsenGeaendert();
    void Drucke();
    void VorlageLaden(const QString& name);
    void VorlageSpeichern(const QString& name);

    tTNTFahrzeugKurve m_Kurve;
    QChart* m_Chart = nullptr;
    QValueAxis* m_AchseX = nullptr;
    QValueAxis* m_AchseY = nullptr;
    bool m_Laedt = false;
};
