// Fixture of the race window tests: a temporary data folder with both databases, the program's
// service objects, an analogue two-lane track whose box input 1 and 2 count the laps of lanes 1
// and 2 and whose outputs 1..7 carry the start lights, race screens in the data folder, the
// emulated boxes as the USB transport, and a stand-in main window that records
// "RennScreenClose".
#pragma once

#include "common/TempDataFolder.h"
#include "common/WarteBis.h"
#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/URegHelper.h"
#include "devices/URealTimeHelper.h"
#include "devices/URealTimeStatus.h"
#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "devices/UTankenBelegt.h"
#include "devices/usb/UsbTestUmgebung.h"
#include "race/URennScreenDienste.h"
#include "race/ui/FoRennScreen.h"
#include "race/ui/FrStartampelXML.h"
#include "screens/UGrafVar.h"
#include "screens/ULwScreen.h"
#include "series/URennList.h"
#include "series/USerie.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <mutex>

// Pumps the window thread's events until the condition holds; false after `ms`.
inline QString MeldungsTexte()
{
    QStringList r;
    for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
        r << m.Meldung.Text;
    return r.join(QStringLiteral(" | "));
}

// Box timer ticks of a time in ms.
inline uint32_t Ticks(uint32_t ms)
{
    return ms * 46875u / 1000u;
}

// A new heat "Abend" of the current series on lanes 1 and 2 of an analogue track, made the
// current heat of the active series "Clubabend" (not stored).
inline TRennList* NeuerAbendDurchgang()
{
    tSerieDaten& sd = GlobalData->SerieDaten;
    TSerie& serie = *sd.AktuelleSerie;
    serie.CourseTyp = 0;
    serie.AktiveSlots[1] = 1;
    serie.AktiveSlots[2] = 2;
    TRennList* d = serie.NeuerDurchgang(QStringLiteral("Abend"));
    sd.SerieName = QStringLiteral("Clubabend");
    sd.SerieAktiv = 1;
    sd.AktuelleRennList = d;
    return d;
}

// The main window as far as the race window talks to it.
class THauptfensterAttrappe : public QObject
{
public:
    int Geschlossen = 0;
    bool BoxOffenBeimSchliessen = false;

    bool event(QEvent* e) override
    {
        if (IstNachricht(e, RennScreenClose)) {
            ++Geschlossen;
            BoxOffenBeimSchliessen = UsbTransport() && UsbTransport()->IstOffen(0);
            return true;
        }
        return QObject::event(e);
    }
};

// The program's services, watched at the two steps of the close that matter for the boxes.
class TBeobachteteDienste : public TRennScreenDienste
{
public:
    TBoxEmulator* Emu = nullptr;
    QElapsedTimer Uhr;
    qint64 AmpelAusMs = -1;
    qint64 GeraeteZuMs = -1;
    std::array<uint8_t, 2> AusgaengeBeimSchliessen{0xFF, 0xFF};

    TBeobachteteDienste() { Uhr.start(); }

    void StartampelAusgaengeAus() override
    {
        TRennScreenDienste::StartampelAusgaengeAus();
        AmpelAusMs = Uhr.elapsed();
    }
    void BeendeRealTime() override
    {
        GeraeteZuMs = Uhr.elapsed();
        if (Emu && USB_ReadZyklusThreadLaeuft())
            AusgaengeBeimSchliessen = Emu->Ausgaenge(0);
        TRennScreenDienste::BeendeRealTime();
    }
};

class RennScreenTest : public UsbTestUmgebung
{
protected:
    void SetUp() override
    {
        UsbTestUmgebung::SetUp();
        ASSERT_TRUE(Ordner.IstBereit()) << Ordner.Fehler().toStdString();
        RegistriereNachrichten();
        ErzeugeRegHelper(Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        ErzeugeLkData();
        GlobalData->DatenPfad = Ordner.DatenPfad();
        ErzeugeExtendedKonfig();
        ASSERT_TRUE(Ordner.VerbindeDataModul2());
        ErzeugeRoundDataHelper();
        ErzeugeTankenBelegtHelper();
        ErzeugeSymboleEinAus();
        ErzeugeRealTimeHelper();
        Dienste.Emu = Emu;
        Bahnliste = new TDevList;
        GlobalData->Rennbahn.DevList = Bahnliste;
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Teststrecke");
        HauptFensterHandle = &Hauptfenster;
        LoescheAufgezeichneteMeldungen();
        KopiereStandardStartampel();
    }
    void TearDown() override
    {
        delete Fenster.data();
        HauptFensterHandle = nullptr;
        FreigebeRealTimeHelper();
        GlobalData->Rennbahn.DevList = nullptr;
        delete Bahnliste;
        InstalliereKernelUmgebung(nullptr);
        FreigebeSymboleEinAus();
        FreigebeTankenBelegtHelper();
        FreigebeRoundDataHelper();
        FreigebeExtendedKonfig();
        FreigebeLkData();
        FreigebeRegHelper();
        LoescheAufgezeichneteMeldungen();
        UsbTestUmgebung::TearDown();
    }

    // Analogue track of `spuren` lanes, lanes 1 and 2 with drivers; the box's inputs 1 to
    // `spuren` count the laps of their lanes, its outputs 1..7 show the start-light functions
    // 0..6.
    void Bahn(int spuren = 2)
    {
        tTimerData& td = *TimerData;
        td.CourseTyp = 0;
        td.CountOfSlots = quint8(spuren);
        for (int s = 1; s <= 8; ++s)
            td.Spuren[s] = s <= spuren ? s : 0;
        td.Len = 1000;
        td.Relation = 32;
        td.SecurityTime = 1000;
        AnnaUndBernd();
        GlobalData->RunTime.ZeitQuelle = 1;
        TDevice* box = Bahnliste->AddDevice(dtSensorModul, -1);
        for (int e = 1; e <= spuren; ++e) {
            box->Eingang[e].StartZiel = 1;
            box->Eingang[e].Slot = e;
        }
        for (int f = 0; f <= 6; ++f)
            box->Schaltregel[f + 1][0][f].Aktiv = true;
    }

    // The track of a race on `geraet` (a TDigitalesGeraet): the analogue track on the box, else
    // the digital track with the device as its timing device.
    template <class Geraet> void StreckeFuer(const Geraet& geraet)
    {
        if (geraet.IstBox()) {
            Bahn();
            return;
        }
        DigitaleBahn();
        geraet.TrageEin(*Bahnliste);
    }

    // A digital track of two lanes, its cars found by their codes, with Anna and Bernd; its
    // timing device is the caller's.
    static void DigitaleBahn()
    {
        tTimerData& td = *TimerData;
        td.CourseTyp = 1;
        td.CountOfSlots = 2;
        // As a track loads: its lane positions 1 to the number of lanes.
        for (int s = 1; s <= 8; ++s)
            td.Spuren[s] = s <= 2 ? s : 0;
        td.Len = 1000;
        td.Relation = 32;
        td.SecurityTime = 1000;
        AnnaUndBernd();
    }

    // Anna drives on slot 1 and Bernd on slot 2, with the codes (lanes or cars) 1 and 2.
    static void AnnaUndBernd()
    {
        const QString namen[] = {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")};
        for (int s = 1; s <= 2; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = namen[s];
            FahrerData[s].InBenutzung = true;
            FahrzeugData[s].FahrzeugName = namen[s] + QStringLiteral("s Wagen");
            FahrzeugData[s].InBenutzung = true;
        }
    }

    // A race screen with the laps and the best lap of slots 1 and 2, in the folder `name`
    // below "RennBildschirm" (file name as given); `weitere` are further variable elements.
    void Rennbildschirm(const QString& name, const QString& datei = QStringLiteral("Rennen.xml"),
                        const QByteArray& weitere = {})
    {
        const QString ordner = Ordner.DatenPfad() + QStringLiteral("RennBildschirm/") + name;
        ASSERT_TRUE(QDir().mkpath(ordner));
        QFile f(ordner + QLatin1Char('/') + datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                "<rennbildschirm version=\"2\">\n"
                "  <base><dim xmax=\"640\" ymax=\"400\" bcolor=\"000000H\" bimage=\"\" "
                "slots=\"2\"/></base>\n"
                "  <variablen>\n"
                "    <runde xpos=\"10\" ypos=\"10\" nr=\"1\" fc=\"FFFFFF\">000</runde>\n"
                "    <schnellsterunde xpos=\"100\" ypos=\"10\" nr=\"1\" nks=\"3\" "
                "fc=\"FFFFFF\">00,000</schnellsterunde>\n"
                "    <runde xpos=\"10\" ypos=\"50\" nr=\"2\" fc=\"FFFFFF\">000</runde>\n"
                "    <schnellsterunde xpos=\"100\" ypos=\"50\" nr=\"2\" nks=\"3\" "
                "fc=\"FFFFFF\">00,000</schnellsterunde>\n" +
                weitere +
                "  </variablen>\n"
                "</rennbildschirm>\n");
    }

    // Start lights in the design folder `ordner` that release a race after one tick.
    void SofortStartampel(const QString& ordner)
    {
        QFile f(ordner + QStringLiteral("/Startampel.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n"
                "  <rennen><start><wait time=\"1\"/><rennstatus status=\"freigabe\"/></start>"
                "</rennen>\n</startampel>\n");
    }

    // The race screen "Test" with start lights that release at once, chosen for training and
    // race, and a race of `runden` laps that every car drives.
    void TestRennen(int runden)
    {
        Rennbildschirm(QStringLiteral("Test"));
        SofortStartampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test"));
        GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
        GlobalData->Session.RennRunden = runden;
        GlobalData->Session.RennEnde = 0;
    }

    // Opens the race window, shows it and starts the race with "A" as the user does; the race
    // must then run. Call through ASSERT_NO_FATAL_FAILURE.
    void OeffneUndStarteRennen()
    {
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(Fenster.data(), &a);
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
    }

    // Box 0 reports lane 1 at 1, 4 and 7.5 s and lane 2 at 1.2, 5 and 9 s (start and two laps
    // each), then its clock runs on past 10 s.
    void FahreZweiRunden()
    {
        const std::pair<uint32_t, uint8_t> passe[] = {{1000, 0x01}, {1200, 0x02}, {4000, 0x01},
                                                      {5000, 0x02}, {7500, 0x01}, {9000, 0x02}};
        for (const auto& [ms, spur] : passe) {
            Emu->Ereignis(0, Ticks(ms), spur);
            Emu->Ereignis(0, Ticks(ms + 100), 0x00);
        }
        Emu->SetzeZeit(0, Ticks(10000));
        Emu->SetzeTakt(0, Ticks(2));
    }

    // The text a value object of the race window's screen shows.
    QString Zeigt(const QString& variable, int nr) const
    {
        auto* var = dynamic_cast<TGrafVar*>(Fenster->Screen()->SucheObjekt(variable, nr));
        return var ? var->LetzterText : QStringLiteral("<fehlt>");
    }

    // The status line showed a text with `teil` since the test began (each text it showed
    // while a test waited here is kept).
    bool StatusZeigte(const QString& teil)
    {
        return WarteBis([&] {
            if (SingleAusgabe->StatusText.contains(teil))
                m_GezeigteStatus << SingleAusgabe->StatusText;
            return std::any_of(m_GezeigteStatus.begin(), m_GezeigteStatus.end(),
                               [&](const QString& t) { return t.contains(teil); });
        });
    }
    const QStringList& GezeigteStatusTexte() const { return m_GezeigteStatus; }

    quint8 RaceState() const
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->RealTimeStatus;
    }

    TTempDataFolder Ordner;
    TDevList* Bahnliste = nullptr;
    QStringList m_GezeigteStatus;
    TBeobachteteDienste Dienste;
    THauptfensterAttrappe Hauptfenster;
    QPointer<TFormRennScreen> Fenster;

private:
    // The shipped default start lights, as the installation puts them into the data folder.
    void KopiereStandardStartampel()
    {
        const QString quelle = QStringLiteral(LW_SHIPPED_DATA_DIR) +
                               QStringLiteral("/Datenordner/RennBildschirm/Lw Defaults");
        const QString ziel = Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Lw Defaults");
        ASSERT_TRUE(QDir().mkpath(ziel));
        for (const QString& datei : QDir(quelle).entryList(QDir::Files))
            QFile::copy(quelle + QLatin1Char('/') + datei, ziel + QLatin1Char('/') + datei);
    }
};
