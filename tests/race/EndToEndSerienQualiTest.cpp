// The qualifying of a series heat on a digital track, driven from the race window through the
// real qualifying dialog and the real device threads, on the Control Unit and on the lap counter
// (each emulated on a pseudo-terminal): 'q' opens the dialog, each run is started from it with
// its planned drivers in cars 2 and 4, and each run's best lap goes into the series heat under
// the driver who drove it.
//  - Healthy, and with the unit unplugged for about a second in the first run and back on
//    another path (the run goes on to its end, its laps across the outage counted): every run
//    driven; the heat stored holds each driver's best lap once, its grid puts the fastest first
//    and the pole is his.
//  - Gone for good in a run: the window closes, the message names the device and
//    "LogSystem.txt", the run's lap stays under its driver (in the heat and in the series stored),
//    nothing else gets a time, and with the device back the next run starts with the drivers
//    still without a time and is timed.
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "QualiDialogHaken.h"
#include "SerienRennenTest.h"

#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/UPunkteList.h"
#include "series/UQualifikation.h"
#include "series/USerieLock.h"
#include "series/ui/FoQualifikation.h"
#include "statistics/StatistikZeilen.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

enum class tSQFehler { Keiner, Kurz, Weg };

struct tSQFall
{
    const char* Name;
    tE2EGeraet Geraet;
    tSQFehler Fehler;
};

[[maybe_unused]] void PrintTo(const tSQFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// A run as the dialog started it: who sits in cars 2 and 4 (nobody: empty).
struct tSQLauf
{
    std::map<int, QString> Fahrer;
};

class EndToEndSerienQuali : public SerienRennenTest, public ::testing::WithParamInterface<tSQFall>
{
protected:
    void SetUp() override
    {
        SerienRennenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [this](const QString& frage) {
            m_Fragen << frage;
            return true;
        };
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(GetParam().Geraet));
        CU_AusfallMs = 3000;
        m_QualiHaken.emplace([this](TFormQualifikation& d) { ImQualiDialog(d); });
    }
    void TearDown() override
    {
        delete Fenster.data();
        QualiLoescheDurchgang();
        QualiBeendet();
        m_QualiHaken.reset();
        FreigebeStatistikHelper();
        CU_AusfallMs = CU_AusfallStandardMs;
        SerienRennenTest::TearDown();
        m_Geraet.Beende();
    }

    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }

    // The digital track with the unit at a port of the test's own, the series heat "Abend" with
    // empty qualifying entries of three drivers, stored; runs of `runden` laps; the race window.
    void QualiFenster(int runden)
    {
        DigitaleBahn();
        m_Geraet.TrageEin(*Bahnliste);
        ASSERT_NO_FATAL_FAILURE(m_Geraet.EigenerPort(Ordner.DatenPfad(), *Bahnliste));
        for (int i = 0; i < Bahnliste->Count(); ++i)
            Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        TRennList* d = NeuerAbendDurchgang();
        GlobalData->SerieDaten.AktuelleSerie->CourseTyp = 1;
        d->AktiveSlots[1] = 2;
        d->AktiveSlots[2] = 4;
        for (const QString& name : m_Namen)
            d->AddUpdateQuali(name, QString(), 0, 0, 0);
        GlobalData->SerieDaten.PunkteList->ZpPoleQuali = 2;
        ASSERT_TRUE(SpeichereSerieTSerie().Ok());
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        tSession& s = GlobalData->Session;
        s.QualiModus = 2;
        s.QualiRunden = runden;
        s.QualiAufEinerSpur = false;
        s.QualiAufAllenSpuren = false;
        ASSERT_NO_FATAL_FAILURE(OeffneFenster());
    }

    void OeffneFenster()
    {
        Fenster = new TFormRennScreen(nullptr, &m_Dienste);
        SchnellerAblauf(*Fenster);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
    }

    // The director in the dialog: the planned drivers of the next run take cars 2 and 4 (a
    // digital run seats cars, not lanes) and the run starts; with every run driven the dialog
    // ends the qualifying.
    void ImQualiDialog(TFormQualifikation& d)
    {
        ++m_Dialoge;
        d.Seiten->setCurrentWidget(d.tsNaechsterLauf);
        tSQLauf lauf;
        TFrameAuswahlFahrer& rows = *d.FrameAuswahlFahrer;
        for (int n = 1; n <= 2; ++n) {
            TFrameAuswahlOneFahrer& z = *rows.Zeilen[size_t(n)];
            const QString fahrer = z.FahrerText().trimmed();
            if (fahrer.isEmpty())
                continue;
            z.SetzeSpur(n * 2);
            lauf.Fahrer[n * 2] = fahrer;
        }
        d.btnNaechsterLauf->click();
        if (!lauf.Fahrer.empty() && d.Ergebnis == 0)
            m_Laeufe.push_back(lauf);
    }

    // The cars of the run started last, as seated now: car code -> driver.
    static std::map<int, QString> Sitze()
    {
        std::map<int, QString> r;
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= TimerData->CountOfSlots; ++s)
            if (!FahrerData[s].FahrerName.trimmed().isEmpty() && FahrerData[s].FahrerID > 0)
                r[FahrerData[s].FahrerID] = FahrerData[s].FahrerName;
        return r;
    }

    // 'q' or the dialog after a run started the next run: it runs with its planned drivers.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void LaufLaeuft(size_t laeufe)
    {
        ASSERT_TRUE(WarteBis([&] { return m_Laeufe.size() == laeufe && RaceState() == rsLaeuft; }))
            << m_Laeufe.size() << " runs, state " << int(RaceState()) << " "
            << MeldungsTexte().toStdString();
        EXPECT_EQ(Sitze(), m_Laeufe.back().Fahrer) << "the dialog's drivers in their cars";
        // The window's sequence clock sees the run running before it ends.
        ASSERT_TRUE(ZweiSchritteSpaeter());
    }

    // The cars of the run started last drive `runden` laps each, the n-th driver to drive
    // laps of SQRundeMs[n], his start pass 300 ms after the car before; his lap time is kept
    // as his best.
    void FahreLauf(int runden)
    {
        static const uint32_t SQRundeMs[] = {1500, 1300, 1700, 1400};
        std::vector<std::pair<uint32_t, int>> passe;
        uint32_t start = 0;
        for (const auto& [kode, fahrer] : m_Laeufe.back().Fahrer) {
            const uint32_t runde = SQRundeMs[m_Bestzeit.size() % 4];
            for (int i = 0; i <= runden; ++i)
                passe.emplace_back(start + uint32_t(i) * runde, kode);
            m_Bestzeit[fahrer] = qint32(runde);
            start += 300;
        }
        m_Geraet.Fahre(passe);
    }

    // The first run of three laps with the unit unplugged after the first lap, about a second
    // away while each car drives its second lap, and back on another path for the third; each
    // driver's best lap is kept. Call through ASSERT_NO_FATAL_FAILURE.
    void FahreLaufMitAusfall()
    {
        const std::map<int, QString> autos = m_Laeufe.back().Fahrer;
        std::map<int, uint32_t> letzter;
        std::vector<std::pair<uint32_t, int>> passe;
        uint32_t start = 0;
        for (const auto& [kode, fahrer] : autos) {
            const uint32_t runde = 1300 + start;
            passe.emplace_back(start, kode);
            passe.emplace_back(start + runde, kode);
            letzter[kode] = start + runde;
            m_Bestzeit[fahrer] = qint32(runde);
            m_ErsterLauf[fahrer] = {runde};
            start += 300;
        }
        const uint32_t t0 = m_Geraet.Fahre(passe);
        for (auto& [kode, t] : letzter)
            t += t0;
        ASSERT_TRUE(RundenGezaehlt()) << "the first laps were not counted";
        // Each car's next pass at least 1.2 s after its last (laps above the security time),
        // on the unit's clock: the lap across the outage is the best.
        TCuEinheit& unit = m_Geraet.Emulator->Einheit();
        // Returns the time of the last pass.
        const auto naechsteRunde = [&] {
            const uint32_t jetzt = unit.Uhr();
            std::vector<std::pair<uint32_t, int>> runde;
            uint32_t versatz = 100;
            for (const auto& [kode, fahrer] : autos) {
                // The second car a little slower, so that no two best laps are equal.
                const uint32_t t = std::max(letzter[kode] + 1100 + versatz, jetzt + versatz);
                m_Bestzeit[fahrer] = std::min(m_Bestzeit[fahrer], qint32(t - letzter[kode]));
                m_ErsterLauf[fahrer].push_back(t - letzter[kode]);
                letzter[kode] = t;
                runde.emplace_back(t, kode);
                versatz += 300;
            }
            std::sort(runde.begin(), runde.end());
            for (const auto& [t, kode] : runde)
                unit.Durchfahrt(kode, 1, t);
            return runde.back().first;
        };
        m_Geraet.Abstecken();
        QElapsedTimer weg;
        weg.start();
        // Away for a second at least, and until both cars have passed.
        const uint32_t letzterPass = naechsteRunde();
        ASSERT_TRUE(WarteBis([&] { return weg.elapsed() >= 1000 && unit.Uhr() > letzterPass; }));
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Anstecken(false, *Bahnliste));
        EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
            << GezeigteStatusTexte().join(" | ").toStdString();
        naechsteRunde();
    }

    // Every car of the run started last has a lap counted.
    bool RundenGezaehlt() const
    {
        const std::map<int, QString>& autos = m_Laeufe.back().Fahrer;
        return WarteBis([&] {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int s = 1; s <= TimerData->CountOfSlots; ++s)
                if (autos.count(FahrerData[s].FahrerID) && TimerData->Slot[s].SchnellsteRunde <= 0)
                    return false;
            return true;
        });
    }

    static qint32 QualiZeit(const TRennList& heat, const QString& fahrer)
    {
        qint32 zeit = -1, tank = 0;
        TSerieSperre sperre(SerieLock());
        return heat.QualiZeitVonFahrer(fahrer, zeit, tank) ? zeit : -1;
    }

    // The heat's qualifying entries: each driver once, with the time expected (0 for none).
    void PruefeZeiten(TRennList& heat)
    {
        {
            TSerieSperre sperre(SerieLock());
            EXPECT_EQ(heat.AnzahlQualiErgebnisse(), 3) << "each driver once";
        }
        for (const QString& name : m_Namen) {
            const auto it = m_Bestzeit.find(name);
            EXPECT_EQ(QualiZeit(heat, name), it == m_Bestzeit.end() ? 0 : it->second)
                << name.toStdString();
        }
    }

    const QStringList m_Namen{QStringLiteral("Anna"), QStringLiteral("Bernd"),
                              QStringLiteral("Clara")};
    TDigitalesGeraet m_Geraet;
    std::vector<tSQLauf> m_Laeufe;
    std::map<QString, qint32> m_Bestzeit;
    int m_Dialoge = 0;
    QStringList m_Fragen;
    // The laps of the run with the outage, by driver.
    std::map<QString, std::vector<uint32_t>> m_ErsterLauf;

private:
    std::optional<TQualiDialogHaken> m_QualiHaken;
};

} // namespace

TEST_P(EndToEndSerienQuali, EveryRunsBestLapGoesToItsDriverInTheSeriesHeat)
{
    const tSQFall& fall = GetParam();
    const bool weg = fall.Fehler == tSQFehler::Weg;
    // Runs of three laps where the unit fails, so that the first lap does not end the run.
    const int runden = fall.Fehler == tSQFehler::Keiner ? 1 : 3;
    ASSERT_NO_FATAL_FAILURE(QualiFenster(runden));
    Taste(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_NO_FATAL_FAILURE(LaufLaeuft(1));
    if (weg) {
        // Each car of the first run drives one lap, then the unit is gone for good.
        FahreLauf(1);
        ASSERT_TRUE(RundenGezaehlt()) << "the laps were not counted";
        m_Geraet.Abstecken();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
        const QString meldung = MeldungsTexte();
        EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(GeraeteNameInMeldung(fall.Geraet))) << meldung.toStdString();
        EXPECT_EQ(QualiDaten().Durchgang, nullptr) << "the qualifying ended";
        EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna")) << "the drivers are back";
        EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bernd"));
        EXPECT_EQ(m_Fragen.filter(QStringLiteral("Renn-Resultate gespeichert")).size(), 1)
            << m_Fragen.join('|').toStdString();
        PruefeZeiten(Heat());
        {
            const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
            ASSERT_NE(gespeichert, nullptr);
            TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
            ASSERT_NE(heat, nullptr);
            PruefeZeiten(*heat);
        }

        // The unit back on its port: the qualifying goes on with the driver still without a
        // time, whose run is timed.
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Anstecken(true, *Bahnliste));
        LoescheAufgezeichneteMeldungen();
        ASSERT_NO_FATAL_FAILURE(OeffneFenster());
        Taste(Qt::Key_Q, QStringLiteral("q"));
        ASSERT_NO_FATAL_FAILURE(LaufLaeuft(2));
        for (const auto& [kode, fahrer] : m_Laeufe.back().Fahrer)
            EXPECT_EQ(m_Bestzeit.count(fahrer), 0u) << fahrer.toStdString() << " drove already";
        FahreLauf(1);
        EXPECT_TRUE(RundenGezaehlt()) << "the next run is timed";
        return;
    }

    // Every run: its cars' one lap each (three in a run with the unit away for a second); the
    // dialog after the last run ends the qualifying.
    for (size_t lauf = 1;; ++lauf) {
        SCOPED_TRACE(lauf);
        if (lauf == 1 && fall.Fehler == tSQFehler::Kurz)
            ASSERT_NO_FATAL_FAILURE(FahreLaufMitAusfall());
        else
            FahreLauf(runden);
        const int dialoge = m_Dialoge;
        ASSERT_TRUE(WarteBis([&] { return m_Dialoge > dialoge; }))
            << "run " << lauf << " did not end: " << int(RaceState()) << " "
            << SingleAusgabe->RennModusText.toStdString();
        if (m_Laeufe.size() == lauf)
            break;
        ASSERT_NO_FATAL_FAILURE(LaufLaeuft(lauf + 1));
    }
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsAbbruch; })) << int(RaceState());
    EXPECT_EQ(m_Dienste.StatusTexte.value(m_Dienste.StatusTexte.size() - 1),
              QStringLiteral("Qualifikation ist beendet"));
    EXPECT_EQ(QualiDaten().Durchgang, nullptr) << "the scratch heat is gone";
    EXPECT_EQ(m_Bestzeit.size(), 3u) << "every driver drove";
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
    if (fall.Fehler == tSQFehler::Kurz) {
        // The run with the outage stored every lap once, with the unit's times.
        QStringList erwartet, runden;
        for (const auto& [fahrer, zeiten] : m_ErsterLauf)
            for (size_t i = 0; i < zeiten.size(); ++i)
                erwartet << QStringLiteral("%1|%2|%3").arg(fahrer).arg(i + 1).arg(zeiten[i]);
        EXPECT_TRUE(WarteBis([&] {
            return (runden = StatistikZeilen(
                        "Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID = "
                        "(Select min(ID) from EinzelRundenDef where RennMode = 'q') order by "
                        "Fahrer, Runden")) == erwartet;
        })) << runden.join(' ').toStdString()
            << " / " << erwartet.join(' ').toStdString();
    }

    // The heat in the window and as stored: each driver's time, the grid fastest first, the
    // pole his.
    const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
    ASSERT_NE(gespeichert, nullptr);
    for (TRennList* heat : {&Heat(), gespeichert->GetDurchgang(QStringLiteral("Abend"), 1)}) {
        ASSERT_NE(heat, nullptr);
        PruefeZeiten(*heat);
        TSerieSperre sperre(SerieLock());
        EXPECT_TRUE(heat->IstQualiKomplett());
        QStringList grid, erwartet;
        QString fahrer, fahrzeug;
        qint32 zeit = 0, tank = 0, spur = 0;
        for (int i = 0; heat->GetQualiErgebnisSortiert(i, fahrer, fahrzeug, zeit, tank, spur); ++i)
            grid << fahrer;
        std::vector<std::pair<qint32, QString>> nachZeit;
        for (const auto& [name, z] : m_Bestzeit)
            nachZeit.emplace_back(z, name);
        std::sort(nachZeit.begin(), nachZeit.end());
        for (const auto& [z, name] : nachZeit)
            erwartet << name;
        EXPECT_EQ(grid, erwartet);
        QString pole;
        TPunkte punkte = 0;
        ASSERT_TRUE(heat->PoleFahrer(pole, punkte, *GlobalData->SerieDaten.PunkteList));
        EXPECT_EQ(pole, erwartet.value(0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndSerienQuali,
    ::testing::Values(tSQFall{"ControlUnitGesund", tE2EGeraet::ControlUnit, tSQFehler::Keiner},
                      tSQFall{"ControlUnitKurz", tE2EGeraet::ControlUnit, tSQFehler::Kurz},
                      tSQFall{"ControlUnitWeg", tE2EGeraet::ControlUnit, tSQFehler::Weg},
                      tSQFall{"RundenzaehlerGesund", tE2EGeraet::Rundenzaehler, tSQFehler::Keiner},
                      tSQFall{"RundenzaehlerKurz", tE2EGeraet::Rundenzaehler, tSQFehler::Kurz},
                      tSQFall{"RundenzaehlerWeg", tE2EGeraet::Rundenzaehler, tSQFehler::Weg}),
    [](const ::testing::TestParamInfo<tSQFall>& info) { return std::string(info.param.Name); });
