/*
 * Plays a start light sequence read from an XML file, one step per tick of 100 ms.
 * StarteAmpelAblauf picks and loads the file, carries out build commands at once and queues the
 * rest; Tick then advances the lamps, looks for a false start, counts down a wait and runs queued
 * commands up to the next wait. A false start restarts the same file with its own event. A depth
 * counter keeps ticks out while a start or tick is running, and a sequence number tells the
 * command loop that its list was replaced. TimerData is touched under RealTimeCriticalSection.
 */
#include "race/UStartampel.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/UScriptEventRing.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

// Raises a counter for the lifetime of a scope (the re-entry guard of the tick).
struct TTiefe
{
    // A counter and not a flag, because a false start found by Tick calls StarteAmpelAblauf, which
    // raises it a second time; the destructor brings it down on every return path.
    explicit TTiefe(int& t) : Tiefe(t) { ++Tiefe; }
    ~TTiefe() { --Tiefe; }
    int& Tiefe;
};

const QString EvInit = QStringLiteral("init");
const QString EvOne = QStringLiteral("one");
const QString EvStart = QStringLiteral("start");
const QString EvSchnellstart = QStringLiteral("schnellstart");
const QString EvFruehstart = QStringLiteral("fruehstart");
const QString EvSofortWeiter = QStringLiteral("sofortweiter");
const QString PhTraining = QStringLiteral("training");
const QString PhQuali = QStringLiteral("quali");
const QString PhRennen = QStringLiteral("rennen");

const QString NichtGefunden = QStringLiteral("Startampel Definitionsdatei nicht gefunden");

QString Pfad(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The phase/event audio events (0 = none).
int EventAudio(const QString& phase, const QString& event)
{
    struct TEintrag
    {
        const char* Event;
        int Training;
        int Quali;
        int Rennen;
    };
    static constexpr TEintrag Tabelle[] = {
        {"start", 43, 49, 56},     {"schnellstart", 0, 0, 62}, {"weiter", 46, 52, 59},
        {"pause", 45, 51, 58},     {"abbruch", 44, 50, 57},    {"ende", 48, 53, 60},
        {"yellowphase", 47, 0, 0}, {"fruehstart", 0, 0, 54},
    };
    for (const TEintrag& e : Tabelle) {
        if (event != QLatin1String(e.Event))
            continue;
        if (phase == PhTraining)
            return e.Training;
        if (phase == PhQuali)
            return e.Quali;
        if (phase == PhRennen)
            return e.Rennen;
    }
    return 0;
}

quint8 PhaseAusText(const QString& text, quint8 vorige)
{
    if (text == QLatin1String("red"))
        return apRot;
    if (text == QLatin1String("yellow"))
        return apGelb;
    if (text == QLatin1String("green"))
        return apGruen;
    if (text == QLatin1String("off"))
        return apAus;
    return vorige;
}

int Zahl(const TAmpelItem& item, QStringView name, const QString& vorgabe = QStringLiteral("0"))
{
    int wert = 0;
    AmpelZahl(item.Wert(name, vorgabe), wert);
    return wert;
}

bool IstAuto(const QString& text)
{
    return text.trimmed() == QLatin1String("auto");
}

} // namespace

TStartampelAblauf::TStartampelAblauf(IStartampelAnsicht* ansicht, TStartampelUmgebung* umgebung)
    : m_Ansicht(ansicht), m_Umgebung(umgebung)
{
    // Each lamp reports back through a lambda that holds this object's address, so the object must
    // stay where it was built.
    for (int i = 0; i < 5; ++i) {
        TAmpelLampe& l = m_Lampen[size_t(i)];
        l.Nummer = i + 1;
        l.OnSwitch = [this](TAmpelLampe& lampe) { LampeGeschaltet(lampe); };
    }
    // Both ends count: bounded leaves out its upper limit, hence the + 1, and a range of 20 to 40
    // can give 40.
    m_Zufall = [](int von, int bis) {
        return int(QRandomGenerator::global()->bounded(von, bis + 1));
    };
}

TStartampelAblauf::~TStartampelAblauf() = default;

void TStartampelAblauf::SetzeAnsicht(IStartampelAnsicht* ansicht)
{
    m_Ansicht = ansicht;
}

void TStartampelAblauf::SetzeUmgebung(TStartampelUmgebung* umgebung)
{
    m_Umgebung = umgebung;
}

void TStartampelAblauf::SetzeZufall(TStartampelZufall zufall)
{
    if (zufall)
        m_Zufall = std::move(zufall);
}

TStartampelUmgebung& TStartampelAblauf::Umgebung()
{
    return m_Umgebung ? *m_Umgebung : m_StandardUmgebung;
}

bool TStartampelAblauf::CUBahn() const
{
    return GlobalData && GlobalData->RunTime.CUBahn;
}

bool TStartampelAblauf::CUAmpel() const
{
    return CUBahn() && GlobalData->Cu30352.CCU_Startampel != 0;
}

QString TStartampelAblauf::StandardDatei() const
{
    if (!GlobalData || GlobalData->DatenPfad.isEmpty())
        return {};
    return FindeDateiOhneGrossKlein(GlobalData->DatenPfad +
                                    QStringLiteral("RennBildschirm/Lw Defaults/Startampel.xml") +
                                    (CUAmpel() ? QStringLiteral(".ccu") : QString()));
}

// An explicit file is taken as named or fails. Otherwise the name gets ".ccu" when CUAmpel holds,
// so "x\a.xml" is looked up as "x/a.xml.ccu", and the shipped file steps in if that isn't found;
// an error is left only when both are missing.
TStartampelAblauf::TDateiWahl TStartampelAblauf::WaehleDatei(const QString& datei,
                                                             bool dateiExplizit) const
{
    TDateiWahl wahl;
    if (dateiExplizit) {
        wahl.Datei = FindeDateiOhneGrossKlein(Pfad(datei));
        if (wahl.Datei.isEmpty())
            wahl.Fehler = NichtGefunden;
        return wahl;
    }
    const bool cu = CUAmpel();
    QString name = Pfad(datei);
    if (cu && !name.endsWith(QLatin1String(".ccu"), Qt::CaseInsensitive))
        name += QStringLiteral(".ccu");
    wahl.Datei = FindeDateiOhneGrossKlein(name);
    if (wahl.Datei.isEmpty())
        wahl.Datei = StandardDatei();
    if (wahl.Datei.isEmpty())
        wahl.Fehler = NichtGefunden;
    return wahl;
}

// Replaces the running sequence. The parameters are kept for a restart by a false start, the file
// is loaded and sorted into build commands and queue, and m_Laeuft is set once the list is
// complete. An empty name or a file that can't be found returns before the sequence number moves
// and leaves the queue as it is.
void TStartampelAblauf::StarteAmpelAblauf(const QString& datei, int phase, bool dateiExplizit,
                                          bool ohneFruehstartKnopf, const QString& event)
{
    if (datei.isEmpty())
        return;
    TTiefe tiefe(m_Tiefe);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->TNTManuell = 0;
    }
    TDateiWahl wahl = WaehleDatei(datei, dateiExplizit);
    if (!wahl.Fehler.isEmpty()) {
        ZeigeFehler(wahl.Fehler);
        return;
    }
    ++m_Ablaufnummer;
    m_FruehstartManuell = false;
    m_AufrufDatei = datei;
    m_AufrufExplizit = dateiExplizit;

    m_PhaseNummer = phase;
    m_PhaseText = phase == apTraining ? PhTraining : phase == apQualifying ? PhQuali : PhRennen;
    m_Event = event;
    QString suchEvent = event;
    // The init event has a phase name of its own and looks for "one" in the file. Setting the
    // audio version to "0" mutes audio until a Version command sets another value.
    if (event == EvInit) {
        m_PhaseText = EvInit;
        suchEvent = EvOne;
        m_AudioVersion = QStringLiteral("0");
    }
    if (event == EvStart || event == EvSchnellstart) {
        std::lock_guard lock(*RealTimeCriticalSection);
        GlobalData->PowerOnSlots = 0;
    }

    // Runs before the file is read, so it goes by the audio version left by the previous load, or
    // by the reset above.
    SpieleEventAudio();

    m_OhneKnopf = ohneFruehstartKnopf;
    m_KnopfSichtbar = m_PhaseText == PhRennen && event == EvStart && !ohneFruehstartKnopf;
    if (m_Ansicht)
        m_Ansicht->ZeigeFruehstartKnopf(m_KnopfSichtbar);

    // Stopped and emptied before loading, so a file that fails to load leaves no old commands to
    // run.
    m_Laeuft = false;
    if (m_Ansicht)
        m_Ansicht->VersteckeFruehstarter();
    m_Items.clear();

    QStringList fehler;
    QString ladeHinweis;
    TStartampelDatei xml;
    bool geladen = xml.Lade(wahl.Datei);
    const QString grund = xml.Fehlertext();
    if (!geladen && !dateiExplizit) {
        // A broken file of a race screen must not leave the race without start lights: tell the
        // user and run the shipped sequence instead.
        const QString standard = StandardDatei();
        if (!standard.isEmpty() && standard != wahl.Datei && xml.Lade(standard)) {
            ladeHinweis = grund + QStringLiteral("\nEs wird die Standard-Startampel verwendet.");
            wahl.Datei = standard;
            geladen = true;
        }
    }
    m_Datei = wahl.Datei;
    m_Ordner = QFileInfo(wahl.Datei).absolutePath();
    if (!geladen) {
        MeldeDateiFehler(grund);
        return;
    }

    // Compared with the phase of the last sequence that loaded; a failed load returns before
    // m_LetztePhaseText is updated, so its phase still counts as new at the next start.
    const bool neuePhase = m_PhaseText != m_LetztePhaseText;
    TStartampelDatei::TAuswahl auswahl = xml.Sammle(m_PhaseText, suchEvent, neuePhase);
    // A file without "sofortweiter" is given the commands of "weitermitF6", and failing that those
    // of "weiter".
    if (!auswahl.EventGefunden && suchEvent == EvSofortWeiter) {
        TStartampelDatei::TAuswahl weiter = xml.Sammle(m_PhaseText, u"weitermitF6", false);
        if (!weiter.EventGefunden)
            weiter = xml.Sammle(m_PhaseText, u"weiter", false);
        for (TAmpelItem& item : weiter.Items)
            auswahl.Items.push_back(std::move(item));
    }
    for (const TAmpelItem& item : auswahl.Items) {
        // Build commands act now and never enter the queue; they need m_Ordner, set above, to find
        // their pictures.
        if (IstBaubefehl(item.Art)) {
            FuehreBaubefehlAus(item);
            continue;
        }
        if (item.Art == TAmpelBefehl::Sound && m_FensterInit)
            continue;
        const QString f = PruefeAmpelItem(item);
        if (!f.isEmpty()) {
            fehler << f;
            continue;
        }
        m_Items.push_back(item);
    }

    m_LetztePhaseText = m_PhaseText;
    m_Index = 0;
    m_WarteLaenge = 0;
    m_WarteZaehler = 0;
    m_WarteCU = 0;
    m_TankmengeEscGesendet = false;
    m_Laeuft = true;

    if (m_Ansicht) {
        // Hides the frame ahead of a move: an "auto" coordinate or a rectangle other than the
        // present one is enough, and the first such command settles it. A later ShowAmpel command
        // can show it again.
        for (const TAmpelItem& item : m_Items) {
            if (item.Art != TAmpelBefehl::FramePos)
                continue;
            if (IstAuto(item.Wert(u"x")) || IstAuto(item.Wert(u"y")) ||
                QRect(Zahl(item, u"x"), Zahl(item, u"y"), Zahl(item, u"w"), Zahl(item, u"h")) !=
                    m_Ansicht->RahmenPosition()) {
                m_Ansicht->ZeigeRahmen(false);
                break;
            }
        }
    }

    // Shown last, while the tick is held off (a box runs its own event loop).
    if (!ladeHinweis.isEmpty())
        MeldeDateiFehler(ladeHinweis);
    if (!fehler.isEmpty())
        ZeigeFehler(QStringLiteral("FrStartampelXML: Parse\r") + fehler.join(QLatin1Char('\n')));
}

void TStartampelAblauf::MeldeDateiFehler(const QString& text)
{
    if (m_GemeldeteDateiFehler.contains(text))
        return;
    m_GemeldeteDateiFehler << text;
    ZeigeFehler(text);
}

void TStartampelAblauf::SpieleEventAudio()
{
    if (m_AudioVersion == QLatin1String("0"))
        return;
    const int audio = EventAudio(m_PhaseText, m_Event);
    if (audio == 0)
        return;
    Umgebung().AudioEventSofort(audio, m_Event == EvFruehstart ? m_FruehstarterSlot : 0);
}

void TStartampelAblauf::FuehreBaubefehlAus(const TAmpelItem& item)
{
    switch (item.Art) {
    case TAmpelBefehl::Version:
        m_AudioVersion = item.Wert(u"audiomanager", QStringLiteral("0"));
        break;
    case TAmpelBefehl::LoadPic: {
        auto bild = [&](QStringView name) {
            const QString datei = Pfad(item.Wert(name));
            return datei.isEmpty() ? QString()
                                   : FindeDateiOhneGrossKlein(m_Ordner + QLatin1Char('/') + datei);
        };
        if (m_Ansicht)
            m_Ansicht->LadeLampenBilder(bild(u"red"), bild(u"yellow"), bild(u"off"),
                                        bild(u"green"));
        Umgebung().MonitorListeLeeren();
        break;
    }
    case TAmpelBefehl::Monitor:
        Umgebung().MonitorHinzu(item.Wert(u"value"), item.Wert(u"top"), item.Wert(u"left"),
                                item.Wert(u"width"), item.Wert(u"height"));
        break;
    default:
        break;
    }
}

void TStartampelAblauf::Tick()
{
    // A message box or service may run an event loop that delivers timer ticks; such a tick is
    // dropped whole, lamps included.
    if (m_Tiefe > 0)
        return;
    TTiefe tiefe(m_Tiefe);
    // Lamps advance even with no sequence running, so a blinking lamp goes on after the last
    // command.
    for (TAmpelLampe& l : m_Lampen)
        l.Zeitschritt(100);
    if (!m_Laeuft)
        return;
    // Checked ahead of the wait, so a false start cuts a running wait short.
    if (PruefeFruehstart())
        return;
    if (m_WarteLaenge > 0 && !PruefeWarten())
        return;
    FuehreBefehleAus();
}

// Returns true when it has started the false start sequence and this tick is done. A report from
// the timer data or the button is used up here, so it acts once.
bool TStartampelAblauf::PruefeFruehstart()
{
    const bool manuell = m_FruehstartManuell;
    int slot = 0;
    bool keinAbbruch = false;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        if (TimerData->Fruehstart == 0 && !manuell)
            return false;
        TimerData->Fruehstart = 0;
        slot = TimerData->FruehstartSlot;
        keinAbbruch = TimerData->FruehstartKeinAbbruch != 0;
    }
    m_FruehstartManuell = false;
    const bool cu = CUAmpel();
    // Without a usable lane the slot falls back to 1 and the name stays empty; with CUAmpel the
    // reported lane isn't used at all.
    if (cu || slot < 1 || slot > 8) {
        m_FruehstarterSlot = 1;
        m_FruehstarterName.clear();
    } else {
        m_FruehstarterSlot = slot;
        m_FruehstarterName = FahrerData[slot].FahrerName;
    }
    if (manuell)
        m_FruehstarterName = QStringLiteral("Der Chef wieder");
    if (!cu && !keinAbbruch)
        Umgebung().MeldeRennfenster(1);
    // With FruehstartKeinAbbruch set the report is consumed, lane and name are stored for a later
    // Fruehstarter command, and the sequence goes on.
    if (keinAbbruch)
        return false;
    m_Laeuft = false;
    StarteAmpelAblauf(m_AufrufDatei, apRennen, m_AufrufExplizit, m_OhneKnopf, EvFruehstart);
    return true;
}

// Counts one tick and returns true once the wait is over, so the next commands run in the same
// tick. A wait of 5 holds for four ticks and ends on the fifth, 500 ms after it was set.
bool TStartampelAblauf::PruefeWarten()
{
    auto ende = [this] {
        m_WarteLaenge = 0;
        m_WarteZaehler = 0;
        m_WarteCU = 0;
        return true;
    };
    ++m_WarteZaehler;
    if (m_WarteZaehler >= m_WarteLaenge)
        return ende();
    if (m_WarteCU <= 0 || !CUAmpel())
        return false;
    const int s = Umgebung().CUStartampel();
    // Target 10 works the other way round: it holds while the unit shows 8 or 9 and ends on
    // another value. A false start still pending is cleared, or the next tick would act on it.
    if (m_WarteCU == 10) {
        if (s == 8 || s == 9)
            return false;
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->Fruehstart = 0;
        }
        Umgebung().SchliesseRennleitung();
        return ende();
    }
    if (s == 8 || s == 9) {
        // The unit reports a false start: abort and let the next tick run "fruehstart".
        if (m_KnopfSichtbar) {
            m_WarteCU = 0;
            Umgebung().SetzeCUStartampel(0);
        }
        std::lock_guard lock(*RealTimeCriticalSection);
        if (TimerData->RennPause != 1)
            SetzeRealTimeStatus(rsAbbruch);
        TimerData->Fruehstart = 1;
        return false;
    }
    // Target 1 wants exactly 1. A higher target ends when it is reached or passed, or at 0: for
    // target 5, a value of 3 waits while 5, 6 and 0 end it.
    if ((m_WarteCU == 1 && s == 1) || (m_WarteCU > 1 && (s >= m_WarteCU || s == 0)))
        return ende();
    return false;
}

// Runs commands back to back until one ends the tick or the list is done. On TWeiter::Ende the
// index stays put: Wait has already moved it on itself, while SetzeTankmenge relies on being run
// again.
void TStartampelAblauf::FuehreBefehleAus()
{
    const quint32 ablauf = m_Ablaufnummer;
    quint8 letztePhase = apRot; // "ampel" with an unknown value repeats the tick's last phase
    while (m_Index >= 0 && m_Index < int(m_Items.size())) {
        // A copy: a service called by the command may start another sequence.
        const TAmpelItem item = m_Items[size_t(m_Index)];
        const TWeiter weiter = FuehreAus(item, letztePhase);
        if (ablauf != m_Ablaufnummer || weiter == TWeiter::Ende)
            return;
        ++m_Index;
    }
    m_Laeuft = false;
}

void TStartampelAblauf::SetzeWarten(const TAmpelItem& item)
{
    const int zeit = Zahl(item, u"time");
    const int zeitMax = Zahl(item, u"timemax");
    int cu = Zahl(item, u"custartampel");
    // Units are ticks: time 20 with timemax 40 waits 2 to 4 seconds, and a timemax not above time
    // is ignored. With a length of 0 Tick skips PruefeWarten, so custartampel has effect only with
    // a positive time.
    int laenge = zeitMax > zeit ? m_Zufall(zeit, zeitMax) : zeit;
    if (cu > 0) {
        bool simulation = false;
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            simulation = TimerData->TastenSimulation != 0;
        }
        // Under key simulation the unit's value isn't waited for; a fixed 20 ticks, two seconds,
        // take its place.
        if (simulation) {
            laenge = 20;
            cu = 0;
        }
    }
    m_WarteLaenge = laenge;
    m_WarteZaehler = 0;
    m_WarteCU = cu;
}

// False means that Esc was sent and the command has to run again after the wait. The flag makes
// the second run skip the Esc and send the requests; it is reset there so that a later command
// starts afresh.
bool TStartampelAblauf::SetzeTankmenge()
{
    if (!CUBahn())
        return true;
    TStartampelUmgebung& u = Umgebung();
    if (!m_TankmengeEscGesendet && GlobalData->Cu30352.CUVersion > 5335 && u.CUStartampel() == 1) {
        // Leave the unit's start mode first; the requests follow half a second later (five
        // ticks), without holding up the window thread.
        u.SetCUEsctaste();
        m_TankmengeEscGesendet = true;
        m_WarteLaenge = 5;
        m_WarteZaehler = 0;
        m_WarteCU = 0;
        return false;
    }
    m_TankmengeEscGesendet = false;
    u.AnfordernGeschwBremswerte();
    const tSession& s = GlobalData->Session;
    const bool serie = GlobalData->SerieDaten.SerieAktiv != 0;
    const bool tankAusQuali = !serie && s.cbQualiTankInhalt && u.RennenNachQualifying();
    const bool easyOhneWeiter =
        serie && GlobalData->cbEasyModus && GlobalData->EasyModusWeiter == 0;
    if (!tankAusQuali && !easyOhneWeiter)
        u.AnfordernTankMenge();
    return true;
}

TStartampelAblauf::TWeiter TStartampelAblauf::FuehreAus(const TAmpelItem& item, quint8& letztePhase)
{
    TStartampelUmgebung& u = Umgebung();
    switch (item.Art) {
    case TAmpelBefehl::Ampel: {
        const quint8 phase = PhaseAusText(item.Wert(u"value"), letztePhase);
        letztePhase = phase;
        const qint32 takt = Zahl(item, u"takt");
        const QString nr = item.Wert(u"nr");
        for (TAmpelLampe& l : m_Lampen) {
            if (nr != QLatin1String("all") && Zahl(item, u"nr") != l.Nummer)
                continue;
            l.SetzePhase(phase);
            // takt counts tenths of a second, 3 giving 300 ms. The product is formed in 64 bits
            // and clamped, so 30000000 yields INT32_MAX instead of overflowing and a negative
            // value yields 0.
            l.SetzeBlinkInterval(qint32(std::clamp<qint64>(qint64(takt) * 100, 0, INT32_MAX)));
        }
        break;
    }
    case TAmpelBefehl::ShowAmpel: {
        const bool an = item.Wert(u"value") == QLatin1String("on");
        if (m_Ansicht)
            m_Ansicht->ZeigeRahmen(an);
        m_Spiegeln = m_Spiegeln || an; // the extra monitors show the frame too
        break;
    }
    case TAmpelBefehl::Sound: {
        const QString datei = item.Wert(u"filename");
        const QString text = item.Wert(u"sprachtext");
        if (datei.isEmpty() && !text.isEmpty())
            u.SprichText(text);
        else if (!datei.isEmpty() && text.isEmpty())
            u.SpieleSound(datei, 1000);
        break;
    }
    case TAmpelBefehl::Audio:
        if (m_AudioVersion == QLatin1String("1"))
            u.AudioEventName(item.Wert(u"id"));
        break;
    case TAmpelBefehl::Wait:
        SetzeWarten(item);
        // Steps past the wait by hand, since the loop doesn't advance on Ende; otherwise the same
        // wait would start over each time.
        ++m_Index;
        return TWeiter::Ende;
    case TAmpelBefehl::FramePos:
        Rahmen(item);
        break;
    case TAmpelBefehl::AmpelPos:
        if (m_Ansicht)
            m_Ansicht->PlatziereLampe(Zahl(item, u"nr"), QRect(Zahl(item, u"x"), Zahl(item, u"y"),
                                                               Zahl(item, u"w"), Zahl(item, u"h")));
        break;
    case TAmpelBefehl::RennStatus: {
        const QString status = item.Wert(u"status");
        int audio = 0;
        if (status == QLatin1String("freigabe")) {
            std::lock_guard lock(*RealTimeCriticalSection);
            SetzeRealTimeStatus(rsFreigabe);
            audio = 71;
        } else if (status == QLatin1String("weiter")) {
            std::lock_guard lock(*RealTimeCriticalSection);
            tTimerData& td = *TimerData;
            td.PauseNachNachlauf = 0;
            // Resuming needs RennPause at 1, or an active Nachlauf with RennPause at 0; in other
            // states audio stays 0 and no event is sounded. PauseNachNachlauf is cleared
            // regardless.
            if (td.RennPause == 1 || (td.RennPause == 0 && td.NachlaufAktiv != 0)) {
                SetzeRealTimeStatus(rsWeiter);
                audio = 72;
            }
        }
        if (audio != 0 && m_PhaseText == PhRennen)
            u.AudioEventSofort(audio, 0);
        break;
    }
    case TAmpelBefehl::Fruehstarter: {
        tFruehstarterAnzeige a;
        a.X = Zahl(item, u"xpos");
        a.Y = Zahl(item, u"ypos");
        a.Hoehe = Zahl(item, u"fh");
        int bgr = 0;
        AmpelFarbe(item.Wert(u"fc"), bgr);
        a.Farbe = TColorZuQColor(bgr);
        a.Schrift = item.Wert(u"ft", QStringLiteral("Arial"));
        a.Text = item.Wert(u"prefix") + m_FruehstarterName + item.Wert(u"post");
        // Used up, so a later Fruehstarter command doesn't show the old name.
        m_FruehstarterName.clear();
        if (m_Ansicht)
            m_Ansicht->ZeigeFruehstarter(a);
        break;
    }
    case TAmpelBefehl::BBStartknopfSimulation: {
        std::lock_guard lock(*RealTimeCriticalSection);
        PulseAusgangsFunktion(afStartknopfSimulation, 0);
        break;
    }
    case TAmpelBefehl::TNT: {
        const QString modus = item.Wert(u"mode");
        std::lock_guard lock(*RealTimeCriticalSection);
        if (modus == QLatin1String("auto")) {
            TimerData->TNTManuell = 0;
        } else if (modus == QLatin1String("manu")) {
            int wert = 0;
            // Manual mode needs a readable number; without one it falls back to automatic. A mode
            // other than auto and manu changes nothing.
            if (AmpelZahl(item.Wert(u"value", QStringLiteral("0")), wert)) {
                GlobalData->TNTStartampelWert = wert;
                TimerData->TNTManuell = 1;
            } else {
                TimerData->TNTManuell = 0;
            }
        }
        break;
    }
    case TAmpelBefehl::Bestrafungsdialog:
        u.ZeigeBestrafungsdialog();
        break;
    case TAmpelBefehl::RennenErneutStarten:
        // Stopped before the message, because its receiver may start a new sequence and that one
        // must stay running.
        m_Laeuft = false;
        u.MeldeRennfenster(3);
        return TWeiter::Ende;
    case TAmpelBefehl::SetzeTankmenge:
        if (!SetzeTankmenge())
            return TWeiter::Ende;
        break;
    case TAmpelBefehl::SetzeGeschwBremswert:
        if (CUBahn())
            u.AnfordernGeschwBremswerte();
        break;
    case TAmpelBefehl::ResetTankstopps:
        if (CUBahn())
            u.AnfordernTankstoppsReset();
        break;
    case TAmpelBefehl::ScriptEvent: {
        int parameter = 0;
        if (AmpelZahl(item.Wert(u"parameter"), parameter))
            AddScriptEvent(seStartampel, 0, 0, parameter);
        break;
    }
    case TAmpelBefehl::CUStarttaste:
        // Compared as text, so "1" matches a unit value of 1 and "01" doesn't.
        if (CUBahn() && QString::number(u.CUStartampel()) == item.Wert(u"value"))
            u.SetCUStarttaste();
        break;
    case TAmpelBefehl::CUEsctaste:
        if (CUBahn())
            u.SetCUEsctaste();
        break;
    case TAmpelBefehl::LoadPic:
    case TAmpelBefehl::Monitor:
    case TAmpelBefehl::Version:
    case TAmpelBefehl::SoundFruehstartOhneAbbruch:
        break; // acted while the list was built
    }
    return TWeiter::Naechster;
}

void TStartampelAblauf::Rahmen(const TAmpelItem& item)
{
    const QString xs = item.Wert(u"x");
    const QString ys = item.Wert(u"y");
    const int w = Zahl(item, u"w");
    const int h = Zahl(item, u"h");
    const QSize host = m_Ansicht ? m_Ansicht->HostGroesse() : QSize();
    const bool beideNull = xs.trimmed() == QLatin1String("0") && ys.trimmed() == QLatin1String("0");
    // Centred for "auto" or when both coordinates are 0: a host 1920 wide and a frame of 800 give
    // x 560. A single 0 is taken literally.
    const int x = IstAuto(xs) || beideNull ? (host.width() - w) / 2 : Zahl(item, u"x");
    const int y = IstAuto(ys) || beideNull ? (host.height() - h) / 2 : Zahl(item, u"y");
    const QRect rahmen(x, y, w, h);
    const QString farbe = item.Wert(u"bcolor");
    const QString bild = item.Wert(u"bimage");
    if (!m_Ansicht ||
        (rahmen == m_Ansicht->RahmenPosition() && farbe == m_LetzteFarbe && bild == m_LetztesBild))
        return;
    m_LetzteFarbe = farbe;
    m_LetztesBild = bild;
    tRahmenHintergrund hintergrund;
    int bgr = 0;
    // A readable colour wins; a missing or unreadable one lets the picture through. If the picture
    // isn't found, the requested path is passed on.
    if (!farbe.trimmed().isEmpty() && AmpelFarbe(farbe, bgr))
        hintergrund.Farbe = TColorZuQColor(bgr);
    else if (!bild.isEmpty()) {
        const QString datei = m_Ordner + QLatin1Char('/') + Pfad(bild);
        const QString gefunden = FindeDateiOhneGrossKlein(datei);
        hintergrund.BildDatei = gefunden.isEmpty() ? datei : gefunden;
    }
    m_Ansicht->PlatziereRahmen(rahmen, hintergrund);
}

void TStartampelAblauf::LampeGeschaltet(TAmpelLampe& lampe)
{
    // Red has an output per lamp, so lamp 3 uses afStartampelRot1 + 2 and the five values must be
    // consecutive. Green and yellow are shared, and the lamp switched last decides them.
    const quint8 rot = quint8(afStartampelRot1 + lampe.Nummer - 1);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        const quint8 phase = lampe.Phase();
        SchalteAusgangsFunktion(afStartampelGruen, 0, phase == apGruen);
        SchalteAusgangsFunktion(afStartampelGelb, 0, phase == apGelb);
        SchalteAusgangsFunktion(rot, 0, phase == apRot);
    }
    m_Spiegeln = true;
    if (m_Ansicht)
        m_Ansicht->LampeGeschaltet(lampe.Nummer, lampe.Phase());
}

void TStartampelAblauf::FruehstartKnopf()
{
    // A press belongs to the running sequence; once it has ended, a press would otherwise wait
    // and turn the next sequence (pause, end, ...) into a false start.
    if (!m_Laeuft)
        return;
    m_FruehstartManuell = true;
    m_WarteCU = 1;
    Umgebung().SetzeCUStartampel(8);
}

void TStartampelAblauf::Stoppe()
{
    m_Laeuft = false;
    // A command that calls this from inside the loop makes the loop return, and nothing else is
    // run from the list. Lamps keep their phase.
    ++m_Ablaufnummer;
}
