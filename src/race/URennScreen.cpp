#include "race/URennScreen.h"

#include "core/ULogFileHelper.h"
#include "devices/UScriptEventRing.h"
#include "race/URennScreenDienste.h"

#include <QTimer>

#include <exception>
#include <utility>

namespace {

// Runs one close step; a failing step is logged and the close goes on, so that the devices are
// closed and the main window learns of the close whatever a service does.
template <typename F> void Schritt(const char* name, F&& f)
{
    try {
        f();
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("Exception in Routine: %1 aufgetreten: %2")
                      .arg(QLatin1String(name), QString::fromLocal8Bit(ex.what())));
    } catch (...) {
        LogSystem(QStringLiteral("Exception in Routine: %1 aufgetreten").arg(QLatin1String(name)));
    }
}

} // namespace

TRennScreenAblauf::TRennScreenAblauf(IRennScreenFenster& fenster, TRennScreenDienste& dienste,
                                     QObject* parent)
    : QObject(parent), m_Fenster(fenster), m_Dienste(dienste)
{
}

bool TRennScreenAblauf::InitRennScreen(bool tastenSimulation)
{
    try {
        return Starte(tastenSimulation);
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("Exception in Routine: InitRennScreen aufgetreten: ") +
                  QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        LogSystem(QStringLiteral("Exception in Routine: InitRennScreen aufgetreten"));
    }
    // The window will not be shown: nothing that was started may keep running behind it.
    Schritt("InitRennScreen", [this] { StartAufgeben(); });
    return false;
}

bool TRennScreenAblauf::Starte(bool tastenSimulation)
{
    m_Fenster.ChaosAusUndMerken();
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

    m_ZusatzLaeuft = true;
    m_Dienste.StarteAddOns();
    m_Fenster.TrageMonitorScreenEin();
    m_Dienste.ScriptEvent(seStartRealTime, 0, 0, 0);

    m_Dienste.SetzeStartZustand();
    m_Dienste.InitRennDaten();
    const quint8 modus = m_Dienste.RennStatus();
    m_Fenster.LadeRennBildschirm(modus, false);
    m_Dienste.NeueRundenSession(modus);

    m_Fenster.ModusWaehlen();

    m_Fenster.StarteTimer();
    m_Startet = false;
    m_Dienste.StarteOnline();
    m_Dienste.LeereAudioQueue();
    return true;
}

void TRennScreenAblauf::StartAufgeben()
{
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        Schritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
        Schritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
    }
    if (m_GeraeteLaufen) {
        m_GeraeteLaufen = false;
        Schritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    }
    Schritt("FreigebeTastenSimulation", [this] { m_Fenster.FreigebeTastenSimulation(); });
    m_Startet = false;
    Schritt("StartVorStart", [this] { m_Dienste.StarteVorStart(); });
}

void TRennScreenAblauf::SchliessenAnfrage()
{
    // Sounds stop before the add-ons' close handlers run, which may announce something
    // themselves.
    Schritt("StopAllSounds", [this] { m_Dienste.StoppeSoundsUndSprache(); });
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        Schritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
        Schritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
    }
    Schritt("LoescheSlotwechselRenntag", [this] { m_Dienste.LoescheSlotwechselRenntag(); });
    Schritt("SchliesseMonitore", [this] { m_Fenster.SchliesseMonitore(); });
}

void TRennScreenAblauf::Schliesse(std::function<void()> fertig)
{
    if (m_Schliesst)
        return;
    m_Schliesst = true;
    m_Fertig = std::move(fertig);

    Schritt("StoppeAnzeige", [this] { m_Fenster.StoppeAnzeige(); });
    Schritt("LoescheStatusSymbole", [this] { m_Dienste.LoescheStatusSymbole(); });
    Schritt("SchreibeEwigeZaehler", [this] { m_Dienste.SchreibeEwigeZaehler(); });
    Schritt("StartampelAusgaengeAus", [this] { m_Dienste.StartampelAusgaengeAus(); });

    // The reader threads keep running meanwhile and send the switched-off outputs.
    QTimer::singleShot(SchliessenWartezeitMs, Qt::PreciseTimer, this,
                       &TRennScreenAblauf::SchliessenEnde);
}

void TRennScreenAblauf::SchliessenEnde()
{
    if (m_GeraeteLaufen) {
        m_GeraeteLaufen = false;
        Schritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    }
    // Laps that arrived after the last refresh are still written.
    Schritt("SchreibeRunden", [this] { m_Dienste.SchreibeRunden(); });
    Schritt("SchliessenAbschluss", [this] { m_Fenster.SchliessenAbschluss(); });
    Schritt("RennScreenClose", [this] { m_Fenster.MeldeGeschlossen(); });
    if (auto fertig = std::exchange(m_Fertig, nullptr))
        fertig();
}

void TRennScreenAblauf::SchliesseSofort()
{
    if (!m_GeraeteLaufen)
        return;
    m_GeraeteLaufen = false;
    if (m_ZusatzLaeuft) {
        m_ZusatzLaeuft = false;
        Schritt("BeendeAddOns", [this] { m_Dienste.BeendeAddOns(); });
        Schritt("BeendeOnline", [this] { m_Dienste.BeendeOnline(); });
    }
    Schritt("StartampelAusgaengeAus", [this] { m_Dienste.StartampelAusgaengeAus(); });
    Schritt("BeendeRealTime", [this] { m_Dienste.BeendeRealTime(); });
    Schritt("SchreibeRunden", [this] { m_Dienste.SchreibeRunden(); });
}
