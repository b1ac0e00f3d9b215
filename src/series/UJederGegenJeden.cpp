// The round robin ("Jeder gegen Jeden"): every driver meets every other. Each driver in turn
// is the anchor on the first lane for N - 1 races while the others are planned against him on
// the other lanes; the plan then takes the first race of every anchor, the second of every
// anchor, and so on.
#include "series/USerie.h"

#include "series/USpurplanTabellen.h"

#include <algorithm>
#include <vector>

namespace {

const QString kDummy = QStringLiteral("Dummy");
const QString kTemp = QStringLiteral("Temp");

// The opponents of one anchor: the drivers after the anchor's last place in the list and then
// those before it, planned as an analogue heat on lanes 2..L (all lanes without an anchor).
TRennList* ErzeugeGegnerDurchgang(TSerie& b, const QString& anker, const QStringList& fahrer,
                                  int spuren)
{
    b.LoescheRenntag(kTemp);
    b.AktiveSlots.Fuelle(0);
    for (int p = 1; p <= (anker.isEmpty() ? spuren : spuren - 1); ++p)
        b.AktiveSlots[p] = anker.isEmpty() ? p : p + 1;
    b.CourseTyp = 0;
    TRennList* heat = b.NeuerDurchgang(kTemp);
    b.LoescheGruppen();
    b.ZufaelligeVerteilung = false;
    b.GruppenAbwechselnd = false;
    b.RennlistenWieAnalog = false;
    b.RennlistenWieDigital = false;
    b.JederGegenJeden = false;
    b.Wiederholungen = 1;
    const int letzter = int(fahrer.lastIndexOf(anker));
    for (int i = letzter + 1; i < fahrer.size(); ++i)
        b.AddFahrer(fahrer.at(i), 0);
    for (int i = 0; i < letzter; ++i)
        b.AddFahrer(fahrer.at(i), 0);
    b.ErzeugeRennListen(*heat, anker.isEmpty() ? 0 : 1);
    return heat;
}

std::vector<int> FahrerImRennen(const LkArray<qint32, 1, 8>& rennen)
{
    std::vector<int> menge;
    for (qint32 d : rennen)
        if (d != 0)
            menge.push_back(d);
    std::sort(menge.begin(), menge.end());
    return menge;
}

} // namespace

qint32 TSerie::ErzeugeJederGegenJeden(TFahrerGruppe& g, int n, int spuren, bool ohneWiederholung,
                                      QStringList* fehler)
{
    g.Spurplan = {};
    auto melde = [&](const QString& text) {
        if (fehler && !fehler->contains(text))
            fehler->append(text);
        return 0;
    };
    if (n >= 17)
        return melde(QStringLiteral(
            "Mit der Option \"Jeder gegen Jeden\" können maximal 16 Fahrer teilnehmen !"));
    if (spuren < 2)
        return melde(QStringLiteral("Für \"Jeder gegen Jeden\" müssen mindestens zwei Spuren "
                                    "aktiv sein: Es werden keine Rennen geplant."));

    QStringList fahrer;
    for (int i = 1; i <= n; ++i)
        fahrer << QString::number(i);
    for (; n < spuren; ++n)
        fahrer << kDummy;
    const int proAnker = n - 1;
    const int gesamt = n * proAnker;

    // The anchors on lane 1, N - 1 races each.
    TSerie a;
    for (int p = 1; p <= spuren; ++p)
        a.AktiveSlots[p] = p;
    TRennList& heat = *a.NeuerDurchgang(RenntagMitSlotwechsel);
    QStringList anker;
    for (int d = 1; d <= n; ++d)
        anker << (n <= 8 ? fahrer.at(spurplan::Zickzack(n, d) - 1) : fahrer.at(d - 1));
    for (int d = 1; d <= n; ++d)
        for (int t = 1; t <= proAnker; ++t)
            heat.AddStart((d - 1) * proAnker + t, d, 1, QString(), anker.at(d - 1), 1);

    // Their opponents on lanes 2..L; the opponent heat always has N - 1 races.
    TSerie b;
    for (int d = 1; d <= n; ++d) {
        const TRennList* gegner = ErzeugeGegnerDurchgang(b, anker.at(d - 1), fahrer, spuren);
        for (int t = 1; t <= proAnker; ++t)
            for (int i = 2; i <= spuren; ++i)
                if (const TRennSet* s = gegner->GetStartAufSpur(t, i))
                    heat.AddStart((d - 1) * proAnker + t, d, i, QString(), s->FahrerName, i);
    }

    // A dummy anchor drops its whole race, a dummy opponent leaves his lane free.
    for (const auto& e : heat.Starts) {
        TRennSet& s = *e.Objekt;
        if (s.FahrerName != kDummy)
            continue;
        if (s.Slot != 1) {
            s.FahrerName.clear();
            continue;
        }
        const qint32 rennen = s.RennNummer;
        for (const auto& andere : heat.Starts)
            if (andere.Objekt->RennNummer == rennen) {
                andere.Objekt->FahrerName.clear();
                andere.Objekt->RennNummer = 0;
            }
    }

    // Into the plan, interleaving the anchors.
    std::vector<std::vector<const TRennSet*>> proRennen(size_t(gesamt) + 1);
    for (const auto& e : heat.Starts)
        if (e.Objekt->RennNummer >= 1 && e.Objekt->RennNummer <= gesamt &&
            !e.Objekt->FahrerName.isEmpty())
            proRennen[size_t(e.Objekt->RennNummer)].push_back(e.Objekt.get());
    auto& plan = g.Spurplan;
    int k = 1;
    int f = 1;
    for (int i = 0; i < gesamt; ++i) {
        for (const TRennSet* s : proRennen[size_t(f)])
            plan[k][s->Slot] = s->FahrerName.toInt();
        if (!proRennen[size_t(f)].empty())
            ++k;
        f += proAnker;
        if (f > gesamt)
            f = f - gesamt + 1;
    }
    const int rennen = k - 1;
    if (!ohneWiederholung)
        return rennen;

    // Without the second leg: a later race with the same drivers goes, the rest close up.
    for (int i = 1; i <= rennen; ++i) {
        const std::vector<int> menge = FahrerImRennen(plan[i]);
        if (menge.empty())
            continue;
        for (int j = i + 1; j <= rennen; ++j)
            if (FahrerImRennen(plan[j]) == menge)
                plan[j] = {};
    }
    int belegt = 0;
    for (int i = 1; i <= rennen; ++i) {
        if (FahrerImRennen(plan[i]).empty())
            continue;
        std::swap(plan[++belegt], plan[i]);
    }
    return belegt;
}
