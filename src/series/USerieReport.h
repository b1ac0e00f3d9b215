// The series report: a plain-text listing of a whole series, one race day or one heat, appended
// line by line for the text report (statistics/UTextReport.h), which prints a line holding "/B"
// bold and starts a new page at "/P". Columns are values cut or padded to fixed widths.
// HoleSeriePlatz evaluates the same standings for one place without writing lines.
//
// Each report is built by its own TSerieReport, so two reports never share state.
//
// Threading: the window thread or a script handler thread; every call holds SerieLock.
#pragma once

#include "series/USerieResultat.h"
#include "series/USerienSets.h"

#include <QString>
#include <QStringList>

class TPunkteList;
class TRennList;
class TSerie;

// One place of the standings. Platz 0 (and empty texts) when the place does not exist or no
// points were given yet.
struct TSerienPlatz
{
    int Platz = 0;
    QString Fahrer;
    QString Punkte;    // total points with one decimal
    qint32 Runden = 0; // the driver's laps over the completed heats of the scope
};

// What the report reads from the running program besides the series.
struct TSerieReportUmgebung
{
    bool TeamModus = false;              // the series is driven by teams
    bool BahnAnalog = true;              // the active track is analogue
    const TPunkteList* Punkte = nullptr; // nullptr: the program's points table

    // Team mode of the series in use, the active track's kind, the program's points table.
    static TSerieReportUmgebung AusProgramm();
};

class TSerieReport
{
public:
    explicit TSerieReport(TSerie& serie,
                          TSerieReportUmgebung umgebung = TSerieReportUmgebung::AusProgramm());

    // Appends the report: empty race day and heat 0 the whole series, a race day and heat 0
    // that day, a race day and heat number that heat. A heat that does not exist gives the
    // German reason, and the lines appended so far stay.
    TSerieResultat DruckeSerie(QStringList& memo, const QString& renntag, int durchgang);
    // Place n of the standings of the scope, as the report's standings number it.
    TSerienPlatz HoleSeriePlatz(const QString& renntag, int durchgang, int platz);
    // The driver's laps over the heats of the scope whose races are all driven.
    qint32 SummeRundenFahrer(const QString& renntag, int durchgang, const QString& fahrer) const;

private:
    // A fastest lap of the report's "Schnellsten Rundenzeiten" section.
    struct TSortSRunde
    {
        qint32 Rundenzeit = 0;
        const TRennSet* Start = nullptr;
        const TRennList* Durchgang = nullptr;
    };

    QList<TRennList*> DurchgaengeImUmfang(const QString& renntag, int durchgang) const;
    TSerieResultat DruckeStand(const QString& renntag, int durchgang);
    void DruckeSchnellsteRunden(const QList<TRennList*>& durchgaenge);
    void DruckeDurchgang(TRennList& d, int nummer);
    void DruckePunkte(TRennList& d, int nummer);
    void DruckeQuali(TRennList& d);
    void DruckeQualiAlleSpuren(TRennList& d);
    void DruckeStarts(const TRennList& d);
    void DruckeSchnellsteFahrer(const TRennList& d);
    void DruckeBestzeiten(const TRennList& d);
    void DruckeTeamSummen(const TRennList& d);
    void DruckeTeamLaeufe(TRennList& d);
    QString FahrerKopf() const;
    void Zeile(const QString& text) { m_Memo->append(text); }

    TSerie& m_Serie;
    TSerieReportUmgebung m_Umgebung;
    const TPunkteList& m_Punkte;
    QStringList* m_Memo = nullptr;
    QStringList m_Verworfen; // the lines of HoleSeriePlatz, which writes none
    int m_GesuchterPlatz = 0;
    TSerienPlatz m_Gefunden;
};

// The report of the program's settings into memo; see TSerieReport::DruckeSerie.
TSerieResultat DruckeSerie(QStringList& memo, TSerie& serie, const QString& renntag, int durchgang);
TSerienPlatz HoleSeriePlatz(TSerie& serie, const QString& renntag, int durchgang, int platz);
