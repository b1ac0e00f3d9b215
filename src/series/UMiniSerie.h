// The mini series: a running total over simple races kept in memory only. Per driver (names
// compared without letter case) the laps, the driving time and the number of races are added
// up; the standings rank more laps first, then the shorter time.
//
// Threading: window thread (the race window adds, the mini series dialog reads and clears).
#pragma once

#include <QString>
#include <QVector>

struct TEinzelErgebnis
{
    QString FahrerName;
    qint32 Runden = 0;
    qint32 Zeit = 0; // ms
    qint32 AnzahlRennen = 0;
};

class TMiniSerie
{
public:
    void AddErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs);
    // Index 0 first sorts into standings order; false at or beyond the end.
    bool GetErgebnis(int index, QString& fahrer, qint32& runden, qint32& zeitMs, qint32& rennen);
    void Loesche() { m_Ergebnisse.clear(); }
    int Anzahl() const { return int(m_Ergebnisse.size()); }

private:
    QVector<TEinzelErgebnis> m_Ergebnisse;
};

// The program's one mini series, from start to end.
TMiniSerie& MiniSerie();
