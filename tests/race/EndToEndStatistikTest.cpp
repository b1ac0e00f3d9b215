// Two trainings through the race window with the emulated box, then F3: the saved statistics
// hold one training row per driver with the laps of both trainings under a master row of today,
// the personal records the kernel marked reach StRoundtime and come back through the next record
// load, and a placeholder driver leaves no record row; the statistics centre's record pages list
// what the writer stored.
#include "RennScreenTest.h"
#include "common/PdfLeser.h"

#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"
#include "statistics/ui/FoGrafStatistik.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"
#include "statistics/ui/GrafikDruck.h"

#include <QAbstractItemModel>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// Box timer ticks of a box time in ms, in 64 bits (the trainings run past the 91 s at which
// Ticks() overflows) and rounded up, so that the kernel's ms are the ms given.
uint32_t BoxTicks(uint64_t ms)
{
    return uint32_t((ms * 46875 + 999) / 1000);
}

class EndToEndStatistik : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [this](const QString& text) {
            Fragen << text;
            return true;
        };
    }
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        FreigebeStatistikHelper();
        RennScreenTest::TearDown();
    }

    // The track with a third lane for the placeholder, one box, and the race window open on
    // start lights that release a training at once.
    void OeffneTrainingsFenster()
    {
        Bahn();
        DritteSpurMitPlatzhalter();
        Emu->NeueBox(dtSensorModul);
        Rennbildschirm(QStringLiteral("Test"));
        {
            QFile f(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test/Startampel.xml"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n"
                    "  <training><start><rennstatus status=\"freigabe\"/></start></training>\n"
                    "</startampel>\n");
        }
        GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
        // The driver selection loads the records before the window opens; the track has none.
        ASSERT_TRUE(StatistikHelper->LadeRekorde())
            << StatistikHelper->LetzterFehler().toStdString();

        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
    }

    // Lane 3 joins with the cache's placeholder for an empty seat.
    void DritteSpurMitPlatzhalter()
    {
        TimerData->CountOfSlots = 3;
        TimerData->Spuren[3] = 3;
        FahrerData[3].FahrerID = 3;
        FahrerData[3].FahrerName = QStringLiteral("Fahrer 3");
        FahrerData[3].InBenutzung = true;
        FahrzeugData[3].FahrzeugName = QStringLiteral("Fahrzeug 3");
        FahrzeugData[3].InBenutzung = true;
        TDevice* box = Bahnliste->GetDevice(0);
        box->Eingang[3].StartZiel = 1;
        box->Eingang[3].Slot = 3;
    }

    void Zeichen(char c)
    {
        QKeyEvent druck(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(Fenster.data(), &druck);
    }
    void Taste(int taste)
    {
        QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier);
        QCoreApplication::sendEvent(Fenster.data(), &druck);
    }

    // One training: 't', then the lanes' passes from `ab` ms on box time (the first pass of a
    // lane starts it, each further one is a lap), until the kernel has counted every lap; Escape
    // ends it.
    void Training(uint32_t ab, const std::vector<std::vector<uint32_t>>& rundenJeSpur)
    {
        Zeichen('t');
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        std::vector<std::pair<uint32_t, uint8_t>> passe;
        for (size_t spur = 0; spur < rundenJeSpur.size(); ++spur) {
            // Lanes pass the line 200 ms apart so that no two passes share a tick.
            uint32_t t = ab + uint32_t(spur) * 200;
            passe.emplace_back(t, uint8_t(1u << spur));
            for (uint32_t runde : rundenJeSpur[spur])
                passe.emplace_back(t += runde, uint8_t(1u << spur));
        }
        std::sort(passe.begin(), passe.end());
        uint32_t ende = ab;
        for (const auto& [ms, spur] : passe) {
            Emu->Ereignis(0, BoxTicks(ms), spur);
            Emu->Ereignis(0, BoxTicks(ms + 100), 0x00);
            ende = ms + 200;
        }
        Emu->SetzeZeit(0, BoxTicks(ende));
        Emu->SetzeTakt(0, Ticks(2));
        ASSERT_TRUE(WarteBis([&] {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (size_t spur = 0; spur < rundenJeSpur.size(); ++spur)
                if (TimerData->Slot[int(spur) + 1].Runde != qint32(rundenJeSpur[spur].size()))
                    return false;
            return true;
        })) << TimerData->Slot[1].Runde;
        // The sequence timer writes the records the kernel marked.
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int s = 1; s <= 3; ++s)
                if (TimerData->Slot[s].Rekorde.Speichern)
                    return false;
            return true;
        }));
        Taste(Qt::Key_Escape);
        ASSERT_EQ(RaceState(), rsAbbruch);
    }

    static std::vector<uint32_t> Runden(int anzahl, uint32_t zeit, uint32_t beste)
    {
        std::vector<uint32_t> r(size_t(anzahl), zeit);
        r[size_t(anzahl) / 2] = beste;
        return r;
    }

    // The rows of a record page of the test track as "cell|cell|..." lines, in the order shown.
    static QStringList RekordSeite(int art)
    {
        TFrameStatistikRundenRekorde seite(nullptr, QStringLiteral("Teststrecke"), art,
                                           QStringLiteral("Rekorde"));
        EXPECT_TRUE(Geladen(seite));
        QStringList zeilen;
        for (int r = 0; r < seite.AnzahlZeilen(); ++r) {
            QStringList zellen;
            for (int c = 0; c < 6; ++c)
                zellen << seite.Zelle(r, c);
            zeilen << zellen.join(QLatin1Char('|'));
        }
        return zeilen;
    }

    QStringList Fragen;
};

} // namespace

TEST_F(EndToEndStatistik, TwoTrainingsSavedWithF3GiveOneRowWithAllLapsAndTheRecordPages)
{
    ASSERT_NO_FATAL_FAILURE(OeffneTrainingsFenster());

    // Anna: 10 laps with a best of 8100, then 12 with 7950. Bernd drives 3 laps in the first
    // training only. "Fahrer 3" sets the fastest laps of all but is a placeholder.
    ASSERT_NO_FATAL_FAILURE(
        Training(1000, {Runden(10, 8400, 8100), Runden(3, 9000, 8800), Runden(2, 7000, 6900)}));
    ASSERT_NO_FATAL_FAILURE(Training(200000, {Runden(12, 8300, 7950), {}, Runden(1, 7100, 7100)}));
    EXPECT_TRUE(StatistikZeilen("Select ID from StRennResults where RennArt=-1").isEmpty())
        << "nothing is saved before F3";

    Taste(Qt::Key_F3);
    ASSERT_EQ(Fragen.size(), 1);
    EXPECT_TRUE(Fragen[0].startsWith(
        QStringLiteral("Sollen alle angefallenen Renn-Resultate gespeichert werden ?")));

    const QString heute = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QStringList master = StatistikZeilen(
        "Select ID,RennStrecke,Datum from StRennResults where RennArt=-1 and MasterID=ID");
    ASSERT_EQ(master.size(), 1);
    const QString id = master[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(master[0], QStringLiteral("%1|Teststrecke|%2").arg(id, heute));
    EXPECT_EQ(StatistikZeilen("Select Fahrer,RennArt,Runden,BesteRunde,MasterID,Datum "
                              "from StRennResults where RennArt>=0 and Fahrer<>'Fahrer 3' "
                              "order by Fahrer"),
              QStringList({QStringLiteral("Anna|2|22|7950|%1|%2").arg(id, heute),
                           QStringLiteral("Bernd|2|3|8800|%1|%2").arg(id, heute)}));
    EXPECT_TRUE(StatistikZeilen("Select ID from StRennResults where Datum='1.1.1990'").isEmpty());

    // Each driver's best lap is on record; the placeholder's faster laps are not.
    EXPECT_EQ(StatistikZeilen("Select Driver,Car,Slot,Min(Roundtime) from StRoundtime "
                              "where Course='Teststrecke' group by Driver order by Driver"),
              QStringList({"Anna|Annas Wagen|1|7950", "Bernd|Bernds Wagen|2|8800"}));

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));

    // The record pages: every stored lap record fastest first, and the best lap per driver and
    // per car, slowest first as the pages sort them.
    QStringList alle;
    for (const QString& z :
         StatistikZeilen("Select Date,Driver,Car,Roundtime,Slot from StRoundtime "
                         "where Course='Teststrecke' order by Roundtime,ID")) {
        const QStringList w = z.split(QLatin1Char('|'));
        const int ms = w[3].toInt();
        alle << QStringLiteral("%1|Teststrecke|%2|%3|%4,%5|%6")
                    .arg(QDate::fromString(w[0], QStringLiteral("yyyyMMdd"))
                             .toString(QStringLiteral("dd.MM.yyyy")),
                         w[1], w[2])
                    .arg(ms / 1000)
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                    .arg(w[4]);
    }
    ASSERT_GE(alle.size(), 2);
    EXPECT_EQ(RekordSeite(1), alle);
    const QString tag = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString anna = tag + QStringLiteral("|Teststrecke|Anna|Annas Wagen|7,950|1");
    const QString bernd = tag + QStringLiteral("|Teststrecke|Bernd|Bernds Wagen|8,800|2");
    EXPECT_EQ(RekordSeite(2), QStringList({bernd, anna}));
    EXPECT_EQ(RekordSeite(4), QStringList({bernd, anna}));

    // The next record load for the same seats brings the written records back.
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 3; ++s)
            TimerData->Slot[s].Rekorde = tRundenrekord{};
        TimerData->Bahnrekord = MaxInt;
    }
    ASSERT_TRUE(StatistikHelper->LadeRekorde()) << StatistikHelper->LetzterFehler().toStdString();
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(TimerData->Slot[1].Rekorde.PersRundenrekord, 7950);
    EXPECT_EQ(TimerData->Slot[2].Rekorde.PersRundenrekord, 8800);
    EXPECT_EQ(TimerData->Bahnrekord, 7950);
    EXPECT_EQ(TimerData->BahnrekordFahrer, QStringLiteral("Anna"));
}

TEST_F(EndToEndStatistik, LapChartOfATrainingOnTheBoxHasOnePointPerLapAndPrints)
{
    ASSERT_NO_FATAL_FAILURE(OeffneTrainingsFenster());
    ASSERT_NO_FATAL_FAILURE(Training(1000, {Runden(10, 8400, 8100), Runden(3, 9000, 8800), {}}));
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));

    // The training's laps on the single-lap page, then the chart over them.
    TFrameStatistikEinzelrunden seite(nullptr, QStringLiteral(" "), 31, QStringLiteral("T"));
    ASSERT_TRUE(Geladen(seite));
    ASSERT_GT(seite.tv->topLevelItemCount(), 0) << "no training with laps";
    ASSERT_GT(seite.tv->topLevelItem(0)->childCount(), 0);
    seite.tvClick(seite.tv->topLevelItem(0)->child(0));
    ASSERT_TRUE(Geladen(seite));
    const QAbstractItemModel* m = seite.lv->model();
    int fahrerSpalte = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Fahrer"))
            fahrerSpalte = c;
    ASSERT_GE(fahrerSpalte, 0);
    QMap<QString, int> rundenJeFahrer;
    for (int r = 0; r < m->rowCount(); ++r)
        ++rundenJeFahrer[m->index(r, fahrerSpalte).data().toString()];
    ASSERT_GE(rundenJeFahrer.value(QStringLiteral("Anna")), 10);

    TFormGrafStatistik grafik;
    grafik.Prepare(seite.sInfo->text(), seite.lv);
    QMap<QString, int> punkte;
    for (QAbstractSeries* reihe : grafik.Grafik->chart()->series())
        if (auto* linie = qobject_cast<QLineSeries*>(reihe))
            punkte[linie->name()] = int(linie->count());
    EXPECT_EQ(punkte.value(QStringLiteral("Anna")), rundenJeFahrer.value(QStringLiteral("Anna")));
    EXPECT_EQ(punkte.value(QStringLiteral("Bernd")), rundenJeFahrer.value(QStringLiteral("Bernd")));
    grafik.resize(900, 600);
    grafik.show();
    EXPECT_TRUE(HatInhalt(grafik.Grafik->grab().toImage()));

    const QString pdf = Ordner.DatenPfad() + QStringLiteral("einzelrunden.pdf");
    const auto dialog = GrafikDruckDialog;
    GrafikDruckDialog = [&pdf](QPrinter& drucker, QWidget*) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    grafik.btnDrucken->click();
    GrafikDruckDialog = dialog;
    const tPdfInhalt gedruckt = LiesPdf(pdf);
    EXPECT_EQ(gedruckt.Seiten, 1);
    EXPECT_TRUE(HatInhalt(gedruckt.ErsteSeite));
}
