// A single race, a training with driver change and a qualifying started from the start centre's
// rows, driven through the real race window and the real device threads: on a digital track
// with the Control Unit or the lap counter, each emulated on a pseudo-terminal, where the rows
// seat Anna in car 3 and Bernd in car 5 (codes that are not the row numbers), and on the box's
// analogue track, where they seat them on lanes 1 and 2 (a lane-change training). Each case
// checks that the drivers seated are the ones the rows (or the training change dialog) show with
// their cars, that every lap goes to the driver of its car under a lap session of its own for
// every run, and that the places stored are what the test works out from the laps: by laps and
// then time in a race, by the fastest lap in a qualifying.
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "SerienRennenTest.h"

#include "devices/UAusgabeHelper.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "statistics/UStatistikModul.h"

#include <QSqlQuery>
#include <QTest>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {

enum class tSCArt { Rennen, Training, Quali };

struct tSCFall
{
    const char* Name;
    tE2EGeraet Geraet;
    tSCArt Art;
};

[[maybe_unused]] void PrintTo(const tSCFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

using tSCKodeFahrer = std::map<int, QString>; // car code -> driver

// One run: when each car passes the line (the first pass starts it, every further one is a
// lap). Car 3 is Anna's in the start centre's rows, car 5 Bernd's. The unit reports each pass
// when it happens, so a run takes as long as its last pass.
using tSCPasse = std::map<int, std::vector<uint32_t>>;

const tSCPasse SCLaeufe[2] = {
    {{3, {500, 2000, 3500}}, {5, {600, 2500, 4500}}},
    {{3, {650, 2650, 4650}}, {5, {500, 2100, 3800}}},
};

// The training change dialog's user: records the cars and drivers its rows show at each
// showing, then starts the next run with "Training &Starten" until `laeufe` runs were started;
// the next showing ends the training with "Training &beenden".
class TSCTrainingBediener
{
public:
    explicit TSCTrainingBediener(int laeufe) : m_Laeufe(laeufe) {}
    std::vector<tSCKodeFahrer> Bilder;

private:
    void Schaue(TFrmTrainingSlotwechsel& d)
    {
        tSCKodeFahrer bild;
        const TFrameAuswahlFahrer& rows = *d.FrameAuswahlFahrerTraining;
        for (int n = 1; n <= 8; ++n)
            if (!rows.Zeilen[size_t(n)]->isHidden() &&
                !rows.Zeilen[size_t(n)]->FahrerText().trimmed().isEmpty())
                bild[rows.Zeilen[size_t(n)]->Kode()] = rows.Zeilen[size_t(n)]->FahrerText();
        Bilder.push_back(bild);
        if (int(Bilder.size()) <= m_Laeufe) {
            QTest::mouseClick(d.btnStart, Qt::LeftButton);
            if (!d.isVisible())
                return;
            ADD_FAILURE() << "the dialog refused its own rows: " << MeldungsTexte().toStdString();
        }
        QTest::mouseClick(d.btnBeenden, Qt::LeftButton);
    }

    int m_Laeufe;
    TModalBeobachter<TFrmTrainingSlotwechsel> m_Beobachter{
        [this](TFrmTrainingSlotwechsel& d) { Schaue(d); }};
};

class EndToEndStartCenterRennen : public StartCenterRennenTest<tSCFall>
{
protected:
    // The digital track on the case's device; a race, a training and a qualifying of two laps
    // each, on a race screen whose start lights release all three at once; a training with
    // driver change that waits for the user.
    void Strecke()
    {
        StreckeFuer(m_Geraet);
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        tSession& s = GlobalData->Session;
        s.RennRunden = 2;
        s.RennZeit = 0;
        s.RennEnde = 0;
        TrainingMitWechselUndQuali(2);
    }

    // The start centre's page: Anna in car 3 and Bernd in car 5 on its rows, then its start
    // button, which opens the race window.
    void StarteAusDemStartCenter()
    {
        m_Seite = std::make_unique<TFrameRennen2>(nullptr);
        TFrameAuswahlFahrer& raster = *m_Seite->FrameAuswahlFahrer;
        BereiteZeilenVor(raster, 2);
        for (const auto& [kode, fahrer] : m_Start) {
            TFrameAuswahlOneFahrer& z = *raster.Zeilen[size_t(kode == Kode(3) ? 1 : 2)];
            z.SetzeFahrer(fahrer);
            z.SetzeSpur(kode);
            ASSERT_EQ(z.FahrerText(), fahrer);
            ASSERT_EQ(z.Kode(), kode);
        }
        StarteVonSeite(*m_Seite, Fenster, m_Dienste);
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        EXPECT_EQ(Seated(), m_Start) << "the rows' drivers in the rows' cars";
    }

    // Who the slots seat, by car code; a slot's code is the one its driver's laps come under.
    static tSCKodeFahrer Seated()
    {
        tSCKodeFahrer r;
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 2; ++s) {
            EXPECT_EQ(FahrerData[s].FahrerID, TimerData->Slot[s].SlotID) << "slot " << s;
            if (!FahrerData[s].FahrerName.trimmed().isEmpty())
                r[TimerData->Slot[s].SlotID] = FahrerData[s].FahrerName;
        }
        return r;
    }

    static bool Box() { return GetParam().Geraet == tE2EGeraet::Box; }
    // Car 3 and car 5 of the digital track; lanes 1 and 2 of the box's analogue one.
    static int Kode(int wagen) { return Box() ? (wagen == 3 ? 1 : 2) : wagen; }

    // The passes (ms from now, car 3 or 5) on the box's lanes, on its clock.
    void FahreAufDerBox(const std::vector<std::pair<uint32_t, int>>& passe)
    {
        std::vector<std::pair<uint32_t, uint8_t>> ereignisse;
        for (const auto& [ms, wagen] : passe) {
            ereignisse.emplace_back(ms, uint8_t(1u << (Kode(wagen) - 1)));
            ereignisse.emplace_back(ms + 100, 0x00);
        }
        std::sort(ereignisse.begin(), ereignisse.end());
        const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        for (const auto& [ms, bits] : ereignisse)
            Emu->Ereignis(0, basis + Ticks(ms), bits);
        Emu->SetzeZeit(0, basis + Ticks(ereignisse.back().first + 100));
    }

    // The laps and cars of slots 1 and 2 (with what keeps a slot's passes from counting: the
    // slot stopped, the kernel paused), and the answers the emulated unit gave late.
    std::string Runden() const
    {
        std::string r;
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int s = 1; s <= 2; ++s) {
                const tSlotData& sl = TimerData->Slot[s];
                r += "car " + std::to_string(sl.SlotID) + ": " + std::to_string(sl.Runde) +
                     " laps" + (sl.Gestoppt ? " (stopped)" : "") + "; ";
            }
            r += "state " + std::to_string(TimerData->RealTimeStatus) + ", pause " +
                 std::to_string(TimerData->RennPause) + "; ";
        }
        if (m_Geraet.Emulator)
            r += "late answers " + std::to_string(m_Geraet.Emulator->SpaeteAntworten());
        return r;
    }

    // The cars pass the line as run `lauf` says; waits until the kernel counted every lap.
    void Fahre(int lauf)
    {
        std::vector<std::pair<uint32_t, int>> passe;
        for (const auto& [kode, zeiten] : SCLaeufe[lauf])
            for (uint32_t ms : zeiten)
                passe.emplace_back(ms, kode);
        if (Box())
            FahreAufDerBox(passe);
        else
            m_Geraet.Fahre(passe);
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[1].Runde == 2 && TimerData->Slot[2].Runde == 2;
        })) << "the laps were not counted: "
            << Runden() << " " << MeldungsTexte().toStdString();
    }

    // What run `lauf` must give, worked out from its passes: for each driver (seated by
    // `sitze`) the laps and the place, by laps and then the time of the last pass in a race,
    // by the fastest lap in a qualifying.
    static std::map<QString, std::pair<int, int>> Erwartet(int lauf, const tSCKodeFahrer& sitze,
                                                           bool rennen)
    {
        struct tWert
        {
            QString Fahrer;
            int Runden;
            uint32_t Ziel;
            uint32_t Beste;
        };
        std::vector<tWert> werte;
        for (const auto& [kode, zeiten] : SCLaeufe[lauf]) {
            uint32_t beste = UINT32_MAX;
            for (size_t i = 1; i < zeiten.size(); ++i)
                beste = std::min(beste, zeiten[i] - zeiten[i - 1]);
            werte.push_back({sitze.at(Kode(kode)), int(zeiten.size()) - 1, zeiten.back(), beste});
        }
        std::sort(werte.begin(), werte.end(), [rennen](const tWert& a, const tWert& b) {
            if (!rennen)
                return a.Beste < b.Beste;
            return a.Runden != b.Runden ? a.Runden > b.Runden : a.Ziel < b.Ziel;
        });
        std::map<QString, std::pair<int, int>> r;
        for (size_t i = 0; i < werte.size(); ++i)
            r[werte[i].Fahrer] = {werte[i].Runden, int(i) + 1};
        return r;
    }

    // The lap sessions as stored: each session's mode and its laps "driver lap", by driver.
    static std::vector<QStringList> Sitzungen()
    {
        QSqlQuery q(DataModul2->ZConnectionStat());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "Select d.ID, d.RennMode, r.Fahrer, r.Runden from EinzelRundenDef d join "
            "EinzelRunden r on r.DEF_ID = d.ID order by d.ID, r.Fahrer, r.ID")));
        std::map<qint64, QStringList> sitzungen;
        while (q.next()) {
            QStringList& s = sitzungen[q.value(0).toLongLong()];
            if (s.isEmpty())
                s << q.value(1).toString();
            s << q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
        }
        std::vector<QStringList> r;
        for (const auto& [id, s] : sitzungen)
            r.push_back(s);
        return r;
    }

    // The session run `lauf` must have stored with the drivers of `sitze`.
    static QStringList ErwarteteSitzung(const QString& modus, int lauf, const tSCKodeFahrer& sitze)
    {
        std::map<QString, int> runden;
        for (const auto& [kode, zeiten] : SCLaeufe[lauf])
            runden[sitze.at(Kode(kode))] = int(zeiten.size()) - 1;
        QStringList s{modus};
        for (const auto& [fahrer, n] : runden)
            for (int i = 1; i <= n; ++i)
                s << fahrer + QLatin1Char(' ') + QString::number(i);
        return s;
    }

    // The results stored of the kind `art`: driver -> (laps, place), the rows of one save.
    static std::vector<std::map<QString, std::pair<int, int>>> Resultate(int art)
    {
        QSqlQuery q(DataModul2->ZConnectionStat());
        EXPECT_TRUE(q.exec(QStringLiteral("Select MasterID, Fahrer, Runden, Platz from "
                                          "StRennResults where RennArt = %1 order by ID")
                               .arg(art)));
        std::map<qint64, std::map<QString, std::pair<int, int>>> je;
        while (q.next())
            je[q.value(0).toLongLong()][q.value(1).toString()] = {q.value(2).toInt(),
                                                                  q.value(3).toInt()};
        std::vector<std::map<QString, std::pair<int, int>>> r;
        for (const auto& [id, e] : je)
            r.push_back(e);
        return r;
    }

    // The window's sequence clock has seen the run running, so that the end it sees next is
    // this run's (the box hands a whole run over within one of its steps).
    bool SchrittGesehen()
    {
        const int schritte = m_Dienste.Schritte;
        return WarteBis([&] { return m_Dienste.Schritte > schritte; });
    }

    bool WarteAufModusText(const char* text)
    {
        return WarteBis([text] { return SingleAusgabe->RennModusText == QLatin1String(text); });
    }

    void SchliesseFenster()
    {
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
        m_Seite->RennScreenGeschlossen();
    }

    const tSCKodeFahrer m_Start{{Kode(3), QStringLiteral("Anna")},
                                {Kode(5), QStringLiteral("Bernd")}};
};

} // namespace

TEST_P(EndToEndStartCenterRennen, EveryLapGoesToTheDriverOfItsCarInASessionOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(Strecke());
    ASSERT_NO_FATAL_FAILURE(StarteAusDemStartCenter());
    std::vector<QStringList> sitzungen;

    switch (GetParam().Art) {
    case tSCArt::Rennen:
        // Two races in a row, each started with 'a'.
        for (int lauf = 0; lauf < 2; ++lauf) {
            SCOPED_TRACE(lauf);
            Taste(Qt::Key_A, QStringLiteral("a"));
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
                << int(RaceState()) << " " << MeldungsTexte().toStdString();
            EXPECT_EQ(Seated(), m_Start);
            ASSERT_TRUE(SchrittGesehen());
            ASSERT_NO_FATAL_FAILURE(Fahre(lauf));
            ASSERT_TRUE(WarteAufModusText("Rennen beendet"))
                << SingleAusgabe->RennModusText.toStdString();
            sitzungen.push_back(ErwarteteSitzung(QStringLiteral("r"), lauf, m_Start));
        }
        ASSERT_NO_FATAL_FAILURE(SchliesseFenster());
        EXPECT_EQ(Resultate(srRennen),
                  (std::vector<std::map<QString, std::pair<int, int>>>{
                      Erwartet(0, m_Start, true), Erwartet(1, m_Start, true)}));
        break;

    case tSCArt::Training: {
        // 't': the change dialog seats each run; every driver drives every car of the rows.
        TSCTrainingBediener bediener(2);
        Taste(Qt::Key_T, QStringLiteral("t"));
        std::set<std::pair<QString, int>> gefahren;
        for (int lauf = 0; lauf < 2; ++lauf) {
            SCOPED_TRACE(lauf);
            ASSERT_TRUE(WarteBis([&] {
                return bediener.Bilder.size() > size_t(lauf) && RaceState() == rsLaeuft;
            })) << bediener.Bilder.size()
                << " dialogs, state " << int(RaceState()) << " " << MeldungsTexte().toStdString();
            ASSERT_TRUE(SchrittGesehen());
            const tSCKodeFahrer sitze = Seated();
            EXPECT_EQ(sitze, bediener.Bilder[size_t(lauf)]) << "the dialog's rows are seated";
            ASSERT_EQ(sitze.size(), 2u);
            for (const auto& [kode, fahrer] : sitze) {
                EXPECT_TRUE(m_Start.count(kode)) << "car " << kode << " is none of the rows'";
                gefahren.emplace(fahrer, kode);
            }
            ASSERT_NO_FATAL_FAILURE(Fahre(lauf));
            ASSERT_TRUE(WarteBis([&] { return bediener.Bilder.size() > size_t(lauf) + 1; }))
                << "run " << lauf << " did not end: state " << int(RaceState());
            sitzungen.push_back(ErwarteteSitzung(QStringLiteral("t"), lauf, sitze));
        }
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsAbbruch; })) << int(RaceState());
        EXPECT_EQ(gefahren, (std::set<std::pair<QString, int>>{{QStringLiteral("Anna"), Kode(3)},
                                                               {QStringLiteral("Anna"), Kode(5)},
                                                               {QStringLiteral("Bernd"), Kode(3)},
                                                               {QStringLiteral("Bernd"), Kode(5)}}))
            << "every driver in every car";
        ASSERT_NO_FATAL_FAILURE(SchliesseFenster());
        {
            // The start centre's rows show the last run's drivers in their cars.
            tSCKodeFahrer zeilen;
            for (int n = 1; n <= 2; ++n) {
                const TFrameAuswahlOneFahrer& z = *m_Seite->FrameAuswahlFahrer->Zeilen[size_t(n)];
                zeilen[z.Kode()] = z.FahrerText();
            }
            EXPECT_EQ(zeilen, bediener.Bilder[1]);
        }
        break;
    }

    case tSCArt::Quali:
        // Two qualifying runs, each started with 'q'; the results of the last one are kept.
        for (int lauf = 0; lauf < 2; ++lauf) {
            SCOPED_TRACE(lauf);
            Taste(Qt::Key_Q, QStringLiteral("q"));
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
                << int(RaceState()) << " " << MeldungsTexte().toStdString();
            EXPECT_EQ(Seated(), m_Start);
            ASSERT_TRUE(SchrittGesehen());
            ASSERT_NO_FATAL_FAILURE(Fahre(lauf));
            ASSERT_TRUE(WarteAufModusText("Quali beendet"))
                << SingleAusgabe->RennModusText.toStdString();
            sitzungen.push_back(ErwarteteSitzung(QStringLiteral("q"), lauf, m_Start));
        }
        ASSERT_NO_FATAL_FAILURE(SchliesseFenster());
        EXPECT_EQ(Resultate(srQualifying), (std::vector<std::map<QString, std::pair<int, int>>>{
                                               Erwartet(1, m_Start, false)}));
        break;
    }
    ASSERT_TRUE(WarteBis([&] { return Sitzungen().size() >= sitzungen.size(); }))
        << Sitzungen().size() << " sessions";
    EXPECT_EQ(Sitzungen(), sitzungen);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndStartCenterRennen,
    ::testing::Values(tSCFall{"BoxRennen", tE2EGeraet::Box, tSCArt::Rennen},
                      tSCFall{"BoxTraining", tE2EGeraet::Box, tSCArt::Training},
                      tSCFall{"BoxQuali", tE2EGeraet::Box, tSCArt::Quali},
                      tSCFall{"ControlUnitRennen", tE2EGeraet::ControlUnit, tSCArt::Rennen},
                      tSCFall{"ControlUnitTraining", tE2EGeraet::ControlUnit, tSCArt::Training},
                      tSCFall{"ControlUnitQuali", tE2EGeraet::ControlUnit, tSCArt::Quali},
                      tSCFall{"RundenzaehlerRennen", tE2EGeraet::Rundenzaehler, tSCArt::Rennen},
                      tSCFall{"RundenzaehlerTraining", tE2EGeraet::Rundenzaehler, tSCArt::Training},
                      tSCFall{"RundenzaehlerQuali", tE2EGeraet::Rundenzaehler, tSCArt::Quali}),
    [](const ::testing::TestParamInfo<tSCFall>& info) { return std::string(info.param.Name); });
