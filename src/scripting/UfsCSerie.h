// The script object "CSerie" (class TCSerie): the running series race of GlobalData's series
// data and its current heat (SerieDaten.AktuelleRennList). Without a current heat the readers
// give -1 or an empty text.
//
// Threading: used by the thread that runs the script. Every member holds SerieLock for the
// whole read or change (the window thread changes the series between races); values of the
// race records are read under the kernel's lock, taken after SerieLock.
#pragma once

#include <QObject>
#include <QString>

// The var parameters of GetRennErgebnisseEinzel, in declaration order.
struct TSerieEinzelErgebnis
{
    QString RennNummer, Gruppe, Team, Fahrer, Fahrzeug, Spur, Runden, Teilstrecke, Fahrzeit,
        SchnellsteRz, Punkte;
};

// The var parameters of GetRennErgebnisseSumme, in declaration order.
struct TSerieSummenErgebnis
{
    QString Platz, Fahrer, Runden, Zeit, Teilstrecke, RestZeit, Punkte, PunkteBestZeit, PunktePole,
        PunkteAddOn;
};

class TCSerie : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Aktiv READ Aktiv)
    Q_PROPERTY(QString NameSerienRennen READ NameSerienRennen)
    Q_PROPERTY(int AktuellesRennen READ AktuellesRennen)
    Q_PROPERTY(int AnzahlRennenGefahren READ AnzahlRennenGefahren)
    Q_PROPERTY(int AnzahlRennen READ AnzahlRennen)
    Q_PROPERTY(int AnzahlFahrer READ AnzahlFahrer)
    Q_PROPERTY(int GruppenNummer READ GruppenNummer)
    Q_PROPERTY(int EinzelRennenGruppe READ EinzelRennenGruppe)
    Q_PROPERTY(bool TeamModusAktiv READ TeamModusAktiv)
    Q_PROPERTY(QString AktuellerRenntag READ AktuellerRenntag)
    Q_PROPERTY(int AktuellerDurchgang READ AktuellerDurchgang)

public:
    bool Aktiv() const;
    QString NameSerienRennen() const;
    int AktuellesRennen() const;
    int AnzahlRennenGefahren() const;
    int AnzahlRennen() const;
    int AnzahlFahrer() const;
    int GruppenNummer() const;
    int EinzelRennenGruppe() const;
    bool TeamModusAktiv() const;
    QString AktuellerRenntag() const;
    int AktuellerDurchgang() const;

    // ---- methods (UfsCSerie.cpp, the results in UfsCSerieErgebnisse.cpp) ----
    int PositionVonFahrername(const QString& fahrer) const;
    QString FahrernameBeiPosition(int position) const;
    // Index from 1; 0 gives an empty text.
    QString Fahrername(int index) const;
    QString NaechsterFahrer(int slot) const;
    QString Teamname(int slot) const;
    // The index-th (from 1) member of the team.
    QString TeamMember(const QString& team, int index) const;
    void UpdatePositionFahrer();
    bool SetPunkte(const QString& fahrer, double punkte);
    double GetPunkte(const QString& fahrer) const;
    bool ClrPunkte();
    bool GetRennErgebnisseEinzel(const QString& renntag, int durchgang, int index,
                                 TSerieEinzelErgebnis& e) const;
    bool GetRennErgebnisseSumme(const QString& renntag, int durchgang, int index,
                                TSerieSummenErgebnis& e) const;
};
