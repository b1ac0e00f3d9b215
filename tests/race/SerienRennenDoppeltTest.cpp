// Generated series heats raced through the start dialog on the emulated box: 2 to 4 lane
// positions, 0 to 3 further starts on positions that already have one (before or behind the
// first in list order), and starts whose stored lane is not their lane position's (a damaged
// heat). The first start of each position in list order is seated in the row of its position,
// timed on its slot and gets that slot's laps, place and points; every other start of the race
// keeps all of its stored values.
#include "SerienRennenTest.h"
#include "common/ZufallsSeed.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/UPunkteList.h"

#include <random>
#include <set>

namespace {

class SerienRennenDoppelt : public SerienRennenTest
{
protected:
    // Lane `p` passes the line for its start and then `p` laps, more than a second apart.
    void FahreSpurNummerRunden(int spuren)
    {
        const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        uint32_t ende = 0;
        for (int runde = 0; runde <= spuren; ++runde)
            for (int p = runde == 0 ? 1 : runde; p <= spuren; ++p) {
                const uint32_t ms = 1000u + 2000u * uint32_t(runde) + 150u * uint32_t(p);
                Emu->Ereignis(0, basis + Ticks(ms), uint8_t(1u << (p - 1)));
                Emu->Ereignis(0, basis + Ticks(ms + 50), 0x00);
                ende = std::max(ende, ms + 1000u);
            }
        Emu->SetzeZeit(0, basis + Ticks(ende));
        Emu->SetzeTakt(0, Ticks(2));
    }
};

struct TDoppeltStart
{
    int SteckPlatz = 0;
    int Spur = 0;
    QString Fahrer;
    bool Faehrt = false; // the first of its position in list order
};

} // namespace

TEST_F(SerienRennenDoppelt, EveryStartGetsOnlyItsOwnSlotsResultAndAWaitingStartKeepsItsValues)
{
    const QStringList namen{QStringLiteral("Anna"), QStringLiteral("Bernd"),
                            QStringLiteral("Clara"), QStringLiteral("Dieter")};
    const std::uint64_t seed = ZufallsSeed("LW_DOPPELT_SEED");
    const int faelle = ZufallsFaelle("LW_DOPPELT_FAELLE", 8);
    for (int fall = 0; fall < faelle && !HasFailure(); ++fall) {
        std::mt19937 rng(std::uint32_t(seed * 7919u + std::uint64_t(fall)));
        const int spuren = 2 + int(rng() % 3);
        // Each position once, 0..3 positions once more, in a shuffled list order: the first
        // start of a position drives (distinct drivers), a later one waits (any driver, also
        // one who drives on another position).
        QStringList fahrer = namen;
        std::shuffle(fahrer.begin(), fahrer.end(), rng);
        std::vector<int> plaetze;
        for (int p = 1; p <= spuren; ++p)
            plaetze.push_back(p);
        const int doppelt = fall == 0 ? 0 : int(rng() % 4);
        for (int i = 0; i < doppelt; ++i)
            plaetze.push_back(1 + int(rng() % spuren));
        std::shuffle(plaetze.begin(), plaetze.end(), rng);
        std::vector<TDoppeltStart> starts;
        std::set<int> gesehen;
        for (int p : plaetze) {
            const bool faehrt = gesehen.insert(p).second;
            starts.push_back(
                {p, p, faehrt ? fahrer.at(p - 1) : namen.at(int(rng() % namen.size())), faehrt});
        }
        // A damaged heat: some starts keep another lane than their position's.
        for (TDoppeltStart& s : starts)
            if (fall % 2 == 1 && rng() % 3 == 0)
                s.Spur = 1 + int(rng() % spuren);
        std::string bild;
        for (const TDoppeltStart& s : starts) {
            bild += QStringLiteral(" %1@%2/%3%4")
                        .arg(s.Fahrer)
                        .arg(s.SteckPlatz)
                        .arg(s.Spur)
                        .arg(s.Faehrt ? QString() : QStringLiteral("(wartet)"))
                        .toStdString();
        }
        SCOPED_TRACE(testing::Message() << "LW_DOPPELT_SEED=" << seed << " case " << fall << ", "
                                        << spuren << " lanes; name@position/lane:" << bild);

        Bahn(spuren);
        for (int p = 1; p <= 8; ++p)
            GlobalData->SerieDaten.AktuelleSerie->AktiveSlots[p] = p <= spuren ? p : 0;
        TRennList* d = NeuerAbendDurchgang();
        for (int p = 1; p <= 8; ++p)
            d->AktiveSlots[p] = p <= spuren ? p : 0;
        d->AnzahlSlots = spuren;
        d->AnzahlRennen = 2;
        d->RennDaten.ZeitAuswertung.edRennRunden = QStringLiteral("10");
        d->RennDaten.NachJedemEinzelrennenPunkte = true;
        for (const TDoppeltStart& s : starts)
            ASSERT_TRUE(d->AddStart(1, 0, s.SteckPlatz, QString(), s.Fahrer, s.Spur).Ok());
        for (int p = 1; p <= spuren; ++p)
            ASSERT_TRUE(d->AddStart(2, 0, p, QString(), fahrer.at(spuren - p), p).Ok());
        // Every start holds values of its own from before.
        std::vector<TRennSet> vorher;
        for (int i = 0; i < int(starts.size()); ++i) {
            TRennSet& s = *d->GetRennSet(i);
            s.Runden = 40 + i;
            s.Gesamtzeit = 90000 + 1000 * i;
            s.Restzeit = s.Gesamtzeit;
            s.SchnellsteRunde = 5000 + 10 * i;
            s.Platz = 1 + i;
            s.Punkte = 20 + i;
            s.FahrzeugName = QStringLiteral("Alt %1").arg(i);
            vorher.push_back(s);
        }
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());

        TFormSRNachRennen* start = OeffneStartDialog();
        ASSERT_NE(start, nullptr);
        const TFrameAuswahlFahrer& rows = *start->FrameAuswahlFahrer;
        for (const TDoppeltStart& s : starts) {
            if (s.Faehrt) {
                EXPECT_EQ(rows.Zeilen[size_t(s.SteckPlatz)]->FahrerText().toStdString(),
                          s.Fahrer.toStdString())
                    << "the row of position " << s.SteckPlatz;
            }
        }
        start->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (const TDoppeltStart& s : starts) {
                if (s.Faehrt) {
                    EXPECT_EQ(FahrerData[s.SteckPlatz].FahrerName.toStdString(),
                              s.Fahrer.toStdString())
                        << "seated on slot " << s.SteckPlatz;
                }
            }
        }

        // Slot p drives p laps: place spuren - p + 1.
        FahreSpurNummerRunden(spuren);
        ASSERT_TRUE(WarteBis([&] {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int p = 1; p <= spuren; ++p)
                if (TimerData->Slot[p].Runde != p)
                    return false;
            return true;
        })) << "the laps were not counted";
        LegeAntwortFest(mrYes);
        Taste(Qt::Key_Escape, QString(QChar(27)));
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
            << "the race's results were not taken: " << int(RaceState());

        for (int i = 0; i < int(starts.size()); ++i) {
            const TDoppeltStart& s = starts.at(size_t(i));
            const TRennSet& jetzt = *d->GetRennSet(i);
            SCOPED_TRACE(testing::Message() << "start " << i << " " << s.Fahrer.toStdString());
            ASSERT_EQ(jetzt.FahrerName.toStdString(), s.Fahrer.toStdString());
            if (s.Faehrt) {
                const int platz = spuren - s.SteckPlatz + 1;
                EXPECT_EQ(jetzt.Runden, s.SteckPlatz);
                EXPECT_EQ(jetzt.Platz, platz);
                EXPECT_TRUE(jetzt.Gefahren);
                EXPECT_EQ(jetzt.Slot, s.SteckPlatz);
                EXPECT_EQ(double(jetzt.Punkte),
                          double(AktuellePunkteList().PlatzPunkte(platz, spuren)));
                continue;
            }
            const TRennSet& alt = vorher.at(size_t(i));
            EXPECT_FALSE(jetzt.Gefahren) << "it waits";
            EXPECT_EQ(jetzt.Runden, alt.Runden);
            EXPECT_EQ(jetzt.Gesamtzeit, alt.Gesamtzeit);
            EXPECT_EQ(jetzt.Restzeit, alt.Restzeit);
            EXPECT_EQ(jetzt.SchnellsteRunde, alt.SchnellsteRunde);
            EXPECT_EQ(jetzt.Platz, alt.Platz);
            EXPECT_EQ(double(jetzt.Punkte), double(alt.Punkte));
            EXPECT_EQ(jetzt.Slot, alt.Slot);
            EXPECT_EQ(jetzt.FahrzeugName.toStdString(), alt.FahrzeugName.toStdString());
        }
        EXPECT_EQ(d->NaechstesRennen(), 2);

        delete Fenster.data();
        GlobalData->SerieDaten.AktuelleSerie->LoescheDurchgaenge();
        Bahnliste->Clear();
    }
}
