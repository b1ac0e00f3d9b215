// The first race night: six drivers, two cars and a four-lane track with a USB box made
// through the data centre's "Neu" in the real editors; a series on that track with a race day
// and a heat with lane rotation made in the start centre and the series dialogs, the online
// link switched on there against a loopback server; the heat's first three races driven on the
// emulated box in the race window, each started from the after-race dialog, one result
// corrected in its grid and stored; the standings in the series explorer, exported as CSV and
// printed; the statistics centre's lap chart of the races; the lap-record sound and the
// winner's name heard through the real player and the flite engine in a PulseAudio null sink;
// the lap handler of an add-on installed from the update service (a loopback server) shown on
// the screen; the online page with the race's drivers and laps.
#include "common/LoopbackServer.h"
#include "common/PdfLeser.h"
#include "common/PulseNullSink.h"
#include "common/TestWav.h"
#include "common/TestZip.h"
#include "core/UDBCache.h"
#include "core/UXMLHelper.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"
#include "online/UUpdateServiceHelper.h"
#include "online/ui/FoHoleNeuesOnlineDesign.h"
#include "online/ui/FoUpdateService.h"
#include "online/ui/FrOnline.h"
#include "online/ui/FrOnlineDesignAuswahl.h"
#include "race/RennScreenTest.h"
#include "race/UBarListObjects.h"
#include "race/ui/FrBarListObjects.h"
#include "race/ui/FrOptionenRennen.h"
#include "race/ui/FrStartCenter2.h"
#include "race/ui/RennHelperDialoge.h"
#include "scripting/AddOnDienste.h"
#include "scripting/ScriptApiUmgebung.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"
#include "series/SRListZeilen.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieSpeicher.h"
#include "series/USerienSets.h"
#include "series/ui/FoSRNachRennen.h"
#include "series/ui/FoSRNeuerDurchgang.h"
#include "series/ui/FoSRNeuerRenntag.h"
#include "series/ui/FoSerienRennenEdit.h"
#include "series/ui/FrSRAllgemein.h"
#include "series/ui/FrSREditRennErg.h"
#include "series/ui/FrSRExplorer.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/FrSRTeilnFahrer.h"
#include "series/ui/FrSerienRennen.h"
#include "series/ui/SerienDialogModal.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioManager.h"
#include "sound/UAudioTools.h"
#include "sound/UMediaPlayer.h"
#include "sound/UPlayer.h"
#include "sound/USpeakEngine.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/UStatistikModul.h"
#include "statistics/UTextReport.h"
#include "statistics/ui/FoExport.h"
#include "statistics/ui/FoGrafStatistik.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMap>
#include <QMediaDevices>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextToSpeech>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace {

// How one playback of the program's player ended, kept when the sound tools free the player.
struct TWiedergabe
{
    QString Datei;
    bool Gestoppt = false;
    qint64 Laenge = 0;   // ms, as the player read it from the file
    qint64 Position = 0; // ms, where the playback was when it ended
};

struct TWiedergabeProtokoll
{
    mutable std::mutex Sperre;
    QList<TWiedergabe> Beendet;

    QList<TWiedergabe> Kopie() const
    {
        std::lock_guard lock(Sperre);
        return Beendet;
    }
};

// The program's player, watched: every call goes to the real player.
class TBeobachteterPlayer final : public TPlayer
{
public:
    explicit TBeobachteterPlayer(TWiedergabeProtokoll& p) : m_P(p) {}
    ~TBeobachteterPlayer() override
    {
        if (!m_Gespielt)
            return;
        std::lock_guard lock(m_P.Sperre);
        m_P.Beendet << TWiedergabe{m_Datei, m_Gestoppt, m_Echt.GetLength(), m_Echt.GetPosition()};
    }

    bool Open(const QString& datei) override
    {
        m_Datei = QFileInfo(datei).fileName();
        return m_Echt.Open(datei);
    }
    void Play() override
    {
        m_Gespielt = true;
        m_Echt.Play();
    }
    void Stop() override
    {
        m_Gestoppt = true;
        m_Echt.Stop();
    }
    void Close() override { m_Echt.Close(); }
    void Rewind() override { m_Echt.Rewind(); }
    void SetVolume(int volume) override { m_Echt.SetVolume(volume); }
    int GetVolume() const override { return m_Echt.GetVolume(); }
    bool IsPlaying() const override { return m_Echt.IsPlaying(); }
    qint64 GetLength() const override { return m_Echt.GetLength(); }
    qint64 GetPosition() const override { return m_Echt.GetPosition(); }

private:
    TWiedergabeProtokoll& m_P;
    TMediaPlayer m_Echt;
    QString m_Datei;
    bool m_Gespielt = false;
    bool m_Gestoppt = false;
};

// The program's speech engine, overheard: when each text was handed to it, and the engine's
// own word that a text began and ended.
class TMithoerendeSprache final : public TSprachAusgabe
{
public:
    TMithoerendeSprache() { m_Uhr.start(); }
    void Starte()
    {
        SpeakEngine->SetzeTextEreignisse(
            [this](const QString& text) {
                std::lock_guard lock(m_Sperre);
                m_Begonnen << text;
            },
            [this](const QString& text, bool gesprochen) {
                std::lock_guard lock(m_Sperre);
                if (gesprochen)
                    m_Gesprochen << text;
            });
    }
    ~TMithoerendeSprache() override
    {
        if (SpeakEngine)
            SpeakEngine->SetzeTextEreignisse({}, {});
    }

    void SpeakText(const QString& text) override
    {
        {
            std::lock_guard lock(m_Sperre);
            m_Texte << std::pair(m_Uhr.elapsed(), text);
        }
        SpeakEngine->SpeakText(text);
    }
    void StopSpeech() override { SpeakEngine->StopSpeech(); }
    bool IsSpeaking() const override { return SpeakEngine->IsSpeaking(); }
    void SetVolume(int volume) override { SpeakEngine->SetVolume(volume); }

    // When the first text containing `teil` was handed over (ms), or -1.
    qint64 Uebergabe(const QString& teil) const
    {
        std::lock_guard lock(m_Sperre);
        for (const auto& [ms, text] : m_Texte)
            if (text.contains(teil))
                return ms;
        return -1;
    }
    QStringList Texte() const
    {
        std::lock_guard lock(m_Sperre);
        QStringList texte;
        for (const auto& t : m_Texte)
            texte << t.second;
        return texte;
    }
    // Whether the engine began a text containing `teil`, and whether it spoke one to its end.
    bool Begonnen(const QString& teil) const { return Enthaelt(m_Begonnen, teil); }
    bool Gesprochen(const QString& teil) const { return Enthaelt(m_Gesprochen, teil); }

private:
    bool Enthaelt(const QStringList& texte, const QString& teil) const
    {
        std::lock_guard lock(m_Sperre);
        for (const QString& t : texte)
            if (t.contains(teil))
                return true;
        return false;
    }

    QElapsedTimer m_Uhr;
    mutable std::mutex m_Sperre;
    QList<std::pair<qint64, QString>> m_Texte;
    QStringList m_Begonnen;   // engine thread writes
    QStringList m_Gesprochen; // engine thread writes
};

class ErsterRennabend : public RennScreenTest
{
protected:
    static void SetUpTestSuite() { ProgrammSenke(); }

    void SetUp() override
    {
        RennScreenTest::SetUp();
        // Sound and speech as the program starts them: the real player and the flite engine,
        // into the null sink.
        ErzeugeAudioEventListen();
        ErzeugeSpeakEngine();
        ErzeugeAudioTools();
        ErzeugeAudioManager();
        m_MitTon = ProgrammSenke().Bereit() && !QMediaDevices::audioOutputs().isEmpty() &&
                   QTextToSpeech::availableEngines().contains(QStringLiteral("flite"));
        if (m_MitTon) {
            SpeakEngine->Init(1);
            ASSERT_TRUE(WarteBis([] { return SpeakEngine->IstAktiv(); })) << "flite did not start";
            m_Sprache.Starte();
            AudioTools->SetzePlayerFabrik(
                [this] { return std::make_unique<TBeobachteterPlayer>(m_Wiedergaben); });
            AudioTools->SetzeSprachAusgabe(&m_Sprache);
            const QString sounds = Ordner.DatenPfad() + QStringLiteral("Sounds/");
            QDir().mkpath(sounds);
            QFile ton(sounds + QStringLiteral("LwRundenrekord.wav"));
            ASSERT_TRUE(ton.open(QIODevice::WriteOnly));
            ton.write(TestWav(600));
        }
        ErzeugeHttpHelper();
        ErzeugeOnlineManager();
        ErzeugeServiceHelper();
        ServiceHelper->SetzeServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Dienst.Port())));
        ServiceHelper->ProgrammBuild = [] { return 400; };
        ServiceHelper->ZeitLimitMs = 5000;
        Dienst.Beantworter = [this](const TTestAnfrage& a) { return BeantworteDienst(a); };
        // The online race server: the installation's web folders "club" and "club_p"; every
        // other request is answered "OK".
        Server.Beantworter = [](const TTestAnfrage& a) {
            return a.Part("id") == "5"
                       ? TTestAntwort{200, "text/html", "x\r\nOK\r\nclub\r\nclub_p\r\n"}
                       : TTestAntwort{};
        };
    }
    void TearDown() override
    {
        delete Fenster.data(); // its close ends the online link
        FreigebeServiceHelper();
        FreigebeOnlineManager();
        FreigebeHttpHelper();
        FreigebeAudioManager();
        FreigebeAudioTools();
        FreigebeAudioEventListen();
        FreigebeSpeakEngine();
        m_AddOnDienste.reset();
        if (m_SerieObjekte) {
            SetzeSerienDialogModal(std::move(m_AlterDialog));
            FreigebeSerienObjekte();
        }
        FreigebeStatistikHelper();
        FreigebeDBCache();
        FreigebeCarDataConfig();
        RennScreenTest::TearDown();
    }

    // Runs "Neu" on the root node of the kind; fuelle fills and saves the editor it opens.
    template <typename Editor>
    void NeuImDataCenter(TFrameControlCenter& center, int wurzel,
                         const std::function<void(Editor&)>& fuelle)
    {
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            gesehen = true;
            fuelle(*editor);
            // An editor whose check refused keeps its form open: end it for the next step.
            if (editor->isVisible())
                editor->done(QDialog::Rejected);
        });
        center.tv->setCurrentItem(center.FindeNodeID(wurzel));
        center.tvClick();
        center.puNeuClick();
        EXPECT_TRUE(gesehen) << "the data centre opened no editor";
    }

    // A stored series "Clubabend" on the four-lane track with every driver, made through the
    // start centre's series list, a race day and its first heat with lane rotation; the online
    // link switched on in the start centre's options. Returns the race day.
    QString LegeSerieMitDurchgangAn()
    {
        ErzeugeSerienObjekte();
        m_SerieObjekte = true;
        m_AlterDialog = SetzeSerienDialogModal([this](QDialog& d) {
            if (m_ImDialog)
                m_ImDialog(d);
            return d.result();
        });
        TFrameStartCenter2 start(nullptr);
        TBarListAblauf& ablauf = start.SerieStartCenter->Ablauf();
        ablauf.Eingabe = [](const QString&, const QString&, QString& text) {
            text = QStringLiteral("Clubabend");
            return true;
        };
        m_ImDialog = [](QDialog& d) {
            auto& edit = static_cast<TFrmSerienRennenEdit&>(d);
            TFrameSerienRennen& f = *edit.SerienRennenEdit;
            f.SRAllgemein->cbRennbahn->setCurrentText(QStringLiteral("Clubbahn"));
            f.FrameSRTeilnFahrer->btnAddAllClick();
            edit.btnSave->click();
        };
        ablauf.Neu();

        QString renntag;
        m_ImDialog = [](QDialog& d) { static_cast<TFormSRNeuerRenntag&>(d).btnSave->click(); };
        EXPECT_TRUE(TFormSRNeuerRenntag::FrageRenntag(nullptr, renntag));
        m_ImDialog = [](QDialog& d) {
            auto& dlg = static_cast<TFormSRNeuerDurchgang&>(d);
            dlg.sPageControl->setCurrentWidget(dlg.tsRennliste);
            dlg.btnRennlistenErzeugen->click();
            dlg.FrameRennVorgaben->rbRennenZeit->setChecked(true);
            dlg.FrameRennVorgaben->edRennRunden->setText(QStringLiteral("2"));
            dlg.FrameRennVorgaben->cbWennAlleImZielSind->setChecked(true);
            LegeAntwortFest(mrYes);
            dlg.btnSave->click();
        };
        EXPECT_TRUE(TFormSRNeuerDurchgang::ZeigeDurchgang(nullptr, renntag, nullptr));
        m_ImDialog = nullptr;
        SchalteOnlineEin(start);
        return renntag;
    }

    // The online design "Standard/Rennabend": a page with each lane's driver and laps, its
    // server the loopback server.
    void LegeOnlineDesignAn()
    {
        const QString ordner = Ordner.DatenPfad() + QStringLiteral("Online/Standard/Rennabend/");
        ASSERT_TRUE(QDir().mkpath(ordner));
        QImage vorschau(40, 20, QImage::Format_RGB32);
        vorschau.fill(Qt::darkGreen);
        ASSERT_TRUE(vorschau.save(ordner + QStringLiteral("Vorschau.jpg")));
        QFile def(ordner + QStringLiteral("onlinedef.xml"));
        ASSERT_TRUE(def.open(QIODevice::WriteOnly));
        def.write("<online><webserverdef><item webserverbaselink=\"127.0.0.1:" +
                  QByteArray::number(Server.Port()) + "\"/></webserverdef></online>");
        QFile seite(ordner + QStringLiteral("index.html"));
        ASSERT_TRUE(seite.open(QIODevice::WriteOnly));
        // One placeholder a line: the upload reads only a line's first.
        seite.write("<html><body><table>\n");
        for (int s = 1; s <= 4; ++s)
            seite.write(
                QStringLiteral("<tr>\n<td id=\"fahrer(%1)\"></td>\n<td id=\"runde(%1)\"></td>\n"
                               "</tr>\n")
                    .arg(s)
                    .toLatin1());
        seite.write("</table></body></html>\n");
    }

    // The online page of the start centre's options: the design picked in its chooser, the
    // event named, sent every second, activated.
    void SchalteOnlineEin(TFrameStartCenter2& start)
    {
        LegeOnlineDesignAn();
        TFrameOnline& online = *start.FrameOptionenRennen->FrameOnline;
        QTimer::singleShot(0, [] {
            auto* wahl =
                qobject_cast<TFormHoleNeuesOnlineDesign*>(QApplication::activeModalWidget());
            if (!wahl)
                return;
            wahl->tv->setCurrentItem(wahl->tv->topLevelItem(0));
            wahl->tvClick();
            wahl->lv->setCurrentRow(0);
            wahl->btnSaveClick();
            if (wahl->isVisible())
                wahl->reject();
        });
        online.FrameOnlineDesignAuswahl1->btnChangeScreen->click();
        EXPECT_EQ(online.FrameOnlineDesignAuswahl1->HoleDesign(),
                  QStringLiteral("Standard/Rennabend"));
        online.eEventName->setText(QStringLiteral("Clubabend"));
        online.cbAktivierungszeit->setCurrentIndex(0);
        online.btnAktiviereOnline->click();
        EXPECT_TRUE(OnlineManager->OnlineAktiv) << MeldungsTexte().toStdString();
    }

    // The online page as the server shows it: the uploaded "index.html" with each placeholder
    // filled by the last value the command lists sent for it.
    QString OnlineSeite() const
    {
        static const QRegularExpression einfuegen(
            QStringLiteral("^%INSERT% (\\d+),\\d+,'([^']*)','(.*)'\\)$"));
        static const QRegularExpression aendern(QStringLiteral(
            "^%UPDATE% .*para_value='(.*)' where para_steckplatz=(\\d+) AND para_name='([^']*)'$"));
        QString seite;
        QMap<QString, QString> werte; // "runde(2)" -> "2"
        for (const TTestAnfrage& a : Server.Anfragen()) {
            if (a.DateiName() == "index.html")
                seite = QString::fromUtf8(a.Part("files"));
            if (a.Part("id") != "3")
                continue;
            for (const QString& zeile :
                 QString::fromUtf8(a.Part("files")).split(QStringLiteral("\r\n"))) {
                if (const QRegularExpressionMatch m = einfuegen.match(zeile); m.hasMatch())
                    werte[m.captured(2) + u'(' + m.captured(1) + u')'] = m.captured(3);
                else if (const QRegularExpressionMatch n = aendern.match(zeile); n.hasMatch())
                    werte[n.captured(3) + u'(' + n.captured(2) + u')'] = n.captured(1);
            }
        }
        for (auto w = werte.cbegin(); w != werte.cend(); ++w)
            seite.replace(QStringLiteral("id=\"%1\"></td>").arg(w.key()),
                          QStringLiteral("id=\"%1\">%2</td>").arg(w.key(), w.value()));
        return seite;
    }

    // The update service's answers: its list offers the add-on "Rennabend" of group "Rennen",
    // its package is the ZIP `m_Paket`; everything else is answered "OK".
    TTestAntwort BeantworteDienst(const TTestAnfrage& a) const
    {
        const QByteArray zeile = a.Kopf.left(a.Kopf.indexOf("\r\n"));
        if (zeile == "GET /UpdateService/AddOn/Rennabend/Rennabend.zip HTTP/1.1")
            return {200, "application/zip", m_Paket};
        if (a.Part("id") == "1")
            return {
                200, "text/html",
                "lwrequester\r\n<liste>\r\n<uploadService name=\"Rennabend\" "
                "onlinedir=\"AddOn\\Rennen\" version=\"1.0\" build=\"300\" typ=\"AddOn\" "
                "entwickler=\"Eva\" beschreibung=\"Runden im Rennbildschirm\"/>\r\n</liste>\r\n"};
        if (a.Part("id") == "2")
            return {200, "text/html", "x\r\n<l><uploadService entwickler=\"Eva\"/></l>"};
        return {};
    }

    // The add-on "Rennabend", whose handler of "StartZiel" writes slot 1's newest lap into
    // string variable 7, installed from the update service's window and activated for the
    // session.
    void InstalliereAddOn()
    {
        m_AddOnDienste.emplace();
        TXMLHelper xml;
        xml.NewXML(QStringLiteral("AddOn"));
        xml.AddValue(
            QStringLiteral("StartZiel"),
            QStringLiteral("begin if Lapwerk.Slot <> 1 then exit; lwEnterCriticalSection;\n"
                           "  if Lapwerk.Runde > lwGetIntegerVarG(8) then begin\n"
                           "    lwSetIntegerVarG(8, Lapwerk.Runde);\n"
                           "    lwSetStringVarG(7, 'Runde ' + IntToStr(Lapwerk.Runde)); end;\n"
                           "  lwLeaveCriticalSection; end."));
        const QString zip = Ordner.DatenPfad() + QStringLiteral("Paket.zip");
        ASSERT_TRUE(
            SchreibeTestZip(zip, {{"Rennabend/Version.xml", VersionXmlText("AddOn\\Rennen", "1.0")},
                                  {"Rennabend/AddOn.lws.xml", xml.GetXMLBytes()}}));
        QFile paket(zip);
        ASSERT_TRUE(paket.open(QIODevice::ReadOnly));
        m_Paket = paket.readAll();

        TFormUpdateService fenster(nullptr);
        fenster.btnAddOn->click();
        const QTableWidget& liste = *fenster.AdvStringGrid1;
        ASSERT_EQ(liste.rowCount(), 2) << MeldungsTexte().toStdString();
        auto* installieren =
            liste.cellWidget(1, 4)->findChild<QPushButton*>(QStringLiteral("INST1"));
        ASSERT_NE(installieren, nullptr);
        installieren->click();
        EXPECT_TRUE(
            MeldungsTexte().contains(QStringLiteral("Rennabend: wurde erfolgreich installiert")))
            << MeldungsTexte().toStdString();
        ASSERT_TRUE(QFile::exists(Ordner.DatenPfad() +
                                  QStringLiteral("AddOn/Rennen/Rennabend/AddOn.lws.xml")));
        GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Rennabend")};
    }

    static TFormSRNachRennen* NachRennenDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFormSRNachRennen*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // Waits for the after-race dialog and starts the next race from its page "Nächster Lauf".
    static bool StarteNaechstenLauf()
    {
        if (!WarteBis([] { return NachRennenDialog() != nullptr; }))
            return false;
        TFormSRNachRennen* d = NachRennenDialog();
        d->sPageControlLauf->setCurrentWidget(d->tsNaechsterLauf);
        d->btnNaechsterLauf->click();
        return true;
    }

    // Lanes 1..4 pass start/finish three times, 3 s apart (start and two laps), from the
    // box's current time on; the box's clock then runs on.
    void FahreZweiRundenAufVierSpuren()
    {
        const uint32_t basis = Emu->Zeit(0);
        for (int runde = 0; runde <= 2; ++runde)
            for (int spur = 1; spur <= 4; ++spur) {
                const uint32_t ms = 1000 + 3000 * runde + 200 * spur;
                Emu->Ereignis(0, basis + Ticks(ms), uint8_t(1 << (spur - 1)));
                Emu->Ereignis(0, basis + Ticks(ms + 100), 0x00);
            }
        Emu->SetzeZeit(0, basis + Ticks(9000));
        Emu->SetzeTakt(0, Ticks(2));
    }

    // 6. Race 1 heard: the lap records of the lanes behind the track record's play the
    // lap-record sound to its end, and the winner's name is handed to the flite engine, which
    // speaks after that and falls silent again.
    void HoereRennen1()
    {
        if (!m_MitTon) {
            std::cout << "PulseAudio, an audio output or flite missing: race 1 not heard\n";
            return;
        }
        auto rekordTon = [this] {
            AudioTools->FreeFinishedSounds();
            for (const TWiedergabe& w : m_Wiedergaben.Kopie())
                if (w.Datei == QStringLiteral("LwRundenrekord.wav"))
                    return std::optional<TWiedergabe>(w);
            return std::optional<TWiedergabe>();
        };
        ASSERT_TRUE(WarteBis([&] { return rekordTon().has_value(); }))
            << "no lap-record sound ended";
        const TWiedergabe ton = *rekordTon();
        EXPECT_FALSE(ton.Gestoppt);
        EXPECT_NEAR(ton.Laenge, 600, 50);
        EXPECT_GE(ton.Position, ton.Laenge - 50) << "ended before the end of the sound";

        // The winner heads the after-race dialog's result.
        const QTableWidget& ergebnis = *NachRennenDialog()->FrameSREditRennErg->Grid;
        ASSERT_EQ(ergebnis.item(0, 1)->text(), QStringLiteral("1"));
        const QString sieger = ergebnis.item(0, 2)->text();
        ASSERT_TRUE(WarteBis([&] {
            return m_Sprache.Uebergabe(sieger + QStringLiteral(" ")) >= 0;
        })) << m_Sprache.Texte().join(u'|').toStdString();
        // The engine's own word, however late it comes on a loaded machine.
        const QString siegerText = sieger + QStringLiteral(" ");
        EXPECT_TRUE(WarteBis([&] { return m_Sprache.Gesprochen(siegerText); }, 90000))
            << "the engine did not speak (began: " << m_Sprache.Begonnen(siegerText)
            << "): " << m_Sprache.Texte().join(u'|').toStdString();
    }

    // Types `text` into a cell of the grid as a user does: the cell's editor opened, the text
    // entered and confirmed with Enter.
    static void TippeInZelle(QTableWidget& grid, int zeile, int spalte, const QString& text)
    {
        grid.setCurrentCell(zeile, spalte);
        grid.editItem(grid.item(zeile, spalte));
        auto* editor =
            qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(zeile, spalte)));
        ASSERT_NE(editor, nullptr) << "the cell opened no editor";
        editor->selectAll();
        editor->insert(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &enter);
        // The delegate commits the text queued.
        QCoreApplication::processEvents();
    }

    std::function<void(QDialog&)> m_ImDialog;
    std::function<int(QDialog&)> m_AlterDialog;
    bool m_SerieObjekte = false;
    std::optional<TAddOnDienste> m_AddOnDienste;
    bool m_MitTon = false;
    TWiedergabeProtokoll m_Wiedergaben;
    TMithoerendeSprache m_Sprache;
    TLoopbackServer Server; // the online race server
    TLoopbackServer Dienst; // the update service
    QByteArray m_Paket;
};

TEST_F(ErsterRennabend, DataCentreRecordsCarryARace)
{
    ErzeugeCarDataConfig();
    TFrameControlCenter center(nullptr);
    center.resize(900, 500);
    center.LadeEinstellungen(0);
    center.mnDetails->trigger();
    center.ZeigeDataCenter();

    // 1. Six drivers, two cars and a four-lane track with a USB box.
    const QStringList fahrer{QStringLiteral("Anna"),  QStringLiteral("Bernd"),
                             QStringLiteral("Carla"), QStringLiteral("Dieter"),
                             QStringLiteral("Emma"),  QStringLiteral("Frank")};
    for (const QString& name : fahrer)
        NeuImDataCenter<TFormFahrerDaten>(center, -1, [&](TFormFahrerDaten& f) {
            f.edName->setText(name);
            f.edKurz->setText(name.left(3));
            EXPECT_TRUE(f.Speichern()) << MeldungsTexte().toStdString();
        });
    EXPECT_EQ(center.FindeNodeID(-1)->text(0), QStringLiteral("Fahrer (6)"));
    EXPECT_EQ(center.lv->topLevelItemCount(), 6) << "the list was refilled after each editor";

    for (const QString& wagen : {QStringLiteral("Annas Wagen"), QStringLiteral("Bernds Wagen")})
        NeuImDataCenter<TFormFahrzeugDaten>(center, -2, [&](TFormFahrzeugDaten& f) {
            f.edName->setText(wagen);
            f.cbCarTyp->setCurrentIndex(0);
            EXPECT_TRUE(f.Speichern()) << MeldungsTexte().toStdString();
        });
    EXPECT_EQ(center.FindeNodeID(-2)->text(0), QStringLiteral("Fahrzeuge (2)"));

    NeuImDataCenter<TFormRennbahnDaten>(center, -3, [](TFormRennbahnDaten& t) {
        t.edName->setText(QStringLiteral("Clubbahn"));
        t.cbSpuren->setCurrentIndex(3);
        t.edLen->setValue(1000);
        t.edSecurityTime->setValue(1.0);
        t.edRelation->setValue(32);
        TDevice* box = t.DevList()->AddDevice(dtSensorModul, -1);
        for (int e = 1; e <= 4; ++e) {
            box->Eingang[e].StartZiel = 1;
            box->Eingang[e].Slot = e;
        }
        for (int f = 0; f <= 6; ++f)
            box->Schaltregel[f + 1][0][f].Aktiv = true;
        EXPECT_TRUE(t.Speichern()) << MeldungsTexte().toStdString();
        t.done(QDialog::Accepted);
    });
    EXPECT_EQ(center.FindeNodeID(-3)->text(0), QStringLiteral("Rennbahnen (1)"));

    ErzeugeDBCache(30, 25);
    ASSERT_TRUE(DBCache->LadeRennbahn(QStringLiteral("clubbahn"))) << MeldungsTexte().toStdString();
    Bahnliste = GlobalData->Rennbahn.DevList;
    ASSERT_EQ(Bahnliste->Count(), 1);
    EXPECT_EQ(TimerData->CountOfSlots, 4);

    // 2. A series on that track with the six drivers, a race day and a heat with lane
    // rotation, made in the start centre's series list and the series dialogs.
    const QString renntag = LegeSerieMitDurchgangAn();
    tSerieDaten& sd = GlobalData->SerieDaten;
    ASSERT_TRUE(sd.SerieAktiv);
    TRennList* durchgang = sd.AktuelleSerie->GetDurchgang(renntag, 1);
    ASSERT_NE(durchgang, nullptr);
    ASSERT_EQ(durchgang->AnzahlRennen, 6);
    sd.AktuelleRennList = durchgang;

    // 3. The heat's first three races in the race window, each started from the after-race
    // dialog (the first from its start dialog).
    // The add-on "Rennabend" from the update service shows slot 1's lap count in the screen's
    // script variable.
    InstalliereAddOn();
    InstalliereRennHelperDialoge();
    ErzeugeStatistikHelper();
    StatistikHelper->Frage = [](const QString&) { return true; };
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Test"), QStringLiteral("Rennen.xml"),
                   "    <scriptVariable xpos=\"10\" ypos=\"90\" nr=\"1\" option=\"7\" "
                   "fc=\"FFFFFF\">MMMMMMMMMM</scriptVariable>\n");
    SofortStartampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
    GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    for (int rennen = 1; rennen <= 3; ++rennen) {
        ASSERT_TRUE(StarteNaechstenLauf()) << "race " << rennen;
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << "race " << rennen << ": " << int(RaceState());
        FahreZweiRundenAufVierSpuren();
        if (rennen == 1) {
            EXPECT_TRUE(WarteBis([this] {
                return Zeigt(QStringLiteral("scriptVariable"), 1) == QStringLiteral("Runde 2");
            })) << Zeigt(QStringLiteral("scriptVariable"), 1).toStdString();
        }
        ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
            << "race " << rennen << " did not end: " << SingleAusgabe->RennModusText.toStdString();
        if (rennen == 1)
            HoereRennen1();
        EXPECT_TRUE(durchgang->IstRennenGefahren(rennen)) << "race " << rennen;
    }
    EXPECT_EQ(durchgang->NaechstesRennen(), 4);
    // Every start of the three races counted its two laps; the rotation moved the drivers
    // from lane to lane.
    std::map<QString, std::set<int>> spuren;
    for (int i = 0; i < durchgang->AnzahlRennSets(); ++i) {
        const TRennSet& r = *durchgang->GetRennSet(i);
        if (r.RennNummer > 3)
            continue;
        EXPECT_EQ(r.Runden, 2) << r.FahrerName.toStdString() << " in race " << r.RennNummer;
        spuren[r.FahrerName].insert(r.Slot);
    }
    EXPECT_EQ(spuren.size(), 6u);
    EXPECT_GE(std::max_element(
                  spuren.begin(), spuren.end(),
                  [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); })
                  ->second.size(),
              2u);
    // 8. The online page as the loopback server serves it: race 3's drivers on their lanes,
    // two laps each.
    QStringList online;
    for (int i = 0; i < durchgang->AnzahlRennSets(); ++i)
        if (const TRennSet* r = durchgang->GetRennSet(i); r->RennNummer == 3)
            online << QStringLiteral("<td id=\"fahrer(%1)\">%2</td>\n<td id=\"runde(%1)\">2</td>")
                          .arg(r->Slot)
                          .arg(r->FahrerName);
    ASSERT_EQ(online.size(), 4);
    EXPECT_TRUE(WarteBis([&] {
        const QString seite = OnlineSeite();
        return std::all_of(online.begin(), online.end(),
                           [&](const QString& zeile) { return seite.contains(zeile); });
    })) << OnlineSeite().toStdString();
    // The result of race 3 corrected in the after-race dialog's grid: Anna drove 5 laps, not
    // 2. The dialog's standings follow at once: with 5 laps she moves from fifth to third.
    TFormSRNachRennen& nachRennen = *NachRennenDialog();
    QTableWidget& ergebnis = *nachRennen.FrameSREditRennErg->Grid;
    const QList<QTableWidgetItem*> anna =
        ergebnis.findItems(QStringLiteral("Anna"), Qt::MatchExactly);
    ASSERT_EQ(anna.size(), 1) << "Anna drove race 3";
    ASSERT_EQ(anna.first()->column(), 2);
    TippeInZelle(ergebnis, anna.first()->row(), 3, QStringLiteral("5"));
    EXPECT_TRUE(
        SRListZeilen(*nachRennen.FrameGesamtErg).value(2).startsWith(QStringLiteral("3|Anna|5|")))
        << SRListZeilen(*nachRennen.FrameGesamtErg).join(u'\n').toStdString();
    NachRennenDialog()->btnSpeichernBeenden->click();
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));

    // The correction was stored: the heat read back from the database carries it.
    const TSerieResultat geladen = LadeSerieTSerie(QStringLiteral("Clubabend"));
    ASSERT_TRUE(geladen.Ok()) << geladen.Fehler.toStdString();
    durchgang = sd.AktuelleSerie->GetDurchgang(renntag, 1);
    ASSERT_NE(durchgang, nullptr);
    sd.AktuelleRennList = durchgang;
    const TRennSet* annaImRennen3 = nullptr;
    for (int i = 0; i < durchgang->AnzahlRennSets(); ++i)
        if (const TRennSet* r = durchgang->GetRennSet(i);
            r->RennNummer == 3 && r->FahrerName == QStringLiteral("Anna"))
            annaImRennen3 = r;
    ASSERT_NE(annaImRennen3, nullptr);
    EXPECT_EQ(annaImRennen3->Runden, 5);
    qint32 annasRunden = 0;
    EXPECT_TRUE(durchgang->ErgebnisRunden(QStringLiteral("Anna"), annasRunden));
    EXPECT_EQ(annasRunden, 5);

    // 4. The standings after three races in the series explorer: every driver listed.
    {
        TFrameSRExplorer explorer(nullptr, QStringLiteral("False"));
        explorer.LadeWerte();
        const QList<QStandardItem*> knoten = explorer.Modell->findItems(
            QStringLiteral("Zwischenstand anzeigen"), Qt::MatchRecursive);
        ASSERT_EQ(knoten.size(), 1);
        explorer.tv->setCurrentIndex(knoten.first()->index());
        explorer.tvClick();
        const QStringList zeilen = SRListZeilen(*explorer.FrameSRListView);
        ASSERT_EQ(zeilen.size(), 6) << zeilen.join(u'\n').toStdString();
        EXPECT_TRUE(zeilen[2].startsWith(QStringLiteral("3|Anna|5|"))) << "the corrected result";
        for (const QString& name : fahrer)
            EXPECT_TRUE(zeilen.join(u'\n').contains(name)) << name.toStdString();

        // 5. The standings exported as CSV through the list's export window, and printed.
        TFormExport exportFenster;
        FormExport = &exportFenster;
        const QString csv = Ordner.DatenPfad() + QStringLiteral("Stand.CSV");
        QTimer::singleShot(0, [&] {
            exportFenster.rbWahlAlles->setChecked(true);
            exportFenster.rbCSVFormat->setChecked(true);
            exportFenster.edPfad->setText(csv);
            exportFenster.Starte();
            if (exportFenster.isVisible())
                exportFenster.done(QDialog::Accepted);
        });
        explorer.FrameSRListView->Exportiere();
        FormExport = nullptr;
        QFile datei(csv);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << MeldungsTexte().toStdString();
        const QStringList csvZeilen =
            QString::fromLatin1(datei.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(csvZeilen.size(), 7) << csvZeilen.join(u'\n').toStdString();
        EXPECT_TRUE(csvZeilen.first().startsWith(QStringLiteral("Platz;Fahrer;")));
        for (const QString& name : fahrer)
            EXPECT_TRUE(csvZeilen.join(u'\n').contains(name)) << name.toStdString();

        QByteArray pdf;
        QBuffer puffer(&pdf);
        ASSERT_TRUE(puffer.open(QIODevice::WriteOnly));
        {
            QPdfWriter schreiber(&puffer);
            EXPECT_EQ(exportFenster.DruckReport().Drucke(schreiber, QDateTime::currentDateTime()),
                      1);
        }
        const tPdfInhalt gedruckt = LiesPdf(pdf);
        ASSERT_TRUE(gedruckt.Geladen);
        EXPECT_TRUE(HatInhalt(gedruckt.ErsteSeite));
        EXPECT_TRUE(gedruckt.Texte.value(0).startsWith(QStringLiteral("Serie: Clubabend")))
            << gedruckt.Texte.value(0).toStdString();
        for (const QString& name : fahrer)
            EXPECT_TRUE(gedruckt.Texte.value(0).contains(name)) << name.toStdString();
    }
    // The statistics centre's lap chart of the last race: one line per driver, a point per lap.
    {
        TFrameStatistikEinzelrunden seite(nullptr, QStringLiteral(" "), 33, QStringLiteral("R"));
        ASSERT_TRUE(Geladen(seite));
        ASSERT_GT(seite.tv->topLevelItemCount(), 0) << "no race with laps";
        ASSERT_GT(seite.tv->topLevelItem(0)->childCount(), 0);
        seite.tvClick(seite.tv->topLevelItem(0)->child(0));
        ASSERT_TRUE(Geladen(seite));
        ASSERT_GT(seite.lv->model()->rowCount(), 0);
        TFormGrafStatistik grafik;
        grafik.Prepare(seite.sInfo->text(), seite.lv);
        int linien = 0;
        for (QAbstractSeries* reihe : grafik.Grafik->chart()->series())
            if (auto* linie = qobject_cast<QLineSeries*>(reihe); linie && linie->count() > 0)
                ++linien;
        EXPECT_GE(linien, 4) << "the four drivers of a race";
        grafik.resize(900, 600);
        grafik.show();
        EXPECT_TRUE(HatInhalt(grafik.Grafik->grab().toImage()));
    }
    // The series loaded its track anew: the fixture frees the list in use.
    Bahnliste = GlobalData->Rennbahn.DevList;
}

} // namespace
