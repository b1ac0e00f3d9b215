// The series model: one series race with its driver groups and its heats ("Durchgang"),
// filed under race days ("Renntag").
//
// Heats read from storage are still kept as the stored elements themselves: LeseXML takes
// copies of the document's root "Durchgang" elements and SchreibeXML writes them back
// unchanged, so a series read and stored again loses nothing. They count among the heats of
// AnzahlDurchgaengeGesamt; the heats of the model (Durchgaenge) are built by the series pages.
//
// Threading: the window thread and script handler threads under SerieLock (USerieLock.h).
#pragma once

#include "core/ULkArray.h"
#include "series/UFahrerGruppe.h"
#include "series/URennList.h"
#include "series/USerienListe.h"

#include <QLatin1String>

#include <memory>

class TPunkteList;

// The race day holding the heats of a simple race with lane change.
inline constexpr QLatin1String RenntagMitSlotwechsel("MitSlotwechsel");
class TXMLHelper;

namespace pugi {
class xml_document;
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
    // Frees every heat, those held as stored elements too.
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
    // Number of heats over all race days, stored ones included.
    int AnzahlDurchgaengeGesamt() const;

    // ---- standings ----
    // Standings as copies of the result records: the whole series (empty race day, heat 0),
    // one race day (heat 0) or one heat. The heats are evaluated first; their own records are
    // never changed by the summing. A heat number without such a heat gives an error.
    TSerieResultat GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                          TErgebnisListe& liste, const TPunkteList& punkte);
    TSerieResultat GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                          TErgebnisListe& liste);

    // ---- storage ----
    void LeseXML(TXMLHelper& xml);
    void SchreibeXML(TXMLHelper& xml) const;

private:
    int AnzahlGespeicherteDurchgaenge() const;
    void VergissDurchgang(const TRennList* durchgang) const;

    std::unique_ptr<pugi::xml_document> m_Durchgaenge;
};

// The program-wide series objects of GlobalData: the points table, the series in use
// (SerieDaten.AktuelleSerie), the team list, the second and third series. Created in that order
// (existing ones are freed first) and freed in reverse. Main thread, after ErzeugeLkData.
void ErzeugeSerienObjekte();
void FreigebeSerienObjekte();
