// A series heat of two races driven through the real race window, its dialogs and the real
// device threads: as a team heat on the box's analogue track and on a Control Unit track, team
// Rot (Anna, Clara) and team Blau (Bernd, Dieter), each race with a driver change in the team
// change dialog while it runs; as a heat of drivers on a Control Unit track and on a lap
// counter's. What the statistics keep is compared with the laps each driver drove: the lap rows,
// the lap records, the all-time counters of drivers and cars, the saved race results, the team
// stints and the heat's places, points and standings, and the record and counter pages.
#include "EndToEndStartCenter.h"
#include "EndToEndStatistik.h"

#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/UPunkteList.h"
#include "series/USerieLock.h"
#include "series/UTeamStint.h"
#include "series/ui/FoSRTeamFahrerWechsel.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct tSTFall
{
    const char* Name;
    tE2EGeraet Geraet;
    bool Team;
};

[[maybe_unused]] void PrintTo(const tSTFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// One race: the team on lane positions 1 and 2 and the driver it names first (a heat of drivers
// starts the drivers), the position whose team changes its driver and who takes over, and when each
// position passes the line before and after the change (ms from the beginning of that part; the
// race's first pass starts the car, every further one is a lap). Passes of the two positions lie
// 200 ms apart at least and on whole box ticks (8 ms); the lap running at the change lasts 1.5 s at
// least, over the security time whenever the change is taken over. The new drivers are slower than
// the ones they relieve.
struct tSTRennen
{
    QString Team[3];
    QString Fahrer[3];
    int Position;
    QString Neuer;
    std::vector<uint32_t> Vor[3], Nach[3];
};

const tSTRennen STRennen[2] = {
    {{QString(), "Rot", "Blau"},
     {QString(), "Anna", "Bernd"},
     1,
     "Clara",
     {{}, {504, 2104, 3608}, {800, 2400, 4000}},
     {{}, {1504, 3208, 4904}, {1800, 3408}}},
    {{QString(), "Blau", "Rot"},
     {QString(), "Bernd", "Clara"},
     1,
     "Dieter",
     {{}, {504, 2304}, {800, 2600, 4200}},
     {{}, {1504, 3304, 5000}, {1800, 3504}}},
};

// A lap as driven: race (1, 2), lane position, its number in the race, its time, the driver and
// car seated when it ended, the part of the heat it ended in (a change and a race's end begin
// the next; a race without a change is one part), and whether it is its driver's own from line
// to line (the lap running at a change is not).
struct tSTRunde
{
    int Rennen, Position, Nr;
    uint32_t Zeit;
    QString Fahrer, Wagen;
    int Teil;
    bool Eigen;
};

// The team change dialog's user: names `neuer` on the row of `position` and takes it over.
class TSTWechselBediener
{
public:
    int Position = 0;
    QString Neuer;
    int Gezeigt = 0;

private:
    void Schaue(TFormSRTeamFahrerWechsel& d)
    {
        ++Gezeigt;
        TFrameAuswahlOneFahrer& z = *d.FrameTeamModusAuswahlFahrerWechsel->Zeilen[size_t(Position)];
        z.SetzeFahrer(Neuer);
        d.btnSave->click();
        if (d.isVisible()) {
            ADD_FAILURE() << "the change was refused: " << MeldungsTexte().toStdString();
            d.btnCancel->click();
        }
    }

    TModalBeobachter<TFormSRTeamFahrerWechsel> m_Beobachter{
        [this](TFormSRTeamFahrerWechsel& d) { Schaue(d); }};
};

class EndToEndStatistikSerie : public StartCenterRennenTest<tSTFall>
{
protected:
    void SetUp() override
    {
        StartCenterRennenTest<tSTFall>::SetUp();
        TFormSRTeamFahrerWechsel::Verbinde();
    }
    void TearDown() override
    {
        TeamFahrerWechselDialog = nullptr;
        StartCenterRennenTest<tSTFall>::TearDown();
    }

    static bool Digital() { return GetParam().Geraet != tE2EGeraet::Box; }
    static bool Team() { return GetParam().Team; }
    // Who starts on position `p` of race `r`: the team, or in a heat of drivers the driver.
    static QString Start(int r, int p)
    {
        return Team() ? STRennen[r - 1].Team[p] : STRennen[r - 1].Fahrer[p];
    }
    // The car code of a lane position: the lane on the box, cars 2 and 4 on the unit.
    static int Kode(int position) { return Digital() ? position * 2 : position; }
    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }

    // The case's track and the heat of the two races, stored; the race window open.
    void OeffneDurchgang()
    {
        StreckeFuer(m_Geraet);
        ASSERT_NO_FATAL_FAILURE(AbendMitZweiRennen(Digital(), false, Team(), Start));
        if (Team()) {
            ASSERT_NO_FATAL_FAILURE(Teams());
        }
        SetzeSerienFahrerVorStart(Heat());
        RennFenster();
    }

    static void Teams()
    {
        TTeamMembers& teams = *GlobalData->SerieDaten.TeamMembers;
        teams.Clear();
        for (const auto& [fahrer, team] : {std::pair{"Anna", "Rot"}, std::pair{"Clara", "Rot"},
                                           std::pair{"Bernd", "Blau"}, std::pair{"Dieter", "Blau"}})
            teams.AddFahrer(QLatin1String(fahrer), QLatin1String(team));
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    }

    // The rows of the start or after-race dialog show race `r`, each team's first driver named
    // by the director;
    // "Lauf starten" or "Speichern && Nächster Lauf" starts it.
    void StarteRennen(int r)
    {
        if (r == 1) {
            Taste(Qt::Key_A, QStringLiteral("a"));
            ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                << MeldungsTexte().toStdString();
        }
        TFormSRNachRennen* d = NachRennenDialog();
        ASSERT_NE(d, nullptr);
        d->sPageControlLauf->setCurrentWidget(d->tsNaechsterLauf);
        for (int p = 1; p <= 2; ++p) {
            TFrameAuswahlOneFahrer& z = *d->FrameAuswahlFahrer->Zeilen[size_t(p)];
            if (Team()) {
                ASSERT_EQ(z.TeamName, STRennen[r - 1].Team[p]);
                z.SetzeFahrer(STRennen[r - 1].Fahrer[p]);
            }
            ASSERT_EQ(z.FahrerText(), STRennen[r - 1].Fahrer[p]);
        }
        d->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        for (int p = 1; p <= 2; ++p)
            m_Passe[p].clear();
        ASSERT_NO_FATAL_FAILURE(MerkeSitze(r));
    }

    // Who sits on each position now, checked against who race `r` seats there.
    void MerkeSitze(int r)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int p = 1; p <= 2; ++p) {
            m_Fahrer[p] = FahrerData[p].FahrerName;
            m_Wagen[p] = FahrzeugData[p].FahrzeugName;
            EXPECT_EQ(FahrerData[p].FahrerName, STRennen[r - 1].Fahrer[p]);
            EXPECT_EQ(FahrerData[p].Team, Team() ? STRennen[r - 1].Team[p] : QString());
            EXPECT_EQ(TimerData->Slot[p].SlotID, Kode(p));
        }
    }

    // The passes of one part of the race (ms from now) on the device; waits until the kernel
    // counted their laps. Each pass is kept with its time on the device's clock and the driver
    // and car seated.
    void Fahre(const std::vector<uint32_t> (&teil)[3])
    {
        std::vector<std::pair<uint32_t, int>> passe;
        for (int p = 1; p <= 2; ++p)
            for (uint32_t ms : teil[p])
                passe.emplace_back(ms, p);
        std::sort(passe.begin(), passe.end());
        uint64_t basis = 0;
        if (Digital()) {
            TCuEinheit& unit = m_Geraet.Emulator->Einheit();
            basis = unit.Uhr();
            for (const auto& [ms, p] : passe)
                unit.Durchfahrt(Kode(p), 1, uint32_t(basis) + ms);
        } else {
            // A whole number of 8 ms, so that every pass is a whole box tick and millisecond.
            const uint32_t ticks = (Emu->Zeit(0) / 375u + 1u) * 375u;
            basis = uint64_t(ticks) * 8u / 375u;
            std::vector<std::pair<uint32_t, uint8_t>> ereignisse;
            for (const auto& [ms, p] : passe) {
                ereignisse.emplace_back(ms, uint8_t(1u << (p - 1)));
                ereignisse.emplace_back(ms + 100, 0x00);
            }
            std::sort(ereignisse.begin(), ereignisse.end());
            for (const auto& [ms, bits] : ereignisse)
                Emu->Ereignis(0, ticks + Ticks(ms), bits);
            Emu->SetzeZeit(0, ticks + Ticks(ereignisse.back().first + 100));
            Emu->SetzeTakt(0, Ticks(2));
        }
        for (const auto& [ms, p] : passe)
            m_Passe[p].push_back({basis + ms, m_Fahrer[p], m_Wagen[p], m_Teil});
        ASSERT_TRUE(WarteBis([this] {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int p = 1; p <= 2; ++p)
                if (TimerData->Slot[p].Runde != int(m_Passe[p].size()) - 1)
                    return false;
            return true;
        })) << "the laps were not counted: "
            << MeldungsTexte().toStdString();
    }

    // The team change dialog, opened with 'w' while the race runs: `neuer` takes over on
    // `position`.
    void Wechsel(int position, const QString& neuer)
    {
        TSTWechselBediener bediener;
        bediener.Position = position;
        bediener.Neuer = neuer;
        Taste(Qt::Key_W, QStringLiteral("w"));
        ASSERT_TRUE(WarteBis([&] {
            return bediener.Gezeigt == 1 && !QApplication::activeModalWidget();
        })) << "the team change dialog did not come";
        std::lock_guard lock(*RealTimeCriticalSection);
        ASSERT_EQ(FahrerData[position].FahrerName, neuer);
        m_Fahrer[position] = neuer;
        m_Wagen[position] = FahrzeugData[position].FahrzeugName;
        ++m_Teil;
    }

    // Escape, the laps kept: the race ends and its result goes into the heat.
    void BeendeRennen(int r)
    {
        ASSERT_NO_FATAL_FAILURE(BeendeSerienRennen(r));
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
            << MeldungsTexte().toStdString();
        for (int p = 1; p <= 2; ++p)
            for (size_t i = 1; i < m_Passe[p].size(); ++i) {
                const tSTPass& a = m_Passe[p][i - 1];
                const tSTPass& b = m_Passe[p][i];
                m_Runden.push_back({r, p, int(i), uint32_t(b.Zeit - a.Zeit), b.Fahrer, b.Wagen,
                                    b.Teil, a.Fahrer == b.Fahrer});
            }
    }

    // The whole heat: two races, each with its change in a team heat.
    void FahreDurchgang()
    {
        ASSERT_NO_FATAL_FAILURE(OeffneDurchgang());
        for (int r = 1; r <= 2; ++r) {
            SCOPED_TRACE(r);
            const tSTRennen& rennen = STRennen[r - 1];
            ASSERT_NO_FATAL_FAILURE(StarteRennen(r));
            ASSERT_NO_FATAL_FAILURE(Fahre(rennen.Vor));
            if (Team()) {
                ASSERT_NO_FATAL_FAILURE(Wechsel(rennen.Position, rennen.Neuer));
            }
            ASSERT_NO_FATAL_FAILURE(Fahre(rennen.Nach));
            ++m_Teil;
            ASSERT_NO_FATAL_FAILURE(BeendeRennen(r));
        }
        TFormSRNachRennen* nach = NachRennenDialog();
        ASSERT_NE(nach, nullptr);
        EXPECT_EQ(nach->btnNaechsterLauf->text(),
                  QStringLiteral("&Speichern && Durchgang abschließen"));
        nach->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << MeldungsTexte().toStdString();
    }

    struct tSTPass
    {
        uint64_t Zeit;
        QString Fahrer, Wagen;
        int Teil;
    };
    std::vector<tSTPass> m_Passe[3];
    QString m_Fahrer[3], m_Wagen[3];
    // The parts of the heat: each change and each race's end begins the next.
    int m_Teil = 0;
    std::vector<tSTRunde> m_Runden;
};

// The stored lap rows of each race session, in session order: "driver|lap|time|car" sorted.
std::vector<QStringList> STRundenJeSitzung()
{
    std::map<int, QStringList> sitzungen;
    const QRegularExpression wagen(QStringLiteral("\\bFahrzeug=\"([^\"]*)\""));
    for (const QString& z : StatistikZeilen(
             "Select r.DEF_ID,r.Fahrer,r.Runden,r.Rundenzeit,r.XMLData from EinzelRunden r, "
             "EinzelRundenDef d where d.ID=r.DEF_ID and d.RennMode='r' order by r.ID")) {
        const QStringList w = z.split(QLatin1Char('|'));
        sitzungen[w[0].toInt()] << QStringList(w.mid(1, 3)).join(QLatin1Char('|')) +
                                       QLatin1Char('|') + wagen.match(z).captured(1);
    }
    std::vector<QStringList> r;
    for (auto& [id, runden] : sitzungen) {
        runden.sort();
        r.push_back(runden);
    }
    return r;
}

} // namespace

TEST_P(EndToEndStatistikSerie, EachDriverKeepsTheLapsRecordsAndCountersOfHisOwnStints)
{
    ASSERT_NO_FATAL_FAILURE(FahreDurchgang());
    ASSERT_EQ(m_Runden.size(), 17u);

    // Every lap row under the driver and car seated when it ended, in its race's session.
    {
        std::vector<QStringList> erwartet(2);
        for (const tSTRunde& l : m_Runden)
            erwartet[size_t(l.Rennen - 1)]
                << QStringLiteral("%1|%2|%3|%4").arg(l.Fahrer).arg(l.Nr).arg(l.Zeit).arg(l.Wagen);
        for (QStringList& e : erwartet)
            e.sort();
        const std::vector<QStringList> gespeichert = STRundenJeSitzung();
        ASSERT_EQ(gespeichert.size(), 2u);
        for (size_t r = 0; r < 2; ++r)
            EXPECT_EQ(ZeilenText(gespeichert[r]), ZeilenText(erwartet[r])) << "race " << r + 1;
    }

    // The lap records: every row a lap its driver drove from line to line in that car, and each
    // driver's best lap among them. The lap running at a change is nobody's record.
    std::map<QString, tSTRunde> beste;
    std::set<QString> eigene;
    for (const tSTRunde& l : m_Runden) {
        if (!l.Eigen)
            continue;
        eigene.insert(QStringLiteral("%1|%2|%3").arg(l.Fahrer, l.Wagen).arg(l.Zeit));
        auto [it, neu] = beste.try_emplace(l.Fahrer, l);
        if (!neu && l.Zeit < it->second.Zeit)
            it->second = l;
    }
    for (const QString& z :
         StatistikZeilen("Select Driver,Car,Roundtime from StRoundtime order by ID"))
        EXPECT_TRUE(eigene.count(z)) << z.toStdString() << " is no lap its driver drove";
    // The best own lap of each driver in each part of a race is on record when it beat all his
    // laps before: the new driver's laps are compared with his own records, not with those of
    // the driver he relieved.
    {
        std::map<std::pair<QString, int>, uint32_t> teilBeste;
        for (const tSTRunde& l : m_Runden)
            if (l.Eigen) {
                auto [it, neu] = teilBeste.try_emplace({l.Fahrer, l.Teil}, l.Zeit);
                if (!neu)
                    it->second = std::min(it->second, l.Zeit);
            }
        std::map<QString, uint32_t> bisher;
        QStringList fehlen;
        const QStringList rekorde =
            StatistikZeilen("Select Driver,Roundtime from StRoundtime order by ID");
        for (const auto& [schluessel, zeit] : teilBeste) {
            auto [it, neu] = bisher.try_emplace(schluessel.first, zeit);
            if (!neu && zeit >= it->second)
                continue;
            it->second = zeit;
            const QString zeile = QStringLiteral("%1|%2").arg(schluessel.first).arg(zeit);
            if (!rekorde.contains(zeile))
                fehlen << zeile;
        }
        EXPECT_TRUE(fehlen.isEmpty())
            << "records missing: " << ZeilenText(fehlen) << " in " << ZeilenText(rekorde);
    }
    {
        QStringList erwartet;
        for (const auto& [fahrer, l] : beste)
            erwartet << QStringLiteral("%1|%2").arg(fahrer).arg(l.Zeit);
        EXPECT_EQ(ZeilenText(StatistikZeilen("Select Driver,Min(Roundtime) from StRoundtime "
                                             "group by Driver order by Driver")),
                  ZeilenText(erwartet));
    }

    // The all-time counters: the seats are written at each change and each seating, and at
    // the window's close, each write's seconds truncated on its own.
    std::map<std::tuple<int, int, int>, std::vector<const tSTRunde*>> schreibungen;
    for (const tSTRunde& l : m_Runden)
        schreibungen[{l.Rennen, l.Position, l.Teil}].push_back(&l);
    tZaehlerSummen jeFahrer, jeWagen;
    for (const auto& [schluessel, runden] : schreibungen) {
        uint32_t ms = 0;
        for (const tSTRunde* l : runden)
            ms += l->Zeit;
        for (auto* je : {&jeFahrer[runden.front()->Fahrer], &jeWagen[runden.front()->Wagen]}) {
            je->first += int(runden.size());
            je->second += ms / 1000;
        }
    }
    // A car without a name has no counter.
    jeWagen.erase(QString());
    jeWagen.erase(QStringLiteral(" "));
    PruefeZaehler(0, jeFahrer);
    PruefeZaehler(1, jeWagen);

    // The heat as stored: each driver's stints with their laps (the lap running at the change
    // the next driver's), time and fastest own lap; each team's laps, place, points and fastest
    // lap; the standings.
    const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
    ASSERT_NE(gespeichert, nullptr);
    const TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
    ASSERT_NE(heat, nullptr);
    if (!Team()) {
        EXPECT_EQ(heat->TeamFahrerSets.Count(), 0);
    } else {
        std::map<QString, std::tuple<int, uint32_t, uint32_t>> stints; // laps, time, fastest
        for (const tSTRunde& l : m_Runden) {
            const QString schluessel = QStringLiteral("%1|%2|%3")
                                           .arg(l.Rennen)
                                           .arg(STRennen[l.Rennen - 1].Team[l.Position], l.Fahrer);
            auto& [runden, zeit, schnellste] =
                stints.try_emplace(schluessel, 0, 0u, UINT32_MAX).first->second;
            ++runden;
            zeit += l.Zeit;
            if (l.Eigen)
                schnellste = std::min(schnellste, l.Zeit);
        }
        // A race's first stint holds the time from the start to the first pass as well: the
        // team's total less its laps.
        for (int r = 1; r <= 2; ++r)
            for (int p = 1; p <= 2; ++p) {
                const TRennSet* start = heat->GetStartAufSteckplatz(r, p);
                ASSERT_NE(start, nullptr);
                int32_t vorlauf = start->Gesamtzeit;
                for (const tSTRunde& l : m_Runden)
                    if (l.Rennen == r && l.Position == p)
                        vorlauf -= int32_t(l.Zeit);
                EXPECT_GE(vorlauf, 0) << r << " " << p;
                const QString erster = QStringLiteral("%1|%2|%3")
                                           .arg(r)
                                           .arg(STRennen[r - 1].Team[p], STRennen[r - 1].Fahrer[p]);
                std::get<1>(stints.at(erster)) += uint32_t(vorlauf);
            }
        QStringList erwartet, gelesen;
        for (const auto& [schluessel, s] : stints)
            erwartet << QStringLiteral("%1|%2|%3|%4")
                            .arg(schluessel)
                            .arg(std::get<0>(s))
                            .arg(std::get<1>(s))
                            .arg(std::get<2>(s));
        for (int i = 0; i < heat->TeamFahrerSets.Count(); ++i) {
            const TTeamFahrerSet& s = *heat->TeamFahrerSets.At(i);
            EXPECT_EQ(s.Vorlaeufig, 0);
            gelesen << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(s.RennNummer)
                           .arg(s.TeamName, s.FahrerName)
                           .arg(s.AnzahlRunden)
                           .arg(s.GesamtZeit)
                           .arg(s.SchnellsteRunde);
        }
        gelesen.sort();
        EXPECT_EQ(ZeilenText(gelesen), ZeilenText(erwartet));
    }
    std::map<QString, double> stand;
    std::map<std::pair<int, int>, QString> ergebnisse; // race and place: the saved result
    for (int r = 1; r <= 2; ++r) {
        int runden[3] = {};
        uint32_t zeit[3] = {}, schnellste[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
        QString schnellster[3];
        for (const tSTRunde& l : m_Runden) {
            if (l.Rennen != r)
                continue;
            ++runden[l.Position];
            zeit[l.Position] += l.Zeit;
            if (l.Eigen && l.Zeit < schnellste[l.Position]) {
                schnellste[l.Position] = l.Zeit;
                schnellster[l.Position] = l.Fahrer;
            }
        }
        for (int p = 1; p <= 2; ++p) {
            const int q = 3 - p;
            const bool vorn =
                runden[p] > runden[q] || (runden[p] == runden[q] && zeit[p] < zeit[q]);
            const TRennSet* s = heat->GetStartAufSteckplatz(r, p);
            ASSERT_NE(s, nullptr);
            SCOPED_TRACE(QStringLiteral("race %1 %2").arg(r).arg(s->FahrerName).toStdString());
            EXPECT_EQ(s->FahrerName, Start(r, p));
            EXPECT_EQ(s->Runden, runden[p]);
            EXPECT_EQ(s->Platz, vorn ? 1 : 2);
            EXPECT_EQ(uint32_t(s->SchnellsteRunde), schnellste[p]);
            if (Team())
                EXPECT_EQ(s->TeamFahrerMitSchnellsterRz, schnellster[p]);
            else
                ergebnisse[{r, vorn ? 1 : 2}] = QStringLiteral("%1|%2|%3|%4")
                                                    .arg(s->FahrerName)
                                                    .arg(runden[p])
                                                    .arg(schnellste[p])
                                                    .arg(vorn ? 1 : 2);
            const double punkte = double(AktuellePunkteList().PlatzPunkte(vorn ? 1 : 2, 2));
            EXPECT_EQ(double(s->Punkte), punkte);
            stand[s->FahrerName] += punkte;
        }
    }
    for (const auto& [team, punkte] : stand)
        EXPECT_EQ(double(heat->GesamtPunkteFahrer(team)), punkte) << team.toStdString();
    if (!Team()) {
        QStringList erwartet;
        for (const auto& [rennenUndPlatz, zeile] : ergebnisse)
            erwartet << zeile;
        EXPECT_EQ(ZeilenText(StatistikZeilen("Select Fahrer,Runden,BesteRunde,Platz from "
                                             "StRennResults where RennArt=4 order by MasterID, "
                                             "Platz")),
                  ZeilenText(erwartet));
    }

    // The pages: each driver's best lap (slowest first; the lane on the box's track only) and
    // the counters.
    {
        const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        std::vector<const tSTRunde*> reihe;
        for (const auto& [fahrer, l] : beste)
            reihe.push_back(&l);
        std::sort(reihe.begin(), reihe.end(),
                  [](const tSTRunde* a, const tSTRunde* b) { return a->Zeit > b->Zeit; });
        QStringList erwartet;
        for (const tSTRunde* l : reihe)
            erwartet << QStringLiteral("%1|Teststrecke|%2|%3|%4,%5|%6")
                            .arg(heute, l->Fahrer, l->Wagen)
                            .arg(l->Zeit / 1000)
                            .arg(l->Zeit % 1000, 3, 10, QLatin1Char('0'))
                            .arg(Digital() ? QString() : QString::number(l->Position));
        TFrameStatistikRundenRekorde seite(nullptr, QStringLiteral("Teststrecke"), 2,
                                           QStringLiteral("Rekorde"));
        ASSERT_TRUE(Geladen(seite));
        EXPECT_EQ(ZeilenText(SeitenZeilen(seite, 6)), ZeilenText(erwartet));
    }
    PruefeZaehlerSeite(jeFahrer);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndStatistikSerie,
    ::testing::Values(tSTFall{"BoxTeam", tE2EGeraet::Box, true},
                      tSTFall{"ControlUnitTeam", tE2EGeraet::ControlUnit, true},
                      tSTFall{"ControlUnitFahrer", tE2EGeraet::ControlUnit, false},
                      tSTFall{"RundenzaehlerFahrer", tE2EGeraet::Rundenzaehler, false}),
    [](const ::testing::TestParamInfo<tSTFall>& info) { return std::string(info.param.Name); });
