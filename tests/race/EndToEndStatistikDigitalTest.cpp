// Two races started from the start centre's rows on a digital track, driven through the real
// race window and the real device threads (the Control Unit and the lap counter, each emulated
// on a pseudo-terminal): Anna in car 3, Bernd in car 5. What the statistics keep is compared to
// the laps driven: the results, each driver's races and wins, the all-time counters of drivers
// and cars (time, distance, laps), the lap records (no slot number on a digital track), and the
// statistics pages that show them.
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "EndToEndStatistik.h"
#include "SerienRennenTest.h"

#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikDieBesten.h"
#include "statistics/UStatistikModul.h"
#include "statistics/ui/FrStatistikEwigeSiege.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {

struct tSDFall
{
    const char* Name;
    tE2EGeraet Geraet;
};

[[maybe_unused]] void PrintTo(const tSDFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// Each race: when each car passes the line (the first pass starts it, every further one is a
// lap). Car 3 is Anna's, car 5 Bernd's. Anna wins the first race, Bernd the second.
using tSDPasse = std::map<int, std::vector<uint32_t>>;
const tSDPasse SDRennen[2] = {
    {{3, {500, 2000, 3500}}, {5, {600, 2500, 4500}}},
    {{3, {650, 2650, 4650}}, {5, {500, 2100, 3800}}},
};

// A training of two runs with a driver change between them; every lap is a whole number of
// seconds, so that the counters' seconds do not depend on when they are written.
const tSDPasse SDTraining[2] = {
    {{3, {1000, 4000, 7000}}, {5, {1200, 5200, 9200}}},
    {{3, {1300, 6300, 11300}}, {5, {1000, 3000, 5000}}},
};

// The training change dialog's user: starts the next run with "Training &Starten" until
// `laeufe` runs were started; the next showing ends the training with "Training &beenden".
class TSDTrainingBediener
{
public:
    explicit TSDTrainingBediener(int laeufe) : m_Laeufe(laeufe) {}
    int Gezeigt = 0;

private:
    void Schaue(TFrmTrainingSlotwechsel& d)
    {
        if (++Gezeigt <= m_Laeufe)
            QTest::mouseClick(d.btnStart, Qt::LeftButton);
        else
            QTest::mouseClick(d.btnBeenden, Qt::LeftButton);
    }

    int m_Laeufe;
    TModalBeobachter<TFrmTrainingSlotwechsel> m_Beobachter{
        [this](TFrmTrainingSlotwechsel& d) { Schaue(d); }};
};

// The stored laps as "driver|lap time|car|car code" lines, sorted.
QStringList GespeicherteRunden()
{
    QStringList runden;
    for (const QString& z :
         StatistikZeilen("Select Fahrer,Rundenzeit,XMLData from EinzelRunden order by ID")) {
        const QString xml = z.section(QLatin1Char('|'), 2);
        const auto attribut = [&xml](const char* name) {
            return QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)))
                .match(xml)
                .captured(1);
        };
        runden << z.section(QLatin1Char('|'), 0, 1) + QLatin1Char('|') + attribut("Fahrzeug") +
                      QLatin1Char('|') + attribut("Slot");
    }
    runden.sort();
    return runden;
}

class EndToEndStatistikDigital : public StartCenterRennenTest<tSDFall>
{
protected:
    // The digital track (10 m a lap) on the case's device; races of two laps.
    void Strecke()
    {
        DigitaleBahn();
        m_Geraet.TrageEin(*Bahnliste);
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        tSession& s = GlobalData->Session;
        s.RennRunden = 2;
        s.RennZeit = 0;
        s.RennEnde = 0;
    }

    // Anna in car 3 and Bernd in car 5 on the start centre's rows, then its start button.
    void StarteAusDemStartCenter()
    {
        m_Seite = std::make_unique<TFrameRennen2>(nullptr);
        TFrameAuswahlFahrer& raster = *m_Seite->FrameAuswahlFahrer;
        BereiteZeilenVor(raster, 2);
        const std::pair<int, const char*> sitze[] = {{3, "Anna"}, {5, "Bernd"}};
        for (int n = 1; n <= 2; ++n) {
            TFrameAuswahlOneFahrer& z = *raster.Zeilen[size_t(n)];
            z.SetzeFahrer(QLatin1String(sitze[n - 1].second));
            z.SetzeFahrzeug(QLatin1String(sitze[n - 1].second) + QStringLiteral(" Wagen"));
            z.SetzeSpur(sitze[n - 1].first);
            ASSERT_EQ(z.Kode(), sitze[n - 1].first);
        }
        StarteVonSeite(*m_Seite, Fenster, m_Dienste);
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 2; ++s) {
            m_Wagen[FahrerData[s].FahrerName] = FahrzeugData[s].FahrzeugName;
            m_Kode[FahrerData[s].FahrerName] = TimerData->Slot[s].SlotID;
        }
    }

    void Fahre(const tSDPasse& lauf)
    {
        std::vector<std::pair<uint32_t, int>> passe;
        for (const auto& [kode, zeiten] : lauf)
            for (uint32_t ms : zeiten)
                passe.emplace_back(ms, kode);
        m_Geraet.Fahre(passe);
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[1].Runde == 2 && TimerData->Slot[2].Runde == 2;
        })) << "the laps were not counted: "
            << MeldungsTexte().toStdString();
    }

    // A driver's figures over both races, worked out from the passes.
    struct tSDSumme
    {
        int Rennen = 0, Siege = 0, Runden = 0;
        uint32_t Zeit = 0, Beste = UINT32_MAX;
    };
    static std::map<int, tSDSumme> Summen()
    {
        std::map<int, tSDSumme> r;
        for (const tSDPasse& rennen : SDRennen) {
            int sieger = 0;
            uint32_t frueheste = UINT32_MAX;
            for (const auto& [kode, zeiten] : rennen) {
                tSDSumme& s = r[kode];
                ++s.Rennen;
                for (size_t i = 1; i < zeiten.size(); ++i) {
                    ++s.Runden;
                    s.Zeit += zeiten[i] - zeiten[i - 1];
                    s.Beste = std::min(s.Beste, zeiten[i] - zeiten[i - 1]);
                }
                if (zeiten.back() < frueheste) {
                    frueheste = zeiten.back();
                    sieger = kode;
                }
            }
            ++r[sieger].Siege;
        }
        return r;
    }

    // Who sits in which car now: car code -> (driver, car name).
    static std::map<int, std::pair<QString, QString>> Sitze()
    {
        std::map<int, std::pair<QString, QString>> r;
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 2; ++s)
            r[TimerData->Slot[s].SlotID] = {FahrerData[s].FahrerName, FahrzeugData[s].FahrzeugName};
        return r;
    }

    std::map<QString, QString> m_Wagen; // driver -> car, as seated
    std::map<QString, int> m_Kode;      // driver -> car code
};

} // namespace

TEST_P(EndToEndStatistikDigital, TwoRacesKeepTheLapsRecordsCountersAndWinsOfEachCar)
{
    ASSERT_NO_FATAL_FAILURE(Strecke());
    ASSERT_NO_FATAL_FAILURE(StarteAusDemStartCenter());
    ASSERT_EQ(m_Kode, (std::map<QString, int>{{"Anna", 3}, {"Bernd", 5}}));
    for (int rennen = 0; rennen < 2; ++rennen) {
        SCOPED_TRACE(rennen);
        Taste(Qt::Key_A, QStringLiteral("a"));
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        ASSERT_NO_FATAL_FAILURE(Fahre(SDRennen[rennen]));
        ASSERT_TRUE(WarteBis([] {
            return SingleAusgabe->RennModusText == QLatin1String("Rennen beendet");
        })) << SingleAusgabe->RennModusText.toStdString();
    }
    // The race window's end writes the all-time counters.
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    m_Seite->RennScreenGeschlossen();

    const std::map<int, tSDSumme> summen = Summen();
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList siege, rekorde, rekordSeite, siegSeite;
    tZaehlerSummen fahrerZaehler, wagenZaehler;
    for (const auto& [fahrer, kode] : m_Kode) {
        const tSDSumme& s = summen.at(kode);
        const QString wagen = m_Wagen.at(fahrer);
        siege << QStringLiteral("%1|%2|%3").arg(fahrer).arg(s.Rennen).arg(s.Siege);
        // Seconds truncated.
        fahrerZaehler[fahrer] = wagenZaehler[wagen] = {s.Runden, s.Zeit / 1000};
        rekorde << QStringLiteral("%1|%2|%3|0").arg(fahrer, wagen).arg(s.Beste);
        // No lane on a digital track: the "Spur" cell stays empty.
        rekordSeite << QStringLiteral("%1|Teststrecke|%2|%3|%4,%5|")
                           .arg(heute, fahrer, wagen)
                           .arg(s.Beste / 1000)
                           .arg(s.Beste % 1000, 3, 10, QLatin1Char('0'));
        siegSeite << QStringLiteral("%1|%2|%3").arg(fahrer).arg(s.Rennen).arg(s.Siege);
    }
    EXPECT_EQ(ZeilenText(StatistikZeilen("Select Name,AnzahlRennen,AnzahlSiege from StWinnerItems "
                                         "where TypID=0 order by Name")),
              ZeilenText(siege));
    PruefeZaehler(0, fahrerZaehler);
    PruefeZaehler(1, wagenZaehler);
    EXPECT_EQ(
        ZeilenText(StatistikZeilen("Select Driver,Car,Min(Roundtime),Max(Slot) from StRoundtime "
                                   "where Course='Teststrecke' group by Driver order by Driver")),
        ZeilenText(rekorde));
    // Every race's result row holds the laps its driver drove in its car, their best, and a
    // total time of the laps and the race clock at the first pass.
    QStringList ergebnisse, gesamt;
    for (const tSDPasse& rennen : SDRennen)
        for (const auto& [fahrer, kode] : m_Kode) {
            const std::vector<uint32_t>& z = rennen.at(kode);
            uint32_t beste = UINT32_MAX;
            for (size_t i = 1; i < z.size(); ++i)
                beste = std::min(beste, z[i] - z[i - 1]);
            ergebnisse << QStringLiteral("%1|%2|%3|%4")
                              .arg(fahrer, m_Wagen.at(fahrer))
                              .arg(z.size() - 1)
                              .arg(beste);
            gesamt << QString::number(z.back() - z.front());
        }
    EXPECT_EQ(
        ZeilenText(StatistikZeilen("Select Fahrer,Fahrzeug,Runden,BesteRunde from StRennResults "
                                   "where RennArt=4 order by MasterID, Fahrer")),
        ZeilenText(ergebnisse));
    const QStringList gespeichert = StatistikZeilen(
        "Select Gesamtzeit from StRennResults where RennArt=4 order by MasterID, Fahrer");
    ASSERT_EQ(gespeichert.size(), gesamt.size());
    for (int i = 0; i < gesamt.size(); ++i)
        EXPECT_GE(gespeichert[i].toInt(), gesamt[i].toInt()) << i;

    // Each lap keeps its car and the car's code.
    QStringList rundenErwartet;
    for (const tSDPasse& rennen : SDRennen) {
        for (const auto& [fahrer, kode] : m_Kode) {
            const std::vector<uint32_t>& z = rennen.at(kode);
            for (size_t i = 1; i < z.size(); ++i)
                rundenErwartet << QStringLiteral("%1|%2|%3|%4")
                                      .arg(fahrer)
                                      .arg(z[i] - z[i - 1])
                                      .arg(m_Wagen.at(fahrer))
                                      .arg(kode);
        }
    }
    rundenErwartet.sort();
    EXPECT_EQ(ZeilenText(GespeicherteRunden()), ZeilenText(rundenErwartet));

    // The best list of the track: fastest first, with the counters and no lane.
    {
        std::vector<TDieBestenItem> items;
        QString fehler;
        ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Teststrecke"),
                                  Ordner.DatenPfad(), items, &fehler))
            << fehler.toStdString();
        QStringList gezeigt, erwartet;
        for (const TDieBestenItem& i : items)
            gezeigt << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(i.Platz)
                           .arg(i.FahrerName, i.FahrzeugName)
                           .arg(i.BesteRunde)
                           .arg(i.Abstand)
                           .arg(i.Slot)
                           .arg(i.Runden);
        std::vector<std::pair<uint32_t, QString>> reihe;
        for (const auto& [fahrer, kode] : m_Kode)
            reihe.emplace_back(summen.at(kode).Beste, fahrer);
        std::sort(reihe.begin(), reihe.end());
        for (size_t n = 0; n < reihe.size(); ++n)
            erwartet << QStringLiteral("%1|%2|%3|%4|%5|0|%6")
                            .arg(n + 1)
                            .arg(reihe[n].second, m_Wagen.at(reihe[n].second))
                            .arg(reihe[n].first)
                            .arg(reihe[n].first - reihe[0].first)
                            .arg(summen.at(m_Kode.at(reihe[n].second)).Runden);
        EXPECT_EQ(ZeilenText(gezeigt), ZeilenText(erwartet));
    }

    // The pages: the best lap of each driver (slowest first), the counters, the wins.
    {
        TFrameStatistikRundenRekorde seite(nullptr, QStringLiteral("Teststrecke"), 2,
                                           QStringLiteral("Rekorde"));
        ASSERT_TRUE(Geladen(seite));
        QStringList erwartet = rekordSeite;
        std::sort(erwartet.begin(), erwartet.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('|'), 4) > b.section(QLatin1Char('|'), 4);
        });
        EXPECT_EQ(ZeilenText(SeitenZeilen(seite, 6)), ZeilenText(erwartet));
    }
    PruefeZaehlerSeite(fahrerZaehler);
    {
        TFrameStatistikEwigeSiege seite(nullptr, QStringLiteral(" "), 11, QStringLiteral("Siege"));
        ASSERT_TRUE(Geladen(seite));
        QStringList gezeigt = SeitenZeilen(seite, 3);
        gezeigt.sort();
        EXPECT_EQ(ZeilenText(gezeigt), ZeilenText(siegSeite));
    }
}

TEST_P(EndToEndStatistikDigital, ATrainingWithDriverChangeKeepsEachLapWithItsDriverAndCar)
{
    ASSERT_NO_FATAL_FAILURE(Strecke());
    TrainingMitWechselUndQuali(2);
    ASSERT_NO_FATAL_FAILURE(StarteAusDemStartCenter());

    // Per driver and per car: laps and seconds; per driver the best lap and its car; every lap.
    std::map<QString, std::pair<int, uint32_t>> jeFahrer, jeWagen;
    std::map<QString, std::pair<uint32_t, QString>> beste;
    QStringList runden;
    TSDTrainingBediener bediener(2);
    Taste(Qt::Key_T, QStringLiteral("t"));
    std::set<std::pair<QString, int>> gefahren;
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(WarteBis([&] { return bediener.Gezeigt > lauf && RaceState() == rsLaeuft; }))
            << bediener.Gezeigt << " dialogs, state " << int(RaceState()) << " "
            << MeldungsTexte().toStdString();
        // The window's sequence clock has seen the run running: its end is this run's.
        const int schritte = m_Dienste.Schritte;
        ASSERT_TRUE(WarteBis([&] { return m_Dienste.Schritte > schritte; }));
        const auto sitze = Sitze();
        ASSERT_NO_FATAL_FAILURE(Fahre(SDTraining[lauf]));
        ASSERT_TRUE(WarteBis([&] { return bediener.Gezeigt > lauf + 1; }))
            << "run " << lauf << " did not end: state " << int(RaceState());
        for (const auto& [kode, zeiten] : SDTraining[lauf]) {
            const auto& [fahrer, wagen] = sitze.at(kode);
            gefahren.emplace(fahrer, kode);
            for (size_t i = 1; i < zeiten.size(); ++i) {
                const uint32_t zeit = zeiten[i] - zeiten[i - 1];
                for (auto* je : {&jeFahrer[fahrer], &jeWagen[wagen]}) {
                    ++je->first;
                    je->second += zeit;
                }
                auto& b = beste.try_emplace(fahrer, UINT32_MAX, QString()).first->second;
                if (zeit < b.first)
                    b = {zeit, wagen};
                runden << QStringLiteral("%1|%2|%3|%4").arg(fahrer).arg(zeit).arg(wagen).arg(kode);
            }
        }
    }
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsAbbruch; })) << int(RaceState());
    ASSERT_EQ(gefahren.size(), 4u) << "every driver in every car";
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    m_Seite->RennScreenGeschlossen();

    runden.sort();
    EXPECT_EQ(ZeilenText(GespeicherteRunden()), ZeilenText(runden));

    // Every lap is a whole number of seconds: the sum's seconds are those written.
    const auto sekunden = [](const std::map<QString, std::pair<int, uint32_t>>& je) {
        tZaehlerSummen r;
        for (const auto& [name, w] : je)
            r[name] = {w.first, w.second / 1000};
        return r;
    };
    PruefeZaehler(0, sekunden(jeFahrer));
    PruefeZaehler(1, sekunden(jeWagen));
    QStringList rekorde;
    for (const auto& [fahrer, b] : beste)
        rekorde << QStringLiteral("%1|%2|%3").arg(fahrer, b.second).arg(b.first);
    EXPECT_EQ(
        ZeilenText(StatistikZeilen("Select r.Driver,r.Car,r.Roundtime from StRoundtime r where "
                                   "r.Roundtime=(Select Min(Roundtime) from StRoundtime where "
                                   "Driver=r.Driver) order by r.Driver")),
        ZeilenText(rekorde));
}

INSTANTIATE_TEST_SUITE_P(Faelle, EndToEndStatistikDigital,
                         ::testing::Values(tSDFall{"ControlUnit", tE2EGeraet::ControlUnit},
                                           tSDFall{"Rundenzaehler", tE2EGeraet::Rundenzaehler}),
                         [](const ::testing::TestParamInfo<tSDFall>& info) {
                             return std::string(info.param.Name);
                         });
