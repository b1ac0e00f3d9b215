// The simple race with lane change: its heat planned over every lane without touching the
// loaded series, the start dialog deciding, each race's result going into the heat, the
// lane-change standings the race screens read, and the plain race on a digital track.
#include "common/Meldungstexte.h"
#include "core/SessionUmgebung.h"
#include "race/URennHelper.h"
#include "race/URennScreenSerie.h"
#include "race/USlotwechselRennen.h"
#include "screens/ULwScreenDaten.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieWertQuellen.h"

#include <map>
#include <set>

namespace {

// The after-race dialog as the race window opens it: keeps the answer function.
class TSpurwechselDialoge : public IRennHelperDialoge
{
public:
    int TrainingWechsel() override { return 2; }
    void TrainingsPlan() override {}
    bool NeuerDurchgang(const QString&, TRennList*) override { return false; }
    // Stores the answer function without calling it, so the test plays the director: it can check
    // the state while the dialog is open and then answer with a number of its choice.
    void NachRennen(std::function<void(quint8)> fertig) override
    {
        ++Geoeffnet;
        Fertig = std::move(fertig);
    }
    int Qualifikation(const TQualiKnoepfe&) override { return 2; }
    void QualiInitialStart() override {}
    void QualiLaeufe(TRennList*) override {}

    // Counts the openings, so a test can show that a race was decided without the dialog.
    int Geoeffnet = 0;
    std::function<void(quint8)> Fertig;
};

// Runs TRennScreenSerie without a race window: track and drivers are written straight into the
// global data, and m_Dialoge stands in for the program's dialogs. The starting point is three
// lanes with one driver on each.
class SlotwechselRennen : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        SetzeRennHelperDialoge(&m_Dialoge);
        GlobalData->Session.cbSpurwechselEinfachesRennen = true;
        Bahn(3,
             {{1, QStringLiteral("Anna")}, {2, QStringLiteral("Ben")}, {3, QStringLiteral("Cem")}});
    }
    void TearDown() override
    {
        // Global state outlives a test: the heat, the pointer to the fixture's own m_Dialoge and
        // the value sources set by a test are all taken back before the base class tears the
        // session down.
        BeendeSlotwechselRennen();
        SetzeRennHelperDialoge(nullptr);
        ScreenDaten().Quellen = nullptr;
        SessionUmgebung::TearDown();
    }

    // Writes all eight driver places, so a lane missing from the map gets an empty name and no
    // driver of an earlier call stays seated. A `kurs` of 1 makes the track digital.
    static void Bahn(int spuren, const std::map<int, QString>& fahrer, int kurs = 0)
    {
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = quint8(spuren);
        for (int s = 1; s <= 8; ++s)
            FahrerData[s].FahrerName = fahrer.count(s) ? fahrer.at(s) : QString();
    }

    // Every start of the heat: driver -> lanes.
    static std::map<QString, std::multiset<int>> SpurenJeFahrer(const TRennList& d)
    {
        // A multiset keeps duplicates: a driver planned twice on one lane shows up as {1, 1, ...}
        // instead of passing for one start.
        std::map<QString, std::multiset<int>> r;
        for (int i = 0; i < d.AnzahlRennSets(); ++i)
            r[d.GetRennSet(i)->FahrerName].insert(d.GetRennSet(i)->Slot);
        return r;
    }

    // Drives race `rennen` of the heat: the lane's laps and total time as given.
    void FahreRennen(TRennList& d, int rennen, const std::map<QString, std::pair<int, int>>& je)
    {
        // Clears the laps of the race before, which would otherwise still stand on a lane that
        // this race leaves free.
        for (int s = 1; s <= 8; ++s)
            TimerData->Slot[s] = tSlotData{};
        for (int i = 0; i < d.AnzahlRennSets(); ++i) {
            const TRennSet* st = d.GetRennSet(i);
            if (st->RennNummer != rennen || !je.count(st->FahrerName))
                continue;
            // The result is given per driver but counted per lane, and the driver's lane differs
            // from race to race, so the slot comes from his start in this race.
            TimerData->Slot[st->Slot].Runde = je.at(st->FahrerName).first;
            TimerData->Slot[st->Slot].GesamtZeit = je.at(st->FahrerName).second;
        }
        GlobalData->SerieDaten.LetztesRennen = rennen;
        // -1 stands for "not answered yet". The callback writes to this local, so the dialog's
        // answer has to come before the method returns.
        int antwort = -1;
        m_Serie.RennEndeDann([&](int a) { antwort = a; });
        ASSERT_TRUE(m_Dialoge.Fertig);
        m_Dialoge.Fertig(1);
        m_Antwort = antwort;
    }

    TSpurwechselDialoge m_Dialoge;
    TRennScreenSerie m_Serie;
    int m_Antwort = -1;
};

} // namespace

TEST_F(SlotwechselRennen, HeatPutsEveryDriverOnEveryLaneAndLeavesTheSeriesAlone)
{
    TSerie& serie = *GlobalData->SerieDaten.AktuelleSerie;
    // Values the planning could disturb: a driver in group 7, lane 1 mapped to 2 and a race day of
    // its own. They are checked again after both builds.
    serie.AddFahrer(QStringLiteral("Gruppenfahrer"), 7);
    serie.AktiveSlots[1] = 2;
    serie.NeuerDurchgang(QStringLiteral("Samstag"));

    // The empty name is a lane without a driver: four places, but only three drivers may appear in
    // the heat.
    const QStringList fahrer{QStringLiteral("Anna"), QString(), QStringLiteral("Ben"),
                             QStringLiteral("Cem")};
    for (int runde = 0; runde < 2; ++runde) { // a rebuild replaces the heat
        QString fehler;
        TRennList* d = ErzeugeSlotwechselRennen(serie, 4, 0, fahrer, &fehler);
        ASSERT_NE(d, nullptr) << fehler.toStdString();
        EXPECT_EQ(serie.AnzahlDurchgaenge(RenntagMitSlotwechsel), 1);
        const auto spuren = SpurenJeFahrer(*d);
        ASSERT_EQ(spuren.size(), 3u);
        for (const auto& [name, s] : spuren)
            EXPECT_EQ(s, (std::multiset<int>{1, 2, 3, 4})) << name.toStdString();
    }
    // The loaded series keeps its groups, lanes and other race days.
    qint32 gruppe = 0;
    int index = 0;
    EXPECT_TRUE(serie.FindeFahrer(QStringLiteral("Gruppenfahrer"), gruppe, index));
    EXPECT_EQ(gruppe, 7);
    EXPECT_EQ(serie.AktiveSlots[1], 2);
    EXPECT_EQ(serie.AnzahlDurchgaenge(QStringLiteral("Samstag")), 1);

    QString fehler;
    // Blank names count as no driver. The failed build returns no heat and gives a reason, and the
    // heat of the build before is gone too.
    EXPECT_EQ(ErzeugeSlotwechselRennen(serie, 4, 0, {QString(), QStringLiteral(" ")}, &fehler),
              nullptr);
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(serie.AnzahlDurchgaenge(RenntagMitSlotwechsel), 0);
}

TEST_F(SlotwechselRennen, StartDialogDecidesAndEndingDropsTheHeat)
{
    struct Fall
    {
        const char* name;
        quint8 antwort;
        bool start;
    };
    for (const Fall& f : {Fall{"start", 1, true}, Fall{"end", 2, false}, Fall{"quit", 3, false}}) {
        // An int instead of a bool, so that -1 tells a callback that never ran from one that said
        // no.
        int start = -1;
        m_Serie.BereiteRennenVorDann([&](bool s) { start = s; });
        ASSERT_TRUE(m_Dialoge.Fertig) << f.name;
        EXPECT_TRUE(m_Serie.RennenMitListe()) << f.name;
        EXPECT_EQ(GlobalData->SerieDaten.AktuelleRennList,
                  GlobalData->SerieDaten.AktuelleSerie->GetDurchgang(RenntagMitSlotwechsel, 1));
        // Empties the stored function before running it, so the next turn's check for Fertig
        // proves that the dialog opened anew.
        std::exchange(m_Dialoge.Fertig, {})(f.antwort);
        EXPECT_EQ(start, int(f.start)) << f.name;
        EXPECT_EQ(m_Serie.RennenMitListe(), f.start) << f.name;
        EXPECT_EQ(GlobalData->SerieDaten.AktuelleSerie->AnzahlDurchgaenge(RenntagMitSlotwechsel),
                  f.start ? 1 : 0)
            << f.name;
    }
    // Closing the race window forgets the heat.
    BeendeSlotwechselRennen();
    EXPECT_FALSE(m_Serie.RennenMitListe());
    EXPECT_EQ(GlobalData->SerieDaten.AktuelleRennList, nullptr);
    EXPECT_EQ(GlobalData->RennenMitSpurwechsel, 0);
}

TEST_F(SlotwechselRennen, DigitalTrackOrNoDriversRunsNoHeat)
{
    Bahn(4, {{1, QStringLiteral("Anna")}}, 1);
    int start = -1;
    m_Serie.BereiteRennenVorDann([&](bool s) { start = s; });
    // The digital track starts at once: the callback has run with true by the time the call
    // returns, with no dialog and no heat.
    EXPECT_EQ(start, 1);
    EXPECT_EQ(m_Dialoge.Geoeffnet, 0);
    EXPECT_FALSE(m_Serie.RennenMitListe());

    Bahn(4, {});
    m_Serie.BereiteRennenVorDann([&](bool s) { start = s; });
    // `start` was still 1 from the digital case, so 0 shows that the callback ran again and
    // refused the start.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(m_Dialoge.Geoeffnet, 0);
    EXPECT_FALSE(Meldungstexte().isEmpty());
}

TEST_F(SlotwechselRennen, ResultsGoIntoTheHeatAndTheScreensReadTheStandings)
{
    m_Serie.BereiteRennenVorDann([](bool) {});
    ASSERT_TRUE(m_Dialoge.Fertig);
    std::exchange(m_Dialoge.Fertig, {})(1);
    TRennList& d = *GlobalData->SerieDaten.AktuelleRennList;
    ASSERT_EQ(d.AnzahlRennen, 3);

    // The same result in each of the three races: Cem totals 3 x 12 = 36 laps in 3 x 59000 =
    // 177000, Ben 36 laps in 183000 and Anna 30 laps in 180000. Laps rank first and time parts
    // equal laps, so Ben stays ahead of Anna although his total time is longer.
    const std::map<QString, std::pair<int, int>> je{{QStringLiteral("Anna"), {10, 60000}},
                                                    {QStringLiteral("Ben"), {12, 61000}},
                                                    {QStringLiteral("Cem"), {12, 59000}}};
    for (int rennen = 1; rennen <= 3; ++rennen) {
        FahreRennen(d, rennen, je);
        EXPECT_TRUE(d.IstRennenGefahren(rennen));
        // The last race ends the race mode (the standings overlay follows), the others go on.
        EXPECT_EQ(m_Antwort, rennen < 3 ? sdStart : sdAbbruch) << rennen;
    }

    ScreenDaten().Quellen = &SerienWertQuellen();
    std::vector<TLwSpurwechselEintrag> liste;
    ASSERT_TRUE(LeseSpurwechselListe(liste));
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0].Fahrer, QStringLiteral("Cem"));
    EXPECT_EQ(liste[0].Runden, 36);
    EXPECT_EQ(liste[0].Zeit, 177000);
    EXPECT_EQ(liste[1].Fahrer, QStringLiteral("Ben"));
    EXPECT_EQ(liste[2].Fahrer, QStringLiteral("Anna"));

    BeendeSlotwechselRennen();
    // The list still holds three entries from the read above, so this also checks that a failed
    // read empties it.
    EXPECT_FALSE(LeseSpurwechselListe(liste));
    EXPECT_TRUE(liste.empty());
}
