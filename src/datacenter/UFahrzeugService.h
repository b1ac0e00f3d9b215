// A car's service intervals (CarItems.ServiceWerte): targets for distance, driving time, laps
// and a due date, and the values driven since the last service, with the gauges the car editor
// shows beside each target.
//
// The distance is kept in metres; the editor's input is kilometres with three decimals, taken
// as round(km x 1000) as the service light computes it.
//
// Pure functions; any thread.
#pragma once

#include <QDate>
#include <QString>

struct tFahrzeugServiceWerte
{
    // targets
    qint64 Strecke = 0;  // metres
    qint64 Fahrzeit = 0; // minutes
    qint64 Runden = 0;
    QString ServiceTermin; // "dd.MM.yyyy", or "0" / empty for none
    // driven since the last service
    qint64 StreckeService = 0;
    qint64 FahrzeitService = 0;
    qint64 RundenService = 0;
    QDate TerminService; // last service; invalid when unknown
};

// Reads the "ServiceIntervalle" element; false (values left at 0) when the text holds none.
bool LeseFahrzeugService(const QString& text, tFahrzeugServiceWerte& w);
// The document: root "items", one empty "ServiceIntervalle" with the values as attributes.
// False with the German reason when it cannot be written (nothing is stored then).
bool ErzeugeFahrzeugService(const tFahrzeugServiceWerte& w, QString& text, QString& fehler);

// Kilometres as typed ("1,5", "1.500", "1500") to whole metres; 0 when it is no number.
qint64 KmZuMeter(const QString& km);
// Metres as kilometres with three decimals and a decimal comma: 750 -> "0,750".
QString MeterZuKmText(qint64 meter);

// ist x 100 / ziel, at most 100; 0 when the target is 0 or less.
int ServiceProzent(qint64 ist, qint64 ziel);

struct tServiceTerminAnzeige
{
    int Prozent = 0;
    QString Hinweis;
};
// The date gauge from the last service, the due date and today (see the car editor).
tServiceTerminAnzeige ServiceTerminAnzeige(const QDate& letzte, const QDate& faellig,
                                           const QDate& heute);
// The due date of a ServiceTermin text ("dd.MM.yyyy"); invalid for "0", empty or anything else.
QDate ServiceTerminDatum(const QString& text);
