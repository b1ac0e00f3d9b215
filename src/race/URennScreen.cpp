/*
 * Drives the race window from start to close by calling the window interface and the services in a
 * fixed order. The flags m_GeraeteLaufen and m_ZusatzLaeuft record what has to be stopped; each is
 * set just before the start call and cleared before the stop call, so the different ways out can
 * share them without stopping anything twice. The normal close runs through SchliessenAnfrage,
 * Schliesse and, after a timer wait, SchliessenEnde; SchliesseSofort is the short way when that
 * close did not run.
 */
#include "race/URennScreen.h"

#include "core/ULogFileHelper.h"
#include "devices/UScriptEventRing.h"
#include "race/URennScreenDienste.h"
#include "race/URennScreenSchritt.h"

#include <QTimer>

#include <exception>
#include <utility>

TRennScreenAblauf::TRennScreenAblauf(IRennScreenFenster& fenster, TRennScreenDienste& dienste,
                                     QObject* parent)
    : QObject(parent), m_Fenster(fenster), m_Dienste(dienste)
{
}

bool TRennScreenAblauf::InitRennScreen(bool tastenSimulation)
{
    // Starte cleans up by itself when the devices cannot be opened and returns false, so the
    // StartAufgeben below is reached only after an exception.
    try {
        return Starte(tastenSimulation);
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("Exception in Routine: InitRennScreen aufgetreten: ") +
                  QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        LogSystem(QStringLiteral("Exception in Routine: InitRennScreen aufgetreten"));
    }
    // The window will not be shown: nothing that was started may keep running behind it.
    RennScreenSchritt("InitRennScreen", [this] { StartAufgeben(); });
    return false;
}

bool TRennScreenAblauf::Starte(bool tastenSimulation)
{
    m_Fenster.ChaosAusUndMerken();
    // The pre-start link gives way before the devices are opened; StartAufgeben brings it back if
    // the start fails.
    m_Dienste.StoppeVorStart();
    m_Startet = true;

    m_Fenster.BereiteKnoepfeVor(tastenSimulation);
    m_TastenSimulation = tastenSimulation;
    m_Dienste.SetzeMitGeraeten(!tastenSimulation);

    m_Dienste.UebernehmeRennEinstellungen();
    m_Dienste.SetzeRennStatus(0);
    m_Dienste.BereiteTrainingWechselVor();

    m_Fenster.SetzeChaosZurueck();
    m_Dienste.SetzeChaosAusgaengeZurueck();
    m_Dienste.LoescheStatusSymbole();
    m_Fenster.BindeScreenNeu();
    m_Dienste.LeereOverlayQueue();
    m_Fenster.LegeStartampelAn();

    m_Dienste.LoescheStrafen();
    m_Dienste.UebernehmeTrainingQuali();
    m_Dienste.LoescheOffeneResultate();

    m_Fenster.SetzeTitel(tastenSimulation);
    m_Dienste.SetzeTastenSimulation(tastenSimulation);

    // The real-time helper has shown its own message when this fails; devices it opened
    // before the failure are still open.
    m_GeraeteLaufen = true;
    if (m_Dienste.StarteRealTime() != 0) {
        StartAufgeben();
        return false;
    }

    // Set before the call, so that an exception from StarteAddOns or a later step still leads to
    // the add-ons and the online link being ended.
    m_ZusatzLaeuft = true;
    m_Dienste.StarteAddOns();
    m_Fenster.TrageMonitorScreenEin();
    m_Dienste.ScriptEvent(seStartRealTime, 0, 0, 0);

    m_Dienste.SetzeStartZustand();
    // The session row first: the slots' reset makes it the session of the laps from then on.
    const quint8 modus = m_Dienste.RennStatus();
    m_Dienste.NeueRundenSession(modus);
    m_Dienste.InitRennDaten();
    m_Fenster.LadeRennBildschirm(modus, false);

    m_Fenster.ModusWaehlen();

    m_Fenster.StarteTimer();
    m_Startet = false;
    m_Dienste.StarteOnline();
    m_Dienste.LeereAudioQueue();
    return true;
}

void TRennScreenAblauf::StartAufgeben()
{
    // Goes backwards through the start: online link, add-ons, devices, and last the pre-start
    // link, which had been stopped before the devices were opened. The steps without a flag run on
    // each call, however early the start broke off.
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        RennScreenSchritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
        RennScreenSchritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
    }
    if (m_GeraeteLaufen) {
        m_GeraeteLaufen = false;
        RennScreenSchritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    }
    RennScreenSchritt("FreigebeTastenSimulation", [this] { m_Fenster.FreigebeTastenSimulation(); });
    m_Startet = false;
    RennScreenSchritt("StartVorStart", [this] { m_Dienste.StarteVorStart(); });
}

void TRennScreenAblauf::SchliessenAnfrage()
{
    // Sounds stop before the add-ons' close handlers run, which may announce something
    // themselves.
    RennScreenSchritt("StopAllSounds", [this] { m_Dienste.StoppeSoundsUndSprache(); });
    // Clearing this flag keeps a later SchliesseSofort from ending the add-ons again. The device
    // flag stays set, because Schliesse still needs open devices to switch the start-light outputs
    // off.
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        RennScreenSchritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
        RennScreenSchritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
    }
    RennScreenSchritt("LoescheSlotwechselRenntag",
                      [this] { m_Dienste.LoescheSlotwechselRenntag(); });
    RennScreenSchritt("SchliesseMonitore", [this] { m_Fenster.SchliesseMonitore(); });
}

void TRennScreenAblauf::Schliesse(std::function<void()> fertig)
{
    // The flag is not reset after the close, so one object closes once; the callback of a second
    // call is dropped without being run.
    if (m_Schliesst)
        return;
    m_Schliesst = true;
    m_Fertig = std::move(fertig);

    RennScreenSchritt("StoppeAnzeige", [this] { m_Fenster.StoppeAnzeige(); });
    RennScreenSchritt("LoescheStatusSymbole", [this] { m_Dienste.LoescheStatusSymbole(); });
    RennScreenSchritt("SchreibeEwigeZaehler", [this] { m_Dienste.SchreibeEwigeZaehler(); });
    RennScreenSchritt("StartampelAusgaengeAus", [this] { m_Dienste.StartampelAusgaengeAus(); });

    // The reader threads keep running meanwhile and send the switched-off outputs.
    QTimer::singleShot(SchliessenWartezeitMs, Qt::PreciseTimer, this,
                       &TRennScreenAblauf::SchliessenEnde);
}

void TRennScreenAblauf::SchliessenEnde()
{
    // SchliesseSofort may have closed the devices during the wait; the remaining steps are carried
    // out all the same.
    if (m_GeraeteLaufen) {
        m_GeraeteLaufen = false;
        RennScreenSchritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    }
    // Laps that arrived after the last refresh are still written.
    RennScreenSchritt("SchreibeRunden", [this] { m_Dienste.SchreibeRunden(); });
    RennScreenSchritt("SchliessenAbschluss", [this] { m_Fenster.SchliessenAbschluss(); });
    RennScreenSchritt("RennScreenClose", [this] { m_Fenster.MeldeGeschlossen(); });
    // The callback may free the window and this object with it, so it is moved into a local first
    // and no member is touched after the call.
    if (auto fertig = std::exchange(m_Fertig, nullptr))
        fertig();
}

void TRennScreenAblauf::SchliesseSofort()
{
    // After a failed start or a completed close the device flag is already false, so calling this
    // as a last resort when the window is freed does nothing then.
    if (!m_GeraeteLaufen)
        return;
    m_GeraeteLaufen = false;
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        RennScreenSchritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
        RennScreenSchritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
    }
    // The order of the normal close is kept: outputs off while the devices are still open, then
    // the devices, then the lap rows that arrived up to that moment.
    RennScreenSchritt("StartampelAusgaengeAus", [this] { m_Dienste.StartampelAusgaengeAus(); });
    RennScreenSchritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    RennScreenSchritt("SchreibeRunden", [this] { m_Dienste.SchreibeRunden(); });
}
