// A heat as one "Durchgang" element of the heat document. The order of the children is part of
// the format: the reader searches each group after the one before.
#include "series/URennList.h"

#include "core/ULogFileHelper.h"
#include "series/URennDatenXml.h"
#include "series/USerieXmlWerte.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace seriexml;

namespace {

// The result is a temporary. Its constData() is valid only until the end of the calling statement,
// so pass it straight on and don't store the pointer.
QByteArray Nummeriert(const char* name, int n)
{
    return QByteArray(name) + QByteArray::number(n);
}

// "Quali" or "QualiAAS" followed by a number.
bool IstNummeriert(const char* name, const char* stamm)
{
    // At least one digit must follow and nothing else: "Quali12" fits the stem "Quali", but
    // "Quali", "QualiEinstellung" and "QualiAAS3" do not. That is why IstBekanntesKind asks for
    // each stem separately.
    const size_t laenge = std::strlen(stamm);
    if (std::strncmp(name, stamm, laenge) != 0 || name[laenge] == '\0')
        return false;
    for (const char* c = name + laenge; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// Keep this in step with SchreibeNeu. A child written there but not listed here would be kept as a
// remainder on reading and then written a second time. AktiveSlots is listed although LeseXML
// takes no lanes from it.
bool IstBekanntesKind(const char* name)
{
    static const char* const namen[] = {"AktiveSlots",     "QualiEinstellung", "Rennen",
                                        "RennNummer",      "ErgebnisSet",      "TrainingsSet",
                                        "TeamGefahrenSet", "PunkteAddOnSet"};
    for (const char* n : namen)
        if (std::strcmp(name, n) == 0)
            return true;
    return IstNummeriert(name, "Quali") || IstNummeriert(name, "QualiAAS");
}

bool IstBekanntesAttribut(const char* name)
{
    // The same rule holds for attributes: those SchreibeNeu sets itself must not also land in the
    // remainder.
    return std::strcmp(name, "Renntag") == 0 || std::strcmp(name, "AnzahlRennen") == 0 ||
           std::strcmp(name, "CourseTyp") == 0;
}

} // namespace

// ---- writing ------------------------------------------------------------------------------

void TRennList::SchreibeXML(pugi::xml_node root) const
{
    // Without a stored element the heat is written directly. Otherwise it is first built in a
    // scratch document, since the comparison needs the complete new element.
    if (!Schaden.HatGespeichertes()) {
        SchreibeNeu(root);
        return;
    }
    pugi::xml_document neu;
    SchreibeNeu(neu);
    // While the heat still matches what was read, the stored element is written back in place of
    // the new one; after a change Unveraendert yields an empty node and the new element is taken.
    const pugi::xml_node gespeichert = Schaden.Unveraendert(neu.first_child());
    root.append_copy(gespeichert ? gespeichert : neu.first_child());
}

bool TRennList::IstGeaendertSeitDemLesen() const
{
    // With no stored element there is nothing to compare against, so the answer is false even if
    // the heat was edited.
    if (!Schaden.HatGespeichertes())
        return false;
    pugi::xml_document neu;
    SchreibeNeu(neu);
    return !Schaden.Unveraendert(neu.first_child());
}

void TRennList::SchreibeNeu(pugi::xml_node root) const
{
    // The three known attributes come first and the unknown ones kept from reading follow.
    pugi::xml_node d = root.append_child("Durchgang");
    SetzeText(d, "Renntag", Renntag);
    SetzeInt(d, "AnzahlRennen", AnzahlRennen);
    SetzeInt(d, "CourseTyp", CourseTyp);
    m_XmlRest.SchreibeAttribute(d);

    pugi::xml_node spurenElement = d.append_child("AktiveSlots");
    // The element is numbered by position and its value is the lane. Positions with 0 are left
    // out, so lanes 3 and 5 on positions 1 and 2 give Slot1 = 3 and Slot2 = 5.
    for (int p = 1; p <= 8; ++p)
        if (AktiveSlots[p] > 0)
            SetzeInt(spurenElement, Nummeriert("Slot", p).constData(), AktiveSlots[p]);
    SetzeBool(d.append_child("QualiEinstellung"), "QualiAufAllenSpuren",
              QualiEinstellungen.QualiAufAllenSpuren);
    SchreibeRennDaten(d.append_child("Rennen"), RennDaten);

    int i = 0;
    for (const auto& e : QualiErgebnisse) {
        const TFahrerObj& q = *e.Objekt;
        ++i;
        // The number is part of both the element and its attribute names, so the second entry is
        // Quali2 with Fahrer2 and Spur2. Numbering must stay free of gaps, because the reader
        // stops at the first number it doesn't find.
        pugi::xml_node x = d.append_child(Nummeriert("Quali", i).constData());
        SetzeElementText(x, q.FahrerName);
        SetzeText(x, Nummeriert("Fahrer", i).constData(), q.FahrerName);
        SetzeText(x, Nummeriert("Fahrzeug", i).constData(), q.FahrzeugName);
        SetzeInt(x, Nummeriert("QualiZeit", i).constData(), q.QualiZeit);
        SetzeInt(x, Nummeriert("TankStand", i).constData(), q.TankStand);
        SetzeInt(x, Nummeriert("Spur", i).constData(), q.Spur);
    }
    i = 0;
    for (const auto& e : QualiLaeufe) {
        const TRennSet& l = *e.Objekt;
        // Here only the element name carries the number. The attribute is spelled "Steckplatz",
        // unlike "SteckPlatz" in the starts, and the reader expects exactly this difference.
        pugi::xml_node x = d.append_child(Nummeriert("QualiAAS", ++i).constData());
        SetzeElementText(x, l.FahrerName);
        SetzeInt(x, "QualiZeit", l.QualiZeit);
        SetzeInt(x, "Slot", l.Slot);
        SetzeInt(x, "Steckplatz", l.SteckPlatz);
        SetzeInt(x, "RennNummer", l.RennNummer);
        SetzeBool(x, "Gefahren", l.Gefahren != 0);
    }

    // Race by race and lane position by lane position; sorted once rather than searched per
    // race, so a large AnzahlRennen costs nothing. Two starts on one lane position of a race
    // (a damaged heat, reported when it is read) are both written, in list order: dropping
    // one would lose its laps and points.
    std::vector<const TRennSet*> starts;
    const int hoechsterPlatz = HoechsterSteckPlatz();
    // Starts outside the heat's range are not written: with AnzahlRennen 10, a start in race 11 is
    // left out. AnzahlRennen therefore has to be right before saving.
    for (const auto& e : Starts) {
        const TRennSet& s = *e.Objekt;
        if (s.RennNummer >= 1 && s.RennNummer <= AnzahlRennen && s.SteckPlatz >= 1 &&
            s.SteckPlatz <= hoechsterPlatz)
            starts.push_back(&s);
    }
    // Race 2 position 1 comes after race 1 position 3. Equal pairs count as equivalent, and only a
    // stable sort keeps them in list order.
    std::stable_sort(starts.begin(), starts.end(), [](const TRennSet* a, const TRennSet* b) {
        return std::pair(a->RennNummer, a->SteckPlatz) < std::pair(b->RennNummer, b->SteckPlatz);
    });
    for (const TRennSet* start : starts) {
        const TRennSet& s = *start;
        pugi::xml_node x = d.append_child("RennNummer");
        // The race number is the element's text, and LeseStarts takes it from there, not from an
        // attribute.
        SetzeElementInt(x, s.RennNummer);
        SetzeInt(x, "RennNummerAktuell", s.RennNummerAktuell);
        SetzeInt(x, "Gruppe", s.Gruppe);
        SetzeInt(x, "Slot", s.Slot);
        SetzeInt(x, "SteckPlatz", s.SteckPlatz);
        SetzeText(x, "FahrerName", s.FahrerName);
        SetzeText(x, "FahrzeugName", s.FahrzeugName);
        SetzeBool(x, "Gefahren", s.Gefahren != 0);
        SetzeInt(x, "Restzeit", s.Restzeit);
        SetzeInt(x, "Gesamtzeit", s.Gesamtzeit);
        SetzeInt(x, "Runden", s.Runden);
        SetzeInt(x, "TeilStrecke", s.TeilStrecke);
        SetzeInt(x, "SchnellsteRunde", s.SchnellsteRunde);
        SetzeInt(x, "TankStand", s.TankStand);
        SetzeInt(x, "Platz", s.Platz);
        SetzePunkte(x, "Punkte", s.Punkte);
        SetzeText(x, "TeamFahrerMitSchnellsterRz", s.TeamFahrerMitSchnellsterRz);
    }

    i = 0;
    for (const auto& e : Ergebnisse) {
        const TErgebnisSet& r = *e.Objekt;
        pugi::xml_node x = d.append_child("ErgebnisSet");
        // This running number is for the document alone; LeseXML finds the result by FahrerName.
        SetzeElementInt(x, ++i);
        SetzeText(x, "FahrerName", r.FahrerName);
        SetzeInt(x, "Runden", r.Runden);
        SetzeInt(x, "TeilStrecke", r.TeilStrecke);
        SetzeInt(x, "RestZeit", r.RestZeit);
        SetzeInt(x, "Platz", r.Platz);
        SetzePunkte(x, "Punkte", r.Punkte);
    }
    i = 0;
    for (const auto& e : TrainingSets) {
        const TTrainingSet& t = *e.Objekt;
        pugi::xml_node x = d.append_child("TrainingsSet");
        SetzeElementInt(x, ++i);
        SetzeText(x, "FahrerName", t.FahrerName);
        SetzeInt(x, "Runden", t.Runden);
        SetzeInt(x, "SchnellsteRunde", t.SchnellsteRunde);
    }
    i = 0;
    for (const auto& e : TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        pugi::xml_node x = d.append_child("TeamGefahrenSet");
        SetzeElementInt(x, ++i);
        SetzeText(x, "TeamName", t.TeamName);
        SetzeText(x, "FahrerName", t.FahrerName);
        SetzeInt(x, "AnzahlRunden", t.AnzahlRunden);
        SetzeInt(x, "SchnellsteRunde", t.SchnellsteRunde);
        SetzeInt(x, "GesamtZeit", t.GesamtZeit);
        SetzeInt(x, "SlotID", t.SlotID);
        SetzeInt(x, "RennNummer", t.RennNummer);
        SetzeText(x, "FahrzeugName", t.FahrzeugName);
    }
    // Add-on points by participant: the element's text is the participant's number.
    i = 0;
    for (const auto& e : Teilnehmer) {
        // Counted before the lookup, so the number stays that of the participant: if only the
        // first and third have add-on points, the texts are 1 and 3.
        ++i;
        const TPunkteAddOnSet* p = GetPunkteAddOn(e.Objekt->FahrerName);
        if (!p)
            continue;
        pugi::xml_node x = d.append_child("PunkteAddOnSet");
        SetzeElementInt(x, i);
        SetzeText(x, "FahrerName", p->FahrerName);
        SetzePunkte(x, "PunkteAddOn", p->PunkteAddOn);
    }

    // Unknown children go last, so they don't come between the groups the reader looks for in
    // order.
    m_XmlRest.SchreibeKnoten(d);
}

// ---- reading ------------------------------------------------------------------------------

void TRennList::Protokolliere(const QString& text) const
{
    // An active damage context takes the bare text and ends the matter; only without one does the
    // message go to the system log, with heat and race day in front.
    if (TSchadensKontext::Aktiv()) {
        TSchadensKontext::Melde(text);
        return;
    }
    LogSystem(QStringLiteral("Serie, Durchgang %1 am Renntag \"%2\": %3")
                  .arg(Durchgang)
                  .arg(Renntag, text));
}

// Fills the heat group by group in the order SchreibeNeu writes. Entries that can't be used are
// passed over one at a time, so a damaged element doesn't cost the rest of the heat.
void TRennList::LeseXML(const pugi::xml_node& durchgang, const pugi::xml_node& nach)
{
    // Emptied first, so reading again doesn't pile up remainders. Nodes that aren't elements, such
    // as comments, are kept as well.
    m_XmlRest.Leere();
    for (const pugi::xml_attribute& a : durchgang.attributes())
        if (!IstBekanntesAttribut(a.name()))
            m_XmlRest.MerkeAttribut(a);
    for (const pugi::xml_node& k : durchgang.children())
        if (k.type() != pugi::node_element || !IstBekanntesKind(k.name()))
            m_XmlRest.MerkeKnoten(k);

    // All groups, including the starts in LeseStarts, share this one search. Its position moves on
    // with them, so the blocks below can't be swapped freely.
    TKindSuche suche(durchgang, nach);
    // A missing element leaves the current setting unchanged, and the same goes for "Rennen"
    // below.
    if (const pugi::xml_node q = suche.Naechstes("QualiEinstellung"))
        QualiEinstellungen.QualiAufAllenSpuren = LiesBool(q, "QualiAufAllenSpuren");
    if (const pugi::xml_node r = suche.Naechstes("Rennen"))
        LeseRennDaten(r, RennDaten);

    for (int i = 1;; ++i) {
        const pugi::xml_node q = suche.Naechstes(Nummeriert("Quali", i).constData());
        // No count is stored, so the first missing number or empty element text ends the list. The
        // text serves only for this test; the driver comes from the FahrerN attribute.
        if (!q || ElementText(q).isEmpty())
            break;
        QString fehler;
        AddUpdateQuali(LiesText(q, Nummeriert("Fahrer", i).constData()),
                       LiesText(q, Nummeriert("Fahrzeug", i).constData()),
                       LiesInt(q, Nummeriert("QualiZeit", i).constData()),
                       LiesInt(q, Nummeriert("TankStand", i).constData()),
                       LiesInt(q, Nummeriert("Spur", i).constData()), &fehler);
        // Only rejected entries are reported. An empty driver or a time of -1 leaves fehler empty
        // and passes silently.
        if (!fehler.isEmpty())
            Protokolliere(QStringLiteral("Quali%1 übergangen: %2").arg(i).arg(fehler));
    }

    // The runs are loaded after the entries because AddUpdateQuali also writes into matching runs.
    // Were they already in place, it would overwrite their times and mark them as driven.
    LoescheQualiLaeufe();
    for (int i = 1;; ++i) {
        const pugi::xml_node l = suche.Naechstes(Nummeriert("QualiAAS", i).constData());
        if (!l || ElementText(l).isEmpty())
            break;
        const qint32 lauf = LiesInt(l, "RennNummer");
        const qint32 slot = LiesInt(l, "Slot");
        // The upper limit also bounds the loops in IstQualiKomplett and AnzahlQualiLaeufeGefahren,
        // which count up to the highest run number. A rejected run doesn't end the list; the next
        // number is still tried.
        if (lauf < 1 || lauf > MaxRennenImDurchgang || slot < 1 || slot > 8) {
            Protokolliere(QStringLiteral("QualiAAS%1 übergangen: Lauf %2 auf Spur %3")
                              .arg(i)
                              .arg(lauf)
                              .arg(slot));
            continue;
        }
        // Unlike lane and run number, a position out of range is corrected instead of rejected: 9
        // becomes 8 and -1 becomes 0.
        AddQualiLauf(lauf, ElementText(l), LiesBool(l, "Gefahren"), LiesInt(l, "QualiZeit"), slot,
                     std::clamp(LiesInt(l, "Steckplatz"), 0, 8));
    }

    LeseStarts(suche);

    LoescheErgebnisse();
    for (pugi::xml_node e = suche.Naechstes("ErgebnisSet"); e; e = suche.Naechstes("ErgebnisSet")) {
        const QString fahrer = LiesText(e, "FahrerName");
        if (IstLeererFahrer(fahrer))
            continue;
        // The pointer is used without a check, so the empty-driver test above has to stay before
        // it.
        TErgebnisSet& r = *HoleErgebnis(fahrer);
        r.Runden = LiesInt(e, "Runden");
        // Kept within 0 to 99, so a damaged 130 is read as 99.
        r.TeilStrecke = std::clamp(LiesInt(e, "TeilStrecke"), 0, 99);
        r.RestZeit = LiesInt(e, "RestZeit");
        r.Platz = LiesInt(e, "Platz");
        r.Punkte = LiesPunkte(e, "Punkte");
    }
    LoescheTrainingSets();
    for (pugi::xml_node e = suche.Naechstes("TrainingsSet"); e;
         e = suche.Naechstes("TrainingsSet")) {
        const QString fahrer = LiesText(e, "FahrerName");
        if (IstLeererFahrer(fahrer))
            continue;
        TTrainingSet& t = *HoleTrainingSet(fahrer);
        t.Runden = LiesInt(e, "Runden");
        t.SchnellsteRunde = LiesInt(e, "SchnellsteRunde");
    }
    LoescheTeamFahrerSets();
    for (pugi::xml_node e = suche.Naechstes("TeamGefahrenSet"); e;
         e = suche.Naechstes("TeamGefahrenSet")) {
        const QString team = LiesText(e, "TeamName");
        // Each element adds its own set under the team name, so several drivers of one team, or
        // one driver in several races, stay separate.
        TTeamFahrerSet& t = *TeamFahrerSets.Add(team);
        t.TeamName = team;
        t.FahrerName = LiesText(e, "FahrerName");
        t.AnzahlRunden = LiesInt(e, "AnzahlRunden");
        t.SchnellsteRunde = LiesInt(e, "SchnellsteRunde");
        t.GesamtZeit = LiesInt(e, "GesamtZeit");
        t.SlotID = LiesInt(e, "SlotID");
        t.RennNummer = LiesInt(e, "RennNummer");
        t.FahrzeugName = LiesText(e, "FahrzeugName");
        // This flag isn't part of the document; whatever is read counts as final.
        t.Vorlaeufig = 0;
    }
    ClrPunkteAddOn();
    for (pugi::xml_node e = suche.Naechstes("PunkteAddOnSet"); e;
         e = suche.Naechstes("PunkteAddOnSet")) {
        const QString fahrer = LiesText(e, "FahrerName");
        // Points are assigned by driver name; the participant number in the element's text is not
        // used.
        if (!IstLeererFahrer(fahrer))
            SetPunkteAddOn(fahrer, LiesPunkte(e, "PunkteAddOn"));
    }
}

// Each start passes AddStart first and is filled with its results only after being accepted.
// Rejected starts are logged, apart from those without a driver, which are skipped silently.
void TRennList::LeseStarts(TKindSuche& suche)
{
    // AnzahlRennen becomes the highest race number of the starts read (for a document this
    // program wrote, the race of the last start), so no start read lies beyond it.
    qint32 hoechstes = 0;
    // The driver of the first start read on each lane position of each race.
    QHash<std::pair<qint32, qint32>, QString> belegt;
    for (pugi::xml_node e = suche.Naechstes("RennNummer"); e; e = suche.Naechstes("RennNummer")) {
        const QString fahrer = LiesText(e, "FahrerName");
        if (IstLeererFahrer(fahrer))
            continue;
        const qint32 rennen = ElementInt(e);
        // Checked before AddStart and before the maximum is raised, so one damaged number can't
        // inflate AnzahlRennen.
        if (rennen < 1 || rennen > MaxRennenImDurchgang) {
            Protokolliere(QStringLiteral("Start von %1 in Rennen %2 übergangen (Rennen 1 bis %3)")
                              .arg(fahrer)
                              .arg(rennen)
                              .arg(MaxRennenImDurchgang));
            continue;
        }
        const qint32 platz = LiesInt(e, "SteckPlatz");
        // The group is limited to its range, but position and lane go in as read, leaving it to
        // AddStart to refuse them and give the text for the log.
        const TSerieResultat r =
            AddStart(rennen, std::clamp(LiesInt(e, "Gruppe"), 0, MaxGruppenNummer), platz,
                     QString(), fahrer, LiesInt(e, "Slot"));
        if (!r.Ok()) {
            Protokolliere(QStringLiteral("Start übergangen: ") + r.Fehler);
            continue;
        }
        // The program never plans two starts on one lane position of a race; both are kept.
        if (const auto erster = belegt.constFind({rennen, platz}); erster != belegt.cend())
            Protokolliere(QStringLiteral("RennNummer %1 SteckPlatz %2 doppelt belegt: %3 und %4 "
                                         "(beide Starts bleiben erhalten)")
                              .arg(rennen)
                              .arg(platz)
                              .arg(*erster, fahrer));
        else
            belegt.insert({rennen, platz}, fahrer);
        // Races read as 1, 3, 2 leave AnzahlRennen at 1, 3, 3: a lower number arriving later
        // doesn't reduce it.
        hoechstes = std::max(hoechstes, rennen);
        AnzahlRennen = hoechstes;
        SetzeRennenGefahren(rennen, LiesBool(e, "Gefahren"));
        // Takes the start just added, relying on it being last in the list. Nothing between
        // AddStart and this line may add, remove or sort starts.
        TRennSet& s = *Starts.At(Starts.Count() - 1);
        s.RennNummerAktuell = LiesInt(e, "RennNummerAktuell");
        s.FahrzeugName = LiesText(e, "FahrzeugName");
        s.Restzeit = LiesInt(e, "Restzeit");
        s.Gesamtzeit = LiesInt(e, "Gesamtzeit");
        s.Runden = LiesInt(e, "Runden");
        s.TeilStrecke = std::clamp(LiesInt(e, "TeilStrecke"), 0, 99);
        s.SchnellsteRunde = LiesInt(e, "SchnellsteRunde");
        s.TankStand = LiesInt(e, "TankStand");
        s.Platz = LiesInt(e, "Platz");
        s.TeamFahrerMitSchnellsterRz = LiesText(e, "TeamFahrerMitSchnellsterRz");
        s.Punkte = LiesPunkte(e, "Punkte");
    }
}
