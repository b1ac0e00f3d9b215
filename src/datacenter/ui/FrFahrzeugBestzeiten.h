// The car editor's page "Bestzeiten": the tracks the car has laps on, the best lap's text and
// a bar chart of its fastest laps on the chosen track (seconds, labelled with driver and date).
//
// Window thread only.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;

class TFrameFahrzeugBestzeiten : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameFahrzeugBestzeiten(QWidget* parent = nullptr);

    // Lists the car's tracks and shows the first.
    void LadeFahrzeug(const QString& fahrzeug);
    void ZeigeBahn(const QString& bahn);

    QStringList Beschriftungen() const { return m_Beschriftungen; }
    QList<qreal> Werte() const;

    QComboBox* cbBahn = nullptr;
    QLabel* lblBestzeit = nullptr;
    QChartView* Chart = nullptr;

private:
    QString m_Fahrzeug;
    QChart* m_Chart = nullptr;
    QBarSet* m_Balken = nullptr;
    QStringList m_Beschriftungen;
};
