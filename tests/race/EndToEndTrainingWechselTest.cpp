// Lane-change training from the start centre's page to the closed race window, on the emulated
// box: the page's start opens the race window, 't' starts the training, and the training change
// dialog comes between the runs (its button clicked, or its pause run out). For several driver
// counts and numbers of changes: each change takes one step of the plan, the dialog's rows are
// the drivers then timed on those lanes (race records and stored lap rows), the plan tab marks
// the race the rows show, every driver drives every lane, and the start centre shows the lanes
// of the last run when the window has closed.
#include "EndToEndStartCenter.h"
#include "SerienRennenTest.h"
#include "common/ZufallsSeed.h"
#include "race/UTrainingWechsel.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

using TSpurFahrer = std::map<int, std::string>; // lane -> driver

// What one showing of the training change dialog had on screen.
struct TDialogBild
{
    TSpurFahrer Zeilen;    // the selection rows
    TSpurFahrer PlanZeile; // the row the plan tab marks
};

// Looks for the training change dialog every 10 ms while it lives; at its first showing
// clicks the advance button `weiter` times; records each showing once and then starts the
// next run with a click on "Training &Starten" (or, with `pauseLaeuft`, leaves the start to the
// pause countdown) until `laeufe` runs were started; the next showing ends the training with
// "Training &beenden".
class TDialogBediener
{
public:
    TDialogBediener(int laeufe, bool pauseLaeuft, int weiter)
        : m_Laeufe(laeufe), m_PauseLaeuft(pauseLaeuft), m_Weiter(weiter)
    {
    }
    std::vector<TDialogBild> Bilder;

private:
    void Schaue(TFrmTrainingSlotwechsel* d)
    {
        for (; Bilder.empty() && m_Weiter > 0; --m_Weiter)
            QTest::mouseClick(d->btnWechsel, Qt::LeftButton);
        TDialogBild bild;
        const TFrameAuswahlFahrer& rows = *d->FrameAuswahlFahrerTraining;
        for (int n = 1; n <= 8; ++n)
            if (rows.SpurEintrag[size_t(n)] > 0 &&
                !rows.Zeilen[size_t(n)]->FahrerText().trimmed().isEmpty())
                bild.Zeilen[rows.SpurEintrag[size_t(n)]] =
                    rows.Zeilen[size_t(n)]->FahrerText().toStdString();
        if (const QTreeWidgetItem* plan = d->lvPlan->currentItem()) {
            static const QRegularExpression spur(QStringLiteral("^Spur (\\d)$"));
            for (int c = 1; c < d->lvPlan->columnCount(); ++c) {
                const auto treffer = spur.match(d->lvPlan->headerItem()->text(c));
                if (treffer.hasMatch() && !plan->text(c).isEmpty())
                    bild.PlanZeile[treffer.captured(1).toInt()] = plan->text(c).toStdString();
            }
        }
        Bilder.push_back(bild);
        if (int(Bilder.size()) > m_Laeufe)
            QTest::mouseClick(d->btnBeenden, Qt::LeftButton);
        else if (!m_PauseLaeuft)
            QTest::mouseClick(d->btnStart, Qt::LeftButton);
    }

    int m_Laeufe;
    bool m_PauseLaeuft;
    int m_Weiter;
    TModalBeobachter<TFrmTrainingSlotwechsel> m_Beobachter{
        [this](TFrmTrainingSlotwechsel& d) { Schaue(&d); }};
};

struct TTrainingFall;

class EndToEndTrainingWechsel : public SerienRennenTest
{
protected:
    // The start centre seats `f.Start` and opens the race window, 't' starts the training,
    // and `f.Laeufe` runs follow, each after one showing of the training change dialog.
    void PruefeTraining(const TTrainingFall& f);

    // The drivers' lanes as the race records hold them.
    static TSpurFahrer Zeitgenommen(int spuren)
    {
        TSpurFahrer r;
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= spuren; ++s)
            if (!FahrerData[s].FahrerName.trimmed().isEmpty())
                r[s] = FahrerData[s].FahrerName.toStdString();
        return r;
    }

    // Each lane of `belegt` passes the line (its start), then each once more: one lap each;
    // in a training by time (of one minute) the lap ends after the time has run out. The box's
    // base time is a whole number of 8 ms.
    void FahreEineRundeJeSpur(const TSpurFahrer& belegt, bool nachZeit = false)
    {
        const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        const uint32_t lap = nachZeit ? 62000u : 2000u;
        for (const uint32_t runde : {0u, lap})
            for (const auto& [spur, fahrer] : belegt) {
                const uint32_t ms = 1000u + runde + 100u * uint32_t(spur);
                Emu->Ereignis(0, basis + Ticks(ms), uint8_t(1u << (spur - 1)));
                Emu->Ereignis(0, basis + Ticks(ms + 50), 0x00);
            }
        Emu->SetzeZeit(0, basis + Ticks(lap + 3000));
        Emu->SetzeTakt(0, Ticks(2));
    }

    // The lap rows of each training run, in the order of the runs: lane -> driver, the lane
    // read from the row's data.
    static std::vector<TSpurFahrer> GespeicherteLaeufe()
    {
        std::vector<TSpurFahrer> laeufe;
        QSqlQuery q(DataModul2->ZConnectionStat());
        if (!q.exec(QStringLiteral("Select d.ID, r.Fahrer, r.XMLData from EinzelRundenDef d "
                                   "join EinzelRunden r on r.DEF_ID = d.ID where "
                                   "d.RennMode = 't' order by d.ID, r.ID")))
            return laeufe;
        static const QRegularExpression slot(QStringLiteral("\\bSlot=\"(\\d+)\""));
        qint64 letzte = -1;
        while (q.next()) {
            if (q.value(0).toLongLong() != letzte) {
                laeufe.emplace_back();
                letzte = q.value(0).toLongLong();
            }
            const auto treffer = slot.match(q.value(2).toString());
            if (treffer.hasMatch())
                laeufe.back()[treffer.captured(1).toInt()] = q.value(1).toString().toStdString();
        }
        return laeufe;
    }
};

struct TTrainingFall
{
    const char* Name;
    int Spuren;
    TSpurFahrer Start;     // the start centre's rows
    int Laeufe;            // training runs, each after one showing of the dialog
    int Pause;             // seconds; 0: the user clicks "Training &Starten"
    int Weiter;            // clicks on "&Spurwechsel" in the first showing
    bool NachZeit = false; // a training of one minute, else of one lap
};

void EndToEndTrainingWechsel::PruefeTraining(const TTrainingFall& f)
{
    Bahnliste->Clear();
    Bahn(f.Spuren);
    Rennbildschirm(QStringLiteral("Test"));
    ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
    tSession& s = GlobalData->Session;
    s.TrModus = f.NachZeit ? 1 : 2;
    s.TrZeitRunden = 1;
    s.TrZeitMs = TrainingZeitMs(s.TrZeitRunden);
    s.TrSlotwechsel = true;
    s.TrPausenzeit = f.Pause;
    ASSERT_TRUE(QSqlQuery(DataModul2->ZConnectionStat())
                    .exec(QStringLiteral("Delete from EinzelRundenDef")));

    // The start centre's page seats the drivers and starts the race window.
    TFrameRennen2 seite(nullptr);
    TFrameAuswahlFahrer& raster = *seite.FrameAuswahlFahrer;
    BereiteZeilenVor(raster, f.Spuren);
    for (const auto& [spur, fahrer] : f.Start) {
        raster.Zeilen[size_t(spur)]->SetzeFahrer(QString::fromStdString(fahrer));
        ASSERT_EQ(raster.Zeilen[size_t(spur)]->FahrerText().toStdString(), fahrer);
    }
    StarteVonSeite(seite, Fenster, m_Dienste);
    ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    ASSERT_EQ(Zeitgenommen(f.Spuren), f.Start);

    TDialogBediener bediener(f.Laeufe, f.Pause > 0, f.Weiter);
    QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
    QCoreApplication::sendEvent(Fenster.data(), &t);

    std::vector<TSpurFahrer> zeitgenommen;
    for (int lauf = 1; lauf <= f.Laeufe; ++lauf) {
        SCOPED_TRACE(lauf);
        // The run runs, and the window's sequence clock has seen it running: its end is
        // then this run's end.
        ASSERT_TRUE(WarteBis([&] {
            return bediener.Bilder.size() >= size_t(lauf) && RaceState() == rsLaeuft;
        })) << bediener.Bilder.size()
            << " dialogs, state " << int(RaceState()) << " " << MeldungsTexte().toStdString();
        const int schritte = m_Dienste.Schritte;
        ASSERT_TRUE(WarteBis([&] { return m_Dienste.Schritte > schritte; }));
        zeitgenommen.push_back(Zeitgenommen(f.Spuren));
        const TDialogBild& bild = bediener.Bilder[size_t(lauf - 1)];
        EXPECT_EQ(zeitgenommen.back(), bild.Zeilen) << "the dialog's rows are the drivers timed";
        EXPECT_EQ(bild.PlanZeile, bild.Zeilen) << "the plan tab marks the race the rows show";
        ASSERT_EQ(bediener.Bilder.size(), size_t(lauf)) << "one showing before each run";
        FahreEineRundeJeSpur(zeitgenommen.back(), f.NachZeit);
        ASSERT_TRUE(WarteBis([&] { return bediener.Bilder.size() > size_t(lauf); }))
            << "run " << lauf << " did not end: state " << int(RaceState());
    }
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsAbbruch; })) << int(RaceState());

    // One step per change: the plan's races in turn, back to the first after the last.
    const int rennen = int(f.Start.size());
    for (int lauf = rennen + 1; lauf <= f.Laeufe; ++lauf)
        EXPECT_EQ(zeitgenommen[size_t(lauf - 1)], zeitgenommen[size_t(lauf - 1 - rennen)])
            << "run " << lauf;
    std::map<std::string, std::set<int>> spurenJeFahrer;
    for (int lauf = 0; lauf < std::min(rennen, f.Laeufe); ++lauf)
        for (const auto& [spur, fahrer] : zeitgenommen[size_t(lauf)])
            spurenJeFahrer[fahrer].insert(spur);
    std::set<int> spuren;
    for (const auto& [spur, fahrer] : f.Start)
        spuren.insert(spur);
    for (const auto& [spur, fahrer] : f.Start)
        EXPECT_EQ(spurenJeFahrer[fahrer], spuren) << fahrer;

    // The lap rows under each run's session row agree.
    ASSERT_TRUE(WarteBis([&] {
        const auto gespeichert = GespeicherteLaeufe();
        return gespeichert.size() == zeitgenommen.size() &&
               gespeichert.back().size() == zeitgenommen.back().size();
    })) << GespeicherteLaeufe().size()
        << " runs stored";
    EXPECT_EQ(GespeicherteLaeufe(), zeitgenommen);

    // Closed, the window tells the main window, which hands it to the start centre: its
    // rows are the lanes the next race takes.
    const int geschlossen = Hauptfenster.Geschlossen;
    Fenster->close();
    ASSERT_TRUE(WarteBis([&] { return Fenster.isNull(); }));
    ASSERT_EQ(Hauptfenster.Geschlossen, geschlossen + 1);
    seite.RennScreenGeschlossen();
    TSpurFahrer zeilen;
    for (int n = 1; n <= f.Spuren; ++n)
        if (!raster.Zeilen[size_t(n)]->FahrerText().trimmed().isEmpty())
            zeilen[n] = raster.Zeilen[size_t(n)]->FahrerText().toStdString();
    EXPECT_EQ(zeilen, zeitgenommen.back());
    EXPECT_EQ(Zeitgenommen(f.Spuren), zeitgenommen.back());
}

} // namespace

TEST_F(EndToEndTrainingWechsel, EveryChangeTimesWhatTheDialogShowedAndEveryDriverDrivesEveryLane)
{
    const TTrainingFall faelle[] = {
        {"three drivers, a fourth run wraps to the first order",
         3,
         {{1, "Anna"}, {2, "Bernd"}, {3, "Clara"}},
         4,
         1,
         0},
        {"four drivers, the first order skipped with \"&Spurwechsel\"",
         4,
         {{1, "Anna"}, {2, "Bernd"}, {3, "Clara"}, {4, "Dieter"}},
         4,
         0,
         1},
        {"three drivers on lanes 1, 2 and 4",
         4,
         {{1, "Dieter"}, {2, "Anna"}, {4, "Bernd"}},
         3,
         0,
         0},
    };
    for (const TTrainingFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        PruefeTraining(f);
        if (HasFatalFailure())
            return;
    }
}

// Generated trainings: 2 to 6 lanes, 2 drivers up to one per lane on any of them, by laps or by
// time, each run started by the dialog's button or by its pause, the first showing advanced
// 0 to 2 times, and 1 to 2 runs more than the plan has races (it wraps to its first order).
TEST_F(EndToEndTrainingWechsel, GeneratedTrainingsTimeWhatTheDialogShowedOneStepPerChange)
{
    // Two more drivers, so that six lanes can be full.
    for (const char* name : {"Emil", "Frieda"})
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture,Shortname) "
                           "values (:Driver,1,'|-1|','',:Kurz)"),
            {{QStringLiteral("Driver"), QString::fromUtf8(name)},
             {QStringLiteral("Kurz"), QString::fromUtf8(name).left(3)}}));
    const std::vector<std::string> namen{"Anna", "Bernd", "Clara", "Dieter", "Emil", "Frieda"};
    const std::uint64_t seed = ZufallsSeed("LW_TRAINING_SEED");
    const int faelle = ZufallsFaelle("LW_TRAINING_FAELLE", 6);
    for (int fall = 0; fall < faelle && !HasFailure(); ++fall) {
        std::mt19937 rng(std::uint32_t(seed * 104729u + std::uint64_t(fall)));
        TTrainingFall f{"generated", 2 + int(rng() % 5), {}, 0, 0, 0};
        const int fahrer = 2 + int(rng() % uint32_t(f.Spuren - 1));
        std::vector<int> spuren;
        for (int s = 1; s <= f.Spuren; ++s)
            spuren.push_back(s);
        std::shuffle(spuren.begin(), spuren.end(), rng);
        std::vector<std::string> wer = namen;
        std::shuffle(wer.begin(), wer.end(), rng);
        for (int i = 0; i < fahrer; ++i)
            f.Start[spuren[size_t(i)]] = wer[size_t(i)];
        f.Laeufe = fahrer + 1 + int(rng() % 2);
        f.Pause = fall % 3 == 1 ? 1 : 0;
        f.Weiter = int(rng() % 3);
        f.NachZeit = fall % 2 == 1;
        std::string bild;
        for (const auto& [spur, name] : f.Start)
            bild += " " + std::to_string(spur) + ":" + name;
        SCOPED_TRACE(testing::Message()
                     << "LW_TRAINING_SEED=" << seed << " case " << fall << ": " << f.Spuren
                     << " lanes," << bild << "; " << f.Laeufe << " runs, "
                     << (f.NachZeit ? "by time" : "by laps") << ", "
                     << (f.Pause ? "started by the pause" : "started by the button") << ", "
                     << f.Weiter << " advances");
        PruefeTraining(f);
        if (HasFatalFailure())
            return;
    }
}
