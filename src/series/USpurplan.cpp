// Lane plans of one driver group: the analogue and digital planners, the start order and the
// look-up of a plan's driver.
#include "series/USerie.h"

#include "series/USpurplanTabellen.h"

#include <algorithm>

using spurplan::Versatz;
using spurplan::Zickzack;

namespace {

// Bounds every index here: the analogue plan with more drivers than lanes needs one race per
// driver, so 250 drivers already reach race 250, the last one GetFahrerFuerSpur accepts.
constexpr int kMaxFahrerInGruppe = 250;

int AktiveSpuren(const LkArray<qint32, 1, 8>& spuren)
{
    return int(std::count_if(spuren.begin(), spuren.end(), [](qint32 s) { return s > 0; }));
}

// Drops the text when the caller passed no list, and stores equal texts once, so planning several
// groups reports a missing lane a single time.
void Merke(QStringList* fehler, const QString& text)
{
    if (fehler && !fehler->contains(text))
        fehler->append(text);
}

} // namespace

qint32 TSerie::ErzeugeSpurplan(TFahrerGruppe& g, QStringList* fehler)
{
    // The plan holds driver numbers that GetFahrerFuerSpur translates through Reihenfolge.
    // Planning resets that table to 1:1, so MischeFahrer has an effect only when it runs
    // afterwards.
    for (int d = 1; d <= 250; ++d)
        g.Reihenfolge[d] = d;
    AnzahlSlots = AktiveSpuren(AktiveSlots);
    const int spuren = AnzahlSlots;
    const int fahrer = g.AnzahlFahrer();
    qint32 rennen = 0;
    if (spuren < 1) {
        g.Spurplan = {};
        Merke(fehler, QStringLiteral("Es ist keine Spur aktiv: Es werden keine Rennen geplant."));
    } else if (fahrer > kMaxFahrerInGruppe) {
        g.Spurplan = {};
        Merke(fehler, QStringLiteral("Gruppe %1 hat %2 Fahrer, höchstens %3 sind möglich: Sie "
                                     "bekommt keine Rennen.")
                          .arg(g.GruppenNummer)
                          .arg(fahrer)
                          .arg(kMaxFahrerInGruppe));
    } else if (JederGegenJeden) {
        rennen = ErzeugeJederGegenJeden(g, fahrer, spuren, CourseTyp != 0 && !RennlistenWieAnalog,
                                        fehler);
    } else {
        rennen = ErzeugeSpurplanNormal(g, fahrer, spuren, CourseTyp);
    }
    g.AnzahlRennen = rennen;
    AnzahlRennenPlan = rennen;
    return rennen;
}

// Fills plan[race][position] with 1-based driver numbers and returns the number of races; places
// left untouched stay empty.
qint32 TSerie::ErzeugeSpurplanNormal(TFahrerGruppe& g, int fahrer, int spuren, quint8 bahnTyp)
{
    g.Spurplan = {};
    if (spuren < 1 || spuren > 8 || fahrer < 0 || fahrer > kMaxFahrerInGruppe)
        return 0;
    auto& plan = g.Spurplan;

    if (bahnTyp != 0) {
        // Digital: every car can use every lane, so races are only filled.
        if (fahrer <= spuren) {
            for (int i = 1; i <= fahrer; ++i)
                plan[1][i] = i;
            return 1;
        }
        // Rounded up: 9 drivers on 4 lanes give 3 races. The first takes 4 drivers, the remaining
        // 5 are split 3 and 2, instead of leaving one driver alone in the last race.
        const int rennen = fahrer / spuren + (fahrer % spuren > 0 ? 1 : 0);
        int d = 0;
        for (int r = 1; r <= rennen - 2; ++r)
            for (int p = 1; p <= spuren; ++p)
                plan[r][p] = ++d;
        // The rest is split over the last two races, the larger half first.
        const int rest = fahrer - (rennen - 2) * spuren;
        const int erste = (rest + 1) / 2;
        for (int p = 1; p <= erste; ++p)
            plan[rennen - 1][p] = ++d;
        for (int p = 1; p <= rest - erste; ++p)
            plan[rennen][p] = ++d;
        return rennen;
    }

    if (fahrer <= spuren) {
        // Every driver once on every lane, starting spread out over the zigzag order.
        for (int j = 1; j <= spuren; ++j)
            for (int k = 1; k <= fahrer; ++k) {
                // With 4 lanes driver 2 starts at index 4 and wraps to 1, 2, 3, which Zickzack
                // turns into positions 2, 1, 3, 4. The start indexes of the drivers differ, so no
                // two share a position in a race. The sum is at most 2 * spuren - 1, so the
                // remainder is never 0.
                int c = Versatz(spuren, k) + j - 1;
                if (c > spuren)
                    c %= spuren;
                plan[j][Zickzack(spuren, std::max(c, 1))] = k;
            }
        return spuren;
    }

    // More drivers than lanes: each driver enters at the first position of the zigzag order
    // and moves one step along it per race; the plan wraps around at its end.
    for (int k = 1; k <= spuren; ++k) {
        // With 3 lanes and 5 drivers, driver 3 enters at index 3 in race 1 and has only that race
        // before the end of the order. The second loop gives the missing indexes 1 and 2 in races
        // 4 and 5.
        for (int r = 1; r <= spuren - k + 1; ++r)
            plan[r][Zickzack(spuren, k + r - 1)] = k;
        for (int t = 1; t <= k - 1; ++t)
            plan[fahrer - k + 1 + t][Zickzack(spuren, t)] = k;
    }
    // These drivers enter at index 1, one race after the other, from race 2 on; the last one
    // finishes in race `fahrer`.
    for (int i = spuren + 1; i <= fahrer; ++i)
        for (int t = 1; t <= spuren; ++t)
            plan[i - spuren + t][Zickzack(spuren, t)] = i;
    return fahrer;
}

// Shuffles by random swaps in Reihenfolge only; plan and driver list stay as they are.
void TSerie::MischeFahrer(TFahrerGruppe& g)
{
    for (int d = 1; d <= 250; ++d)
        g.Reihenfolge[d] = d;
    const int fahrer = std::min(g.AnzahlFahrer(), kMaxFahrerInGruppe);
    if (fahrer < 2)
        return;
    for (int i = 0; i < 5 * fahrer; ++i) {
        const int b = Zufall(1, fahrer);
        const int c = Zufall(1, fahrer);
        if (b != c)
            std::swap(g.Reihenfolge[b], g.Reihenfolge[c]);
    }
}

// Reorders the names so that race 1 seats the first drivers in position order. If its row is 1, 4,
// 2, 3, the names A, B, C, D, E become A, C, D, B, E, and positions 1 to 4 then show A, B, C, D
// while Reihenfolge is 1:1.
TSerieResultat TSerie::changeReihenfolgeFahrer(TFahrerGruppe& g)
{
    const int fahrer = g.AnzahlFahrer();
    QStringList alt;
    for (int i = 0; i < fahrer; ++i)
        alt << g.Fahrer.At(i)->FahrerName;
    QStringList neu = alt;
    int naechster = 0;
    for (int p = 1; p <= std::min(AnzahlSlots, 8); ++p) {
        const int a = g.Spurplan[1][p];
        if (a <= 0)
            continue;
        // Checked before the group's list is touched, so the error leaves the drivers unchanged.
        if (a > fahrer)
            return TSerieResultat::Fehlerhaft(
                QStringLiteral("changeReihenfolgeFahrer: Unerwarteter Fehler aufgetreten !"));
        neu[a - 1] = naechster < fahrer ? alt.at(naechster++) : QString();
    }
    // Frees the old driver objects, so pointers to them end here; only the names are carried over.
    g.Fahrer.Clear();
    for (const QString& name : std::as_const(neu))
        g.Fahrer.Add(name)->FahrerName = name;
    return {};
}

bool TSerie::GetFahrerFuerSpur(qint32 gruppe, qint32 rennen, QString& fahrer, qint32 spur) const
{
    fahrer.clear();
    const TFahrerGruppe* g = FindeGruppe(gruppe);
    if (!g || spur < 1 || spur > 8 || rennen < 1 || rennen > 250)
        return false;
    const auto platz = std::find(AktiveSlots.begin(), AktiveSlots.end(), spur);
    if (platz == AktiveSlots.end())
        return false;
    // The plan is indexed by the lane's place in AktiveSlots, not by its number: if that array
    // starts 2, 5, lane 5 is position 2.
    const int d = g->Spurplan[rennen][int(platz - AktiveSlots.begin()) + 1];
    if (d < 1 || d > 250)
        return false;
    // At gives nullptr outside the list, which covers a plan that names more drivers than the
    // group now has.
    const TFahrerObj* f = g->Fahrer.At(g->Reihenfolge[d] - 1);
    if (!f)
        return false;
    fahrer = f->FahrerName;
    return true;
}
