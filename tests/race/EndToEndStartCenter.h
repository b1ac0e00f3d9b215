// The start centre's single-race page and the modal dialogs of a race, as the end-to-end race
// tests drive them: the page's rows made ready for `spuren` lane positions, its start button
// opening the race window, and a watcher that hands over each modal dialog of a kind once.
#pragma once

#include "EndToEndDigitalGeraet.h"
#include "RennScreenTest.h"
#include "SerienRennenTest.h"
#include "core/UDBCache.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrRennen2.h"
#include "statistics/UStatistikModul.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Start lights in the race screen folder "Test" below `datenPfad` that release a training, a
// qualifying and a race at once; the screen "Test" chosen for all three. Call through
// ASSERT_NO_FATAL_FAILURE.
inline void TestBildschirmFuerAlleArten(const QString& datenPfad)
{
    QFile f(datenPfad + QStringLiteral("RennBildschirm/Test/Startampel.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray start = "<start><wait time=\"1\"/><rennstatus status=\"freigabe\"/></start>";
    f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n<training>" + start +
            "</training>\n<quali>" + start + "</quali>\n<rennen>" + start +
            "</rennen>\n</startampel>\n");
    tSession& s = GlobalData->Session;
    for (tsessionScreenAuswahl* w :
         {&s.sessionScreenAuswahlR, &s.sessionScreenAuswahlT, &s.sessionScreenAuswahlQ})
        w->ScreenName[0] = QStringLiteral("Test");
}

// A training with driver change that waits for the user, and a qualifying on every lane, of
// `runden` laps each.
inline void TrainingMitWechselUndQuali(int runden)
{
    tSession& s = GlobalData->Session;
    s.TrModus = 2;
    s.TrZeitRunden = runden;
    s.TrSlotwechsel = true;
    s.TrPausenzeit = 0;
    s.QualiModus = 2;
    s.QualiRunden = runden;
    s.QualiAufEinerSpur = false;
    s.QualiAufAllenSpuren = false;
}

// The rows of lane positions 1 to `spuren` shown, with the drivers and cars of the master data.
inline void BereiteZeilenVor(TFrameAuswahlFahrer& raster, int spuren)
{
    for (int n = 1; n <= 8; ++n)
        raster.SpurEintrag[size_t(n)] = n <= spuren ? n : 0;
    raster.InitZeilen();
    DBCache->LadeFahrerListe(false);
    DBCache->LadeFahrzeugListe();
    raster.LadeFahrerListe(false);
    raster.LadeFahrzeugListe(false);
}

// The page's start button; its start opens the race window into `fenster` as the main window
// does, on a 100 ms sequence clock (the window's steps are driven by what happened).
inline void StarteVonSeite(TFrameRennen2& seite, QPointer<TFormRennScreen>& fenster,
                           TRennScreenDienste& dienste)
{
    seite.StartCallback = [&fenster, &dienste] {
        fenster = new TFormRennScreen(nullptr, &dienste);
        fenster->RennScreenAblaufTimer.setInterval(100);
        if (!fenster->InitRennScreen(false))
            return false;
        fenster->show();
        return true;
    };
    seite.FrameChange(QStringLiteral("btnStartClick"));
}

// The drivers seated now by the car (or lane) code of their slot, slots 1 and 2.
inline std::map<int, QString> SitzeNachKode()
{
    std::map<int, QString> r;
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= 2; ++s)
        r[TimerData->Slot[s].SlotID] = FahrerData[s].FahrerName;
    return r;
}

// Looks every 10 ms for a modal dialog of kind T and hands each one to `bei` once, at its first
// showing.
template <class T> class TModalBeobachter
{
public:
    explicit TModalBeobachter(std::function<void(T&)> bei) : m_Bei(std::move(bei))
    {
        m_Uhr.setInterval(10);
        QObject::connect(&m_Uhr, &QTimer::timeout, [this] { Schaue(); });
        m_Uhr.start();
    }

private:
    void Schaue()
    {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || d->property("gesehen").toBool())
            return;
        d->setProperty("gesehen", true);
        m_Bei(*d);
    }

    QTimer m_Uhr;
    std::function<void(T&)> m_Bei;
};

// The fixture of the races started from the start centre on the device of the case (`Fall`
// names it in `Geraet`): the series fixture, the emulated device, the statistics helper saying
// yes to every question, and the start centre's page, freed after the race window.
template <class Fall>
class StartCenterRennenTest : public SerienRennenTest, public ::testing::WithParamInterface<Fall>
{
protected:
    void SetUp() override
    {
        SerienRennenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(this->GetParam().Geraet));
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
    }
    void TearDown() override
    {
        delete Fenster.data();
        m_Seite.reset();
        FreigebeStatistikHelper();
        SerienRennenTest::TearDown();
        m_Geraet.Beende();
    }

    TDigitalesGeraet m_Geraet;
    std::unique_ptr<TFrameRennen2> m_Seite;
};
