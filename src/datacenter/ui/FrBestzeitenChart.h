// A bar chart of best laps: one bar per lap at x = 1, 2, ... with the lap time in seconds and
// its axis label (the driver editor labels them "Car1 [01.02.2024]"), the left axis
// "Rundenzeit". Usable by every editor that shows best laps.
//
// Window thread only.
#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

class QBarSet;

class TFrameBestzeitenChart : public QChartView
{
    Q_OBJECT
public:
    explicit TFrameBestzeitenChart(QWidget* owner);

    // zeitenMs and beschriftungen pair up by index.
    void Zeige(const QList<qint32>& zeitenMs, const QStringList& beschriftungen);
    void Leeren();

    // The bars' heights in seconds and their axis labels, in order.
    QList<qreal> Werte() const;
    QStringList Beschriftungen() const { return m_Beschriftungen; }

private:
    QBarSet* m_Balken = nullptr;
    QStringList m_Beschriftungen;
};
