// The race list of a heat: the plans of all groups written into the heat as starts.
#include "series/USerie.h"

#include "series/USerieLock.h"

#include <algorithm>

namespace {

// Puts the series' track kind back however the build ends.
class TBahnTypZurueck
{
public:
    // Keeps a reference to the original, which must outlive this object, and a copy of its value
    // at this moment.
    explicit TBahnTypZurueck(quint8& typ) : m_Typ(typ), m_Gemerkt(typ) {}
    ~TBahnTypZurueck() { m_Typ = m_Gemerkt; }
    // A copy would write the old value back a second time, possibly after a later change.
    TBahnTypZurueck(const TBahnTypZurueck&) = delete;
    TBahnTypZurueck& operator=(const TBahnTypZurueck&) = delete;

private:
    quint8& m_Typ;
    quint8 m_Gemerkt;
};

} // namespace

// An error doesn't mean that nothing was built: races planned before a limit was hit, and starts
// that were accepted, stay in the heat while the collected messages are returned.
TSerieResultat TSerie::ErzeugeRennListen(TRennList& durchgang, quint8 umsortieren)
{
    TSerieSperre sperre(SerieLock());
    durchgang.LoescheStarts();
    durchgang.Teilnehmer.Clear();
    // Must come before the two switches below, or it would remember the replaced value. If both
    // are set, the second wins with 1.
    TBahnTypZurueck zurueck(CourseTyp);
    if (RennlistenWieAnalog)
        CourseTyp = 0;
    if (RennlistenWieDigital)
        CourseTyp = 1;

    QStringList fehler;
    auto plane = [&](TFahrerGruppe& g) {
        const qint32 rennen = ErzeugeSpurplan(g, &fehler);
        // Random distribution takes precedence, so umsortieren has no effect then. Otherwise
        // reordering applies only to groups with more drivers than lanes.
        if (ZufaelligeVerteilung) {
            MischeFahrer(g);
        } else if (umsortieren == 1 && g.AnzahlFahrer() > AnzahlSlots) {
            const TSerieResultat r = changeReihenfolgeFahrer(g);
            if (!r.Ok() && !fehler.contains(r.Fehler))
                fehler << r.Fehler;
        }
        return rennen;
    };
    auto fuegeEin = [&](const TFahrerGruppe& g, qint32 planRennen, qint32 rennen) {
        // planRennen selects the race in the group's own plan, rennen its number in the heat. The
        // position is p, while the lane comes from AktiveSlots[p].
        for (int p = 1; p <= AnzahlSlots; ++p) {
            const qint32 spur = AktiveSlots[p];
            QString fahrer;
            GetFahrerFuerSpur(g.GruppenNummer, planRennen, fahrer, spur);
            const TSerieResultat r =
                durchgang.AddStart(rennen, g.GruppenNummer, p, QString(), fahrer, spur);
            if (!r.Ok() && !fehler.contains(r.Fehler))
                fehler << r.Fehler;
        }
    };
    auto zuViele = [&] {
        fehler << QStringLiteral("Der Durchgang hätte mehr als %1 Rennen: Die weiteren Rennen "
                                 "werden nicht angelegt.")
                      .arg(MaxRennenImDurchgang);
    };

    // A negative number of repetitions counts as 0 and yields a heat without races.
    const int wiederholungen = std::max(Wiederholungen, 0);
    const int gruppen = Gruppen.Count();
    if (!GruppenAbwechselnd) {
        // Group after group, from the last one to the first.
        qint32 versatz = 0;
        bool voll = false;
        for (int w = 0; w < wiederholungen && !voll; ++w)
            for (int i = gruppen - 1; i >= 0; --i) {
                TFahrerGruppe& g = *Gruppen.At(i);
                const qint32 rennen = plane(g);
                // Tested before the first start is written, so a group goes in whole or not at
                // all. The break leaves only the inner loop; voll stops the repetitions.
                if (versatz + rennen > MaxRennenImDurchgang) {
                    zuViele();
                    voll = true;
                    break;
                }
                // After a group with 4 races, the next group's race 1 becomes race 5.
                for (qint32 r = 1; r <= rennen; ++r)
                    fuegeEin(g, r, r + versatz);
                versatz += rennen;
            }
        durchgang.AnzahlRennen = versatz;
    } else {
        // One race of each group in turn, from the last group on; a group whose races are
        // used up is passed over while the others go on.
        durchgang.AnzahlRennen = 0;
        for (int w = 0; w < wiederholungen; ++w) {
            qint32 summe = 0;
            for (int i = gruppen - 1; i >= 0; --i) {
                TFahrerGruppe& g = *Gruppen.At(i);
                // Has to restart in each repetition; a counter left at its end would make every
                // group seem used up in the loop below.
                g.RennZaehler = 0;
                summe += plane(g);
            }
            // Here the whole repetition is dropped if it doesn't fit, since its groups are
            // interleaved.
            if (durchgang.AnzahlRennen + summe > MaxRennenImDurchgang) {
                zuViele();
                break;
            }
            int naechste = gruppen - 1;
            for (qint32 k = 1; k <= summe; ++k)
                for (;;) {
                    TFahrerGruppe& g = *Gruppen.At(naechste);
                    naechste = naechste > 0 ? naechste - 1 : gruppen - 1;
                    // If the last group has 2 races and the first 3, the order is last 1, first 1,
                    // last 2, first 2, first 3; the last group is passed over at the fifth. The
                    // search ends only because summe matches the groups' AnzahlRennen taken
                    // together.
                    if (g.AnzahlRennen >= ++g.RennZaehler) {
                        fuegeEin(g, g.RennZaehler, durchgang.AnzahlRennen + k);
                        break;
                    }
                }
            durchgang.AnzahlRennen += summe;
        }
    }
    if (fehler.isEmpty())
        return {};
    return TSerieResultat::Fehlerhaft(fehler.join(QLatin1Char('\n')));
}
