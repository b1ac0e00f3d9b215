// One heat ("Durchgang") of a series: the starts of its races, its participants, qualifying
// entries and runs, result records with points, training results, add-on points, live
// positions and team driving records.
//
// Operations that take a race number, lane position, lane or group from a caller check it
// against the heat and answer with a German error (TSerieResultat) that changes nothing. The
// evaluation rebuilds results, live positions and qualifying sums from the starts and runs
// each time it runs.
//
// Threading: the window thread and script handler threads; whoever uses a heat while the other
// side may run holds SerieLock (USerieLock.h). The evaluation operations take it themselves.
// UpdatePositionFahrer also reads and writes the slot records under RealTimeCriticalSection,
// taken after SerieLock.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkData.h"
#include "series/UDurchgangSchaden.h"
#include "series/USerieResultat.h"
#include "series/USerieXmlRest.h"
#include "series/USerienListe.h"
#include "series/USerienSets.h"

#include <QStringList>

class TPunkteList;
namespace pugi {
class xml_node;
}
namespace seriexml {
class TKindSuche;
}

// Bounds of a heat. A plan never makes more races; values read from a document are held to
// them, so a damaged document cannot send the loops over races and groups on endlessly.
inline constexpr qint32 MaxRennenImDurchgang = 10000;
inline constexpr qint32 MaxGruppenNummer = 250;

// The qualifying settings of the session as a heat keeps them.
struct tQualiEinstellungen
{
    quint8 TrModus = 0;
    qint32 TrZeitRunden = 0;
    bool TrSlotwechsel = false;
    qint32 TrPausenzeit = 0;
    qint32 TrZeitMs = 0;
    quint8 QualiModus = 0;
    qint32 QualiZeit = 0;
    qint32 QualiRunden = 0;
    bool QualiAufEinerSpur = false;
    bool QualiAufAllenSpuren = false;
    qint32 QualiSpur = 0;
    qint32 QualiZeitMs = 0;
    bool QualiZeitSek = false;

    static tQualiEinstellungen AusSession(const tSession& s);
};

using TErgebnisListe = TSerienListe<TErgebnisSet>;

class TRennList
{
public:
    TSerienListe<TRennSet> Starts;
    TSerienListe<TFahrerObj> Teilnehmer;
    TSerienListe<TFahrerObj> QualiErgebnisse;
    TSerienListe<TRennSet> QualiLaeufe;
    TSerienListe<TFahrerObj> QualiSummen;
    TErgebnisListe Ergebnisse;
    TSerienListe<TTrainingSet> TrainingSets;
    TSerienListe<TPunkteAddOnSet> PunkteAddOn;
    TSerienListe<TPositionSet> PositionSets;
    TSerienListe<TTeamFahrerSet> TeamFahrerSets;
    QString Renntag;
    qint32 AnzahlRennen = 0;
    qint32 Durchgang = 0;
    LkArray<qint32, 1, 8> AktiveSlots;
    qint32 AnzahlSlots = 0;
    quint8 CourseTyp = 0;
    tRennDaten RennDaten;
    tQualiEinstellungen QualiEinstellungen;

    // Time mode: races ranked by laps and remaining time; partial mode (partial distance
    // without "last lap to the end"): by laps and partial distance.
    bool ZeitModus() const;

    // ---- starts and races ----
    // Appends a start; placeholder drivers are ignored. A race number below 1, a lane position
    // outside 1..8 (or beyond AnzahlSlots once set), a lane outside 1..8 or a negative group
    // is refused.
    TSerieResultat AddStart(qint32 rennen, qint32 gruppe, qint32 steckPlatz,
                            const QString& fahrzeug, const QString& fahrer, qint32 slot);
    // The highest lane position a start may take: AnzahlSlots once set, else 8. The writer
    // keeps every start up to it, so no start taken is lost by saving.
    int HoechsterSteckPlatz() const { return AnzahlSlots > 0 ? qMin(AnzahlSlots, 8) : 8; }
    // The lane of a lane position: its active lane, else the position itself. On a digital
    // track it is the code of the car that drives there.
    qint32 SpurAufSteckplatz(qint32 steckPlatz) const
    {
        const qint32 spur = steckPlatz >= 1 && steckPlatz <= 8 ? AktiveSlots[steckPlatz] : 0;
        return spur > 0 ? spur : steckPlatz;
    }
    TRennSet* GetRennSet(int index) const { return Starts.At(index); }
    int AnzahlRennSets() const { return Starts.Count(); }
    void LoescheStarts() { Starts.Clear(); }
    // The start seated on a lane (a waiting start is not).
    TRennSet* GetStartAufSpur(qint32 rennen, qint32 slot) const;
    // The start seated on a lane position: the first one there in list order.
    TRennSet* GetStartAufSteckplatz(qint32 rennen, qint32 steckPlatz) const;
    // A start behind another start of its race on the same lane position. The program never
    // plans one, but a damaged heat may hold it: it waits. It is not seated, raced, prepared,
    // marked driven or evaluated, and keeps its stored values; only the first start of the
    // position is raced.
    bool IstWartenderStart(const TRennSet& start) const;
    // For each waiting start of the race, a German line saying who drives on its position
    // and that this start waits; empty when the race has none.
    QString WartendeStartsText(qint32 rennen) const;
    bool IstRennenGefahren(qint32 rennen) const;
    int AnzahlRennenGefahren() const;
    bool IstStartGefahren(qint32 rennen, qint32 gruppe) const;
    int AnzahlGefahreneRennenGruppe(qint32 gruppe) const;
    // Race number of the first start in list order that is not driven and does not wait; 0
    // when all are driven.
    qint32 NaechstesRennen() const;
    // A race outside 1..AnzahlRennen is refused. Waiting starts keep their flag. Clearing the
    // flag drops the race's team driving records.
    TSerieResultat SetzeRennenGefahren(qint32 rennen, bool gefahren);
    bool OhneGruppen() const;
    // The participant at the 0-based index; false and empty beyond the end.
    bool Fahrername(int index, QString& name) const;
    int AnzahlFahrer() const { return Teilnehmer.Count(); }

    // ---- training and add-on points ----
    TTrainingSet* HoleTrainingSet(const QString& fahrer);
    void LoescheTrainingSets() { TrainingSets.Clear(); }
    // Index 0 sorts by fastest lap (0 first) and gives true without data; i >= 1 the i-th.
    bool GetTrainingSet(int index, QString& fahrer, qint32& runden, qint32& schnellste);
    void ClrPunkteAddOn() { PunkteAddOn.Clear(); }
    void SetPunkteAddOn(const QString& fahrer, TPunkte punkte);
    TPunkteAddOnSet* GetPunkteAddOn(const QString& fahrer) const;

    // ---- team driving records ----
    // The team is that of the slot's driver (FahrerData), the race the series' LetztesRennen.
    TSerieResultat AddTeamFahrerSet(bool vorlaeufig, qint32 slot, const QString& fahrzeug,
                                    qint32 slotId, qint32 gesamtZeit, qint32 schnellsteRunde,
                                    qint32 runden, const QString& fahrer);
    // The team's fastest lap of the race; -1 and empty texts when none.
    void SchnellsteTeamRunde(const QString& team, qint32 rennen, QString& fahrzeug,
                             qint32& schnellste, QString& fahrer) const;
    void LoescheTeamFahrerSets() { TeamFahrerSets.Clear(); }
    void LoescheTeamFahrerSetsRennen(qint32 rennen);
    void LoescheVorlaeufigeTeamFahrerSets();

    // ---- qualifying (URennListQuali.cpp) ----
    // Adds or updates the driver's entry. Placeholder drivers and the time -1 give nullptr
    // with no error; a lane outside 0..8 gives nullptr and `fehler`.
    TFahrerObj* AddUpdateQuali(const QString& fahrer, const QString& fahrzeug, qint32 zeit,
                               qint32 tank, qint32 spur, QString* fehler = nullptr);
    int AnzahlQualiErgebnisse() const { return QualiErgebnisse.Count(); }
    bool GetQualiErgebnis(int index, QString& fahrer, QString& fahrzeug, qint32& zeit, qint32& tank,
                          qint32& spur) const;
    // Index 0 first sorts the entries in qualifying order.
    bool GetQualiErgebnisSortiert(int index, QString& fahrer, QString& fahrzeug, qint32& zeit,
                                  qint32& tank, qint32& spur);
    bool GetQualiPlatz(int index, TFahrerObj*& eintrag);
    bool GetQualiEintrag(int index, TFahrerObj*& eintrag) const;
    // The tank is reported as 100000 when the time is 0.
    bool QualiZeitVonFahrer(const QString& fahrer, qint32& zeit, qint32& tank) const;
    bool HatQualiZeiten() const;
    bool IstQualiKomplett() const;
    // The place the driver would take with that time; 0 when he has no entry. The entries
    // stay in qualifying order, every time unchanged.
    int QualiPlatzBeiZeit(const QString& fahrer, qint32 zeit);
    // The best entry when it has a time, with the pole points of `punkte`.
    bool PoleFahrer(QString& fahrer, TPunkte& punkteWert, const TPunkteList& punkte);
    bool PoleFahrer(QString& fahrer, TPunkte& punkteWert);
    void SortiereQuali();
    void LoescheQualiFahrer(const QString& fahrer);
    void LoescheQualiErgebnisse() { QualiErgebnisse.Clear(); }
    void LoescheQualiLaeufe() { QualiLaeufe.Clear(); }
    void LoescheQualiAlles();
    void AddQualiLauf(qint32 lauf, const QString& fahrer, bool gefahren, qint32 zeit, qint32 slot,
                      qint32 steckPlatz);
    int AnzahlQualiLaeufe() const { return QualiLaeufe.Count(); }
    bool GetQualiLauf(int index, TRennSet*& lauf) const;
    bool FindeQualiLauf(qint32 lauf, qint32 slot, TRennSet*& ergebnis) const;
    bool FindeQualiLaufFahrer(const QString& fahrer, qint32 slot, TRennSet*& ergebnis) const;
    qint32 HoechsteQualiLaufNummer() const;
    void SetzeQualiLaufZeit(const QString& fahrer, qint32 slot, qint32 zeit);
    bool SummeQualiLaufZeiten(const QString& fahrer, qint32& summe) const;
    int AnzahlQualiLaeufeGefahren() const;
    bool GetQualiSummeAlleSpuren(int index, TFahrerObj*& eintrag);

    // ---- results, points and live positions (URennListAuswertung.cpp) ----
    // Result of one race; a race outside 1..AnzahlRennen is refused.
    TSerieResultat WerteRennenAus(qint32 rennen, const TPunkteList& punkte);
    TSerieResultat WerteRennenAus(qint32 rennen);
    void WerteDurchgangAus(const TPunkteList& punkte);
    void WerteDurchgangAus();
    void VergebePunkte(const TPunkteList& punkte);
    void WerteZusatzpunkteAus(const TPunkteList& punkte);
    void WerteZusatzpunkteAus();
    // Appends the indexes of all starts in start order.
    void SortiereRennSets(QStringList& liste) const;
    // Live positions from the driven starts and the slots' current laps; writes each slot's
    // SeriePosition (not with points per race).
    void UpdatePositionFahrer(const TPunkteList& punkte);
    void UpdatePositionFahrer();
    int PositionVonFahrername(const QString& fahrer) const;
    bool FahrernameBeiPosition(int n, QString& fahrer) const;
    TErgebnisSet* HoleErgebnis(const QString& fahrer);
    TPunkte GesamtPunkteFahrer(const QString& fahrer) const;
    bool ErgebnisRunden(const QString& fahrer, qint32& runden) const;
    // Index 0 first sorts by total points. False at or beyond the number of result records.
    bool GetErgebnisNachPunkten(int index, QString& fahrer, TPunkte& punkte);
    int AnzahlErgebnisse() const { return Ergebnisse.Count(); }
    TErgebnisSet* GetErgebnis(int index) const { return Ergebnisse.At(index); }
    void LoescheErgebnisse() { Ergebnisse.Clear(); }
    bool SchnellsterFahrerImRennen(qint32 rennen, QString& fahrer) const;
    void LetzterStartFahrer(const QString& fahrer, qint32& runden, qint32& tank, qint32& restzeit,
                            qint32& teilStrecke) const;
    bool NochKeinStartGefahren(const QString& fahrer) const;
    bool LetzterOffenerStart(const QString& fahrer) const;

    // ---- storage (URennListXml.cpp) ----
    // Appends the heat's "Durchgang" element to the document's root: attributes, lanes,
    // qualifying settings, race rules, qualifying entries and runs, starts, results, training,
    // team records and add-on points, then what the heat kept from the document it was read
    // from. A heat read from a damaged element that is still as it was read appends that
    // element as it was stored (Schaden).
    void SchreibeXML(pugi::xml_node root) const;
    // Reads a "Durchgang" element into this heat, which holds the race day, AnzahlRennen,
    // lanes and CourseTyp the series read from it. The search starts after `nach` (the
    // "AktiveSlots" child; an empty node: the first child) and each group follows the one
    // before as the writer writes them. Values outside the heat's bounds are left out or held
    // to them: noted in the reading context (seriexml::TSchadensKontext) when there is one,
    // else with a line in the system log.
    void LeseXML(const pugi::xml_node& durchgang, const pugi::xml_node& nach);
    // True when the heat was read from a damaged element and a change to it has been made
    // since (its next save writes it anew).
    bool IstGeaendertSeitDemLesen() const;

    TDurchgangSchaden Schaden; // what its reading found damaged, and the element as stored

private:
    TSerieResultat PruefeRennen(qint32 rennen) const;
    void LeseStarts(seriexml::TKindSuche& suche);
    void Protokolliere(const QString& text) const;
    void SchreibeNeu(pugi::xml_node root) const;

    TXmlRest m_XmlRest; // unknown attributes and children of the "Durchgang" element
};

// Place points of a live position among that many participants.
TPunkte PunkteFuerPosition(int teilnehmer, int position, const TPunkteList& punkte);
