// The series model: one series race with its driver groups and its heats ("Durchgang"),
// filed under race days ("Renntag"), and the lane plans that turn the groups into the starts
// of a heat.
//
// Threading: the window thread and script handler threads under SerieLock (USerieLock.h).
#pragma once

#include "core/ULkArray.h"
#include "series/UFahrerGruppe.h"
#include "series/URennList.h"
#include "series/USerienListe.h"

#include <QLatin1String>
#include <QStringList>

#include <functional>
#include <memory>

class TPunkteList;

// The race day holding the heats of a simple race with lane change.
inline constexpr QLatin1String RenntagMitSlotwechsel("MitSlotwechsel");
class TXMLHelper;
namespace pugi {
class xml_node;
}

class TSerie
{
public:
    TSerie();
    ~TSerie();
    TSerie(const TSerie&) = delete;
    TSerie& operator=(const TSerie&) = delete;

    TSerienListe<TFahrerGruppe> Gruppen; // key: group number as decimal text
    TSerienListe<TRennList> Durchgaenge; // key: race-day name; in order of creation
    bool JederGegenJeden = false;
    LkArray<qint32, 1, 8> AktiveSlots; // lane of each lane position, 0 = unused
    qint32 AnzahlSlots = 0;
    quint8 CourseTyp = 0;
    bool ZufaelligeVerteilung = false;
    bool GruppenAbwechselnd = false;
    bool RennlistenWieAnalog = false;
    bool RennlistenWieDigital = false;
    qint32 Wiederholungen = 0;
    qint32 AnzahlRennenPlan = 0;

    // ---- groups ----
    void LoescheGruppen() { Gruppen.Clear(); }
    // Searches the groups in order, comparing names exactly.
    bool FindeFahrer(const QString& name, qint32& gruppe, int& index) const;
    TFahrerGruppe* GetGruppe(int listIndex) const { return Gruppen.At(listIndex); }
    TFahrerGruppe* FindeGruppe(qint32 gruppe) const;
    // Placeholder names are ignored; the group is created on first use.
    void AddFahrer(const QString& name, qint32 gruppe);
    int AnzahlFahrer(qint32 gruppe) const;
    // False (and an empty name) when the group or index does not exist.
    bool GetFahrer(qint32 gruppe, int index, QString& name) const;

    // ---- heats ----
    // Every operation that frees a heat first clears SerieDaten.AktuelleRennList when it
    // points at that heat.
    // Frees every heat (and what the heat document held beyond them).
    void LoescheDurchgaenge();
    // Frees every heat whose race day is exactly that name.
    void LoescheRenntag(const QString& renntag);
    void LoescheDurchgang(TRennList* durchgang);
    int AnzahlDurchgaenge(const QString& renntag) const;
    bool RenntagGefahren(const QString& renntag) const;
    // Recounts AnzahlSlots, then appends a new heat of the day with the series' lanes.
    TRennList* NeuerDurchgang(const QString& renntag);
    void AddDurchgang(const QString& renntag, std::unique_ptr<TRennList> durchgang);
    // The n-th (1-based) heat of the day; nullptr when there are fewer.
    TRennList* GetDurchgang(const QString& renntag, int n) const;
    void NummeriereDurchgaenge(const QString& renntag);
    TRennList* GetDurchgangByIndex(int index) const { return Durchgaenge.At(index); }
    // Number of heats over all race days.
    int AnzahlDurchgaengeGesamt() const { return Durchgaenge.Count(); }

    // ---- standings ----
    // Standings as copies of the result records: the whole series (empty race day, heat 0),
    // one race day (heat 0) or one heat. The heats are evaluated first; their own records are
    // never changed by the summing. A heat number without such a heat gives an error.
    TSerieResultat GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                          TErgebnisListe& liste, const TPunkteList& punkte);
    TSerieResultat GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                          TErgebnisListe& liste);

    // ---- race lists and lane plans (USpurplan.cpp, URennListenBau.cpp, UJederGegenJeden.cpp)
    // Plans are written in lane positions 1..AnzahlSlots; position p drives on lane
    // AktiveSlots[p]. A plan entry is a driver number d, the driver Fahrer[Reihenfolge[d]].

    // Rebuilds every start (and participant) of the heat from the groups, Wiederholungen times,
    // group after group from the last or with the groups alternating, and sets the heat's
    // AnzahlRennen. With `umsortieren` 1 the drivers of a group with more drivers than lanes
    // are first put in start order (changeReihenfolgeFahrer). A group that cannot be planned
    // adds no races; the result then says why in German, one line per reason.
    TSerieResultat ErzeugeRennListen(TRennList& durchgang, quint8 umsortieren);
    // Plans the group by the flags and track kind of the series; the number of races is also
    // stored in the group's AnzahlRennen and in AnzahlRennenPlan. No active lane, a round robin
    // on one lane or too many drivers give 0 races and a line in `fehler`.
    qint32 ErzeugeSpurplan(TFahrerGruppe& gruppe, QStringList* fehler = nullptr);
    // The analogue planner (track kind 0: every driver once on every lane) and the digital one
    // (any other kind: races filled in driver order). `fahrer` at most 250, `spuren` 1..8.
    qint32 ErzeugeSpurplanNormal(TFahrerGruppe& gruppe, int fahrer, int spuren, quint8 bahnTyp);
    // Shuffles the group's start order (Reihenfolge) with the random source.
    void MischeFahrer(TFahrerGruppe& gruppe);
    // Reorders the group's drivers so that the first race of its plan has the first drivers on
    // lane positions 1, 2, 3 ... The group keeps its drivers when its plan does not fit them.
    TSerieResultat changeReihenfolgeFahrer(TFahrerGruppe& gruppe);
    // The driver of the group's race on that lane by the plan; false with an empty name when
    // the group or race does not exist, the lane is not active or its position is free.
    bool GetFahrerFuerSpur(qint32 gruppe, qint32 rennen, QString& fahrer, qint32 spur) const;
    // The random source of MischeFahrer: a whole number in von..bis. An empty function puts
    // the program's generator back.
    void SetzeZufall(std::function<int(int von, int bis)> zufall);

    // ---- storage (USerieXml.cpp) ----
    // Frees all heats, then reads every "Durchgang" element of the heat document's root. The
    // series keeps the lanes and track kind of the last heat read. Other root elements (not
    // "Info") are kept and written back after the heats.
    //
    // Damaged values (numbers that are no numbers, a lane position without a readable lane,
    // starts or runs outside the heat) read as 0 or are left out; each is logged with the
    // series, race day, heat and field, and the heat keeps its stored element until a change
    // to it is saved (TRennList::Schaden). A lane position whose lane is damaged keeps its
    // place among the others and takes the lane its starts name, when they agree on one.
    // Returns one German line per damaged heat ("Renntag ..., Durchgang n: ..."), empty when
    // nothing was damaged. `abgebrochen`: the document's parse stopped early with this reason,
    // so its last heat is incomplete.
    QStringList LeseXML(TXMLHelper& xml, const QString& serienName = QString());
    QStringList LeseDokument(const pugi::xml_node& root, const QString& serienName,
                             const QString& abgebrochen = QString());
    // Appends one "Durchgang" element per heat to the root, then the kept elements.
    void SchreibeXML(TXMLHelper& xml) const;
    // After the heats were stored: heats read damaged whose change has now been stored forget
    // their stored element (logged).
    void NachDemSpeichern(const QString& serienName);

private:
    void VergissDurchgang(const TRennList* durchgang) const;
    qint32 ErzeugeJederGegenJeden(TFahrerGruppe& gruppe, int fahrer, int spuren,
                                  bool ohneWiederholung, QStringList* fehler);
    int Zufall(int von, int bis);

    TXmlRest m_XmlRest; // root elements of the heat document other than "Info" and the heats
    std::function<int(int, int)> m_Zufall;
};

// The program-wide series objects of GlobalData: the points table, the series in use
// (SerieDaten.AktuelleSerie), the team list, the second and third series. Created in that order
// (existing ones are freed first) and freed in reverse. Main thread, after ErzeugeLkData.
void ErzeugeSerienObjekte();
void FreigebeSerienObjekte();
