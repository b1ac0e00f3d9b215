// A race night as the race director and the drivers see it: the race window on the left
// monitor and a race screen on the right one (Xorg split into two monitors, openbox), both with
// the shipped eight-lane screen and the shipped start lights, the program's real message boxes,
// and a shot of the whole desktop at each step (LW_SCREENSHOT_DIR).
#pragma once

#include "RennScreenTest.h"

#include "common/LoopbackServer.h"
#include "common/ModalAntwort.h"
#include "common/OpenboxHilfen.h"
#include "core/ui/FMain.h"
#include "core/ui/MeldungsBoxen.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"
#include "screens/UGrafVar.h"
#include "screens/ui/Fo2Monitor.h"
#include "statistics/UStatistikModul.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <utility>

// The live race page as the online race server keeps it: one value per slot and name, built
// from the command lists the program sent ("%DELETE%", "%INSERT%", "%UPDATE%").
class TOnlineSeite
{
public:
    explicit TOnlineSeite(const TLoopbackServer& server) : m_Server(server) {}

    // The value the page shows for the name on the slot (0: not bound to a slot).
    QString Wert(int slot, const QString& name)
    {
        Lies();
        const auto it = m_Werte.find({slot, name});
        return it == m_Werte.end() ? QStringLiteral("<fehlt>") : it->second;
    }
    // The start and stop notices the program sent, in order ("1" start, "2" stop).
    QStringList Meldungen()
    {
        Lies();
        return m_Meldungen;
    }

private:
    static QString Entschluesselt(QString t)
    {
        t.replace(QStringLiteral("\\'"), QStringLiteral("'"));
        t.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return t;
    }
    void Lies()
    {
        const QList<TTestAnfrage> anfragen = m_Server.Anfragen();
        static const QRegularExpression einfuegen(
            QStringLiteral("^%INSERT% (\\d+),(\\d+),'(.*?)','(.*)'\\)$"));
        static const QRegularExpression aendern(QStringLiteral(
            "^%UPDATE% para_platz=\\d+, para_value='(.*)' where para_steckplatz=(\\d+) AND "
            "para_name='(.*)'$"));
        for (; m_Gelesen < anfragen.size(); ++m_Gelesen) {
            const TTestAnfrage& a = anfragen[m_Gelesen];
            if (a.Part("id") == "7")
                m_Meldungen << QString::fromUtf8(a.Part("option"));
            if (a.Part("id") != "3")
                continue;
            for (const QString& zeile :
                 QString::fromUtf8(a.Part("files")).split(QStringLiteral("\r\n"))) {
                if (zeile == QStringLiteral("%DELETE%"))
                    m_Werte.clear();
                else if (const auto e = einfuegen.match(zeile); e.hasMatch())
                    m_Werte[{e.captured(1).toInt(), e.captured(3)}] = Entschluesselt(e.captured(4));
                else if (const auto u = aendern.match(zeile); u.hasMatch())
                    m_Werte[{u.captured(2).toInt(), u.captured(3)}] = Entschluesselt(u.captured(1));
            }
        }
    }

    const TLoopbackServer& m_Server;
    qsizetype m_Gelesen = 0;
    std::map<std::pair<int, QString>, QString> m_Werte;
    QStringList m_Meldungen;
};

class RennabendTest : public RennScreenTest
{
protected:
    // Call first in a SetUp that did not skip.
    void BaueAuf()
    {
        m_Aufgebaut = true;
        RennScreenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
        if (!MonitorFenster) {
            MonitorFenster = new QList<QPointer<QWidget>>;
            m_EigeneMonitorListe = true;
        }
        TFormMonitor::SetzeSocketPraefix(
            QStringLiteral("Lapwerk-Abend%1-").arg(QCoreApplication::applicationPid()));
        ASSERT_NO_FATAL_FAILURE(AbendBildschirm());
        GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
        InstalliereMeldungsBoxen();
    }
    // The live race page of the online link, sent every second to the test's server; call
    // after the track's drivers are set.
    void OnlineSeite()
    {
        ErzeugeHttpHelper();
        HttpHelper->SetzeAnfrageUrl(Server.Url());
        ErzeugeOnlineManager();
        OnlineManager->ErzeugeVariablen({QStringLiteral("fahrer"), QStringLiteral("position"),
                                         QStringLiteral("runde"), QStringLiteral("rundenzeit"),
                                         QStringLiteral("tankinhalt"), QStringLiteral("rennmodus")},
                                        2);
        OnlineManager->Aktualisiere();
        OnlineManager->SendeIntervallMs = 1000;
        OnlineManager->OnlineAktiv = true;
    }
    void TearDown() override
    {
        if (!m_Aufgebaut)
            return;
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); }, 60000);
        }
        if (MonitorFenster) {
            SchliesseMonitorFenster();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (m_EigeneMonitorListe) {
            delete MonitorFenster;
            MonitorFenster = nullptr;
        }
        EntferneMeldungsBoxen();
        FreigebeOnlineManager();
        FreigebeHttpHelper();
        FreigebeStatistikHelper();
        RennScreenTest::TearDown();
    }

    // The shipped eight-lane screen and start lights as the design "Abend", chosen for the
    // race window and extra monitor 1 in every session kind.
    void AbendBildschirm()
    {
        const QString quelle =
            QStringLiteral(LW_SHIPPED_DATA_DIR) + QStringLiteral("/Datenordner/RennBildschirm/");
        const QString ziel = Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Abend/");
        ASSERT_TRUE(QDir().mkpath(ziel));
        const QString screen =
            quelle + QStringLiteral("Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600/");
        ASSERT_TRUE(QFile::copy(screen + QStringLiteral("Rennen.xml"),
                                ziel + QStringLiteral("Rennen.xml")));
        const QString lichter = quelle + QStringLiteral("Lw Defaults/");
        for (const QString& datei : QDir(lichter).entryList(
                 {QStringLiteral("Ampel*.png"), QStringLiteral("Startampel.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(lichter + datei, ziel + datei));
        tSession& s = GlobalData->Session;
        for (tsessionScreenAuswahl* w :
             {&s.sessionScreenAuswahlR, &s.sessionScreenAuswahlT, &s.sessionScreenAuswahlQ}) {
            w->ScreenName[0] = QStringLiteral("Abend");
            w->ScreenName[1] = QStringLiteral("Abend");
        }
    }

    // The race window shown on the left monitor with its extra monitor's window on the right
    // one. Call through ASSERT_NO_FATAL_FAILURE.
    void OeffneBeideFenster()
    {
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
        ASSERT_NE(Monitor(), nullptr);
        ASSERT_TRUE(WarteAufXGroesse(Fenster));
        ASSERT_TRUE(WarteAufXGroesse(Monitor()));
        JederAufSeinemMonitor();
    }
    // The race director starts the race with "A".
    void DrueckeA()
    {
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(Fenster.data(), &a);
    }

    TFormMonitor* Monitor() const
    {
        return MonitorFenster && !MonitorFenster->isEmpty()
                   ? qobject_cast<TFormMonitor*>(MonitorFenster->first().data())
                   : nullptr;
    }
    // The text a value object of the extra monitor's screen shows.
    QString ZeigtRechts(const QString& variable, int nr) const
    {
        TFormMonitor* m = Monitor();
        auto* var = m && m->Screen()
                        ? dynamic_cast<TGrafVar*>(m->Screen()->SucheObjekt(variable, nr))
                        : nullptr;
        return var ? var->LetzterText : QStringLiteral("<fehlt>");
    }

    // What the screen shows in the row of the driver: the value of `variable` there.
    static QString InZeile(TLwScreen* screen, const QString& fahrer, const QString& variable)
    {
        for (int nr = 1; screen && nr <= 8; ++nr) {
            auto* name = dynamic_cast<TGrafVar*>(screen->SucheObjekt(QStringLiteral("fahrer"), nr));
            auto* wert = dynamic_cast<TGrafVar*>(screen->SucheObjekt(variable, nr));
            if (name && wert && name->LetzterText == fahrer)
                return wert->LetzterText;
        }
        return QStringLiteral("<keine Zeile>");
    }
    // The drivers in the order of the screen's rows.
    static QString Reihenfolge(TLwScreen* screen)
    {
        QStringList namen;
        for (int nr = 1; screen && nr <= 8; ++nr)
            if (auto* name =
                    dynamic_cast<TGrafVar*>(screen->SucheObjekt(QStringLiteral("fahrer"), nr));
                name && !name->LetzterText.isEmpty())
                namen << name->LetzterText;
        return namen.join(QLatin1Char(','));
    }
    TLwScreen* Links() const { return Fenster ? Fenster->Screen() : nullptr; }
    TLwScreen* Rechts() const { return Monitor() ? Monitor()->Screen() : nullptr; }

    // The race window's frame lies whole on the left monitor, the extra monitor's on the right
    // one: no window off its screen or over the other. The window manager frames and places a
    // window after it is mapped, so this waits for the frames before it judges them.
    void JederAufSeinemMonitor() const
    {
        const QRect links(0, 0, TXvfbOpenbox::MonitorBreite, TXvfbOpenbox::MonitorHoehe);
        const QRect rechts = links.translated(TXvfbOpenbox::MonitorBreite, 0);
        const auto rahmen = [](const QWidget* w) {
            const TXFensterMasse m = XFensterMasse(w->winId());
            return QRect(m.RahmenX, m.RahmenY, m.RahmenBreite, m.RahmenHoehe);
        };
        WarteBis([&] {
            return links.contains(rahmen(Fenster)) && rechts.contains(rahmen(Monitor()));
        });
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                .toStdString();
        };
        EXPECT_TRUE(links.contains(rahmen(Fenster))) << "race window at " << text(rahmen(Fenster));
        EXPECT_TRUE(rechts.contains(rahmen(Monitor())))
            << "extra monitor at " << text(rahmen(Monitor()));
    }

    // The message box that ends the race for a device, as both screens showed it: each screen's
    // race mode text while it was up, and its text.
    struct tEndmeldung
    {
        QString Text;
        QString ModusLinks;
        QString ModusRechts;
    };
    // Answers that box once both screens say that the race is over (or after a while of
    // reading without), with a shot of the desktop named `foto`.
    std::unique_ptr<TModalAntwort> BeantworteEndmeldung(tEndmeldung& ende, const QString& foto)
    {
        auto seit = std::make_shared<QElapsedTimer>();
        return std::make_unique<TModalAntwort>([this, &ende, foto, seit](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            if (!seit->isValid())
                seit->start();
            ende.ModusLinks = Zeigt(QStringLiteral("rennmodus"), 0);
            ende.ModusRechts = ZeigtRechts(QStringLiteral("rennmodus"), 0);
            const QString beendet = QStringLiteral("Rennen beendet");
            if ((ende.ModusLinks != beendet || ende.ModusRechts != beendet) &&
                seit->elapsed() < 10000)
                return false;
            ende.Text = box->text();
            Foto(foto);
            box->accept();
            return true;
        });
    }

    static void Foto(const QString& name) { BildschirmFoto(name + QStringLiteral(".png")); }

    TLoopbackServer Server;
    TOnlineSeite Seite{Server};
    bool m_Aufgebaut = false;
    bool m_EigeneMonitorListe = false;
};
