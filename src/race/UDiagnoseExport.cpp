/*
 * Builds a plain-text diagnostic report of settings, track and hardware, and writes it to a file
 * in ANSI encoding. AktuellesDiagnoseUmfeld gathers what comes from the machine;
 * ErzeugeDiagnoseBericht takes that as input, copies the track values once and lets the section
 * functions append to one string in a fixed order. Session, device and CU settings are read
 * directly from GlobalData, so the text shows their state at the time of the call. Three small
 * helpers give lines, checkboxes and headings their common form.
 */
#include "race/UDiagnoseExport.h"

#include "core/UDateiUtils.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTabellen.h"
#include "core/ULkTimerData.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/USystemVersion.h"
#include "core/UXMLHelper.h"
#include "datacenter/UKategoriePfad.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "devices/usb/UUSBGeraete.h"
#include "statistics/UListExport.h"

#include <mutex>

namespace {

// Width in characters to which headings are filled up with dashes; a longer title is kept whole.
constexpr int BerichtUeberschriftBreite = 71;

// Indexed directly by OptionTankenEinfahrt, starting at 0, so the order carries the meaning: value
// 3 reads "nur ID 1-2". Inserting a text in the middle would shift all later ones.
const char* const BoxengassenArten[] = {
    "Tanken und Strafe", "nur BoxengasseStrafe", "nur Tanken", "nur ID 1-2",
    "nur ID 3-4",        "nur ID 5-6",           "nur ID 1-3", "nur ID 4-6"};

// Indexed by TasterInputs - 1, because 0 gives no text: value 1 is "Taster: Abbruch", value 14 is
// "Taster: Chaos Fahrer".
const char* const BerichtTasterTexte[] = {"Taster: Abbruch",
                                          "Taster: Pause",
                                          "Taster: Weiter",
                                          "Taster: Schnellstart",
                                          "Taster: Start mit Startampel",
                                          "Taster: Training",
                                          "Taster: Quali",
                                          "Schalter: Chaos",
                                          "Taster: BoxengasseStrafe",
                                          "Schalter: Chaos Fahrer",
                                          "SpeedLimitStart",
                                          "SpeedLimitEnde",
                                          "Taster: Chaos",
                                          "Taster: Chaos Fahrer"};

// Several literals contain umlauts, which take two bytes in UTF-8. Decoding them as Latin-1 would
// turn each umlaut into two wrong characters.
QString DiagText(const char* text)
{
    return QString::fromUtf8(text);
}

QString DiagZahl(qint64 wert)
{
    return QString::number(wert);
}

// The track values of the race records the report shows.
struct tBerichtBahnWerte
{
    // The zeros are also what the report prints when there are no race records; CourseTyp 0 then
    // reads as "Analoge Rennbahn".
    int CourseTyp = 0;
    int CountOfSlots = 0;
    int SecurityTime = 0;
    int Nachlaufzeit = 0;
    int TankReserve = 0;
};

// Copies the values by value, so the sections can format them later without touching the race
// records or holding the lock.
tBerichtBahnWerte LeseBerichtBahnWerte()
{
    tBerichtBahnWerte w;
    if (!TimerData)
        return w;
    // One lock spans all the reads, so the values belong together. It is released on return,
    // before any report text is built.
    std::lock_guard lock(*RealTimeCriticalSection);
    w.CourseTyp = TimerData->CourseTyp;
    w.CountOfSlots = TimerData->CountOfSlots;
    w.SecurityTime = TimerData->SecurityTime;
    w.Nachlaufzeit = TimerData->Nachlaufzeit;
    w.TankReserve = TimerData->TankReserve;
    return w;
}

// An add-on whose package information cannot be read is still listed by name; just the two
// indented lines for version and developer are missing.
void BerichtAddOns(QString& t, const tSession& s)
{
    t += BerichtUeberschrift(DiagText("Aktivierte AddOns"));
    for (const QString& addOn : s.OptionenRennen.AktiveAddOns) {
        t += BerichtZeile(addOn);
        QString version;
        QString entwickler;
        if (AddOnInfo(addOn, version, entwickler)) {
            t += BerichtZeile(QStringLiteral("  ") + version);
            t += BerichtZeile(QStringLiteral("  ") + entwickler);
        }
    }
}

// Index 0 is the main monitor, 1 and up are the additional monitors. The two options for
// additional monitors are therefore skipped in the first pass.
void BerichtRennbildschirme(QString& t, const tSession& s)
{
    t += BerichtUeberschrift(DiagText("Aktivierte Rennbildschirme"));
    t += BerichtZeile(DiagText("Hauptmonitor"));
    t += BerichtCheck(s.cbScreenAnpassen,
                      DiagText("Rennbildschirm an der Größe des Monitors anpassen"));
    // Clamped because the number indexes the per-monitor arrays below. The loop includes the upper
    // bound since the main monitor is not counted: a setting of 2 gives the passes 0, 1 and 2, and
    // a negative setting still gives the main monitor.
    const int monitore = qBound(0, s.AllgemeineEinstellungen.seAnzahlMonitore, 8);
    for (int m = 0; m <= monitore; ++m) {
        // Empty for the main monitor, so its line starts with "Rennen: "; for the second
        // additional monitor it starts with "Monitor 2 Rennen: ".
        const QString p =
            m == 0 ? QString() : DiagText("Monitor ") + DiagZahl(m) + QLatin1Char(' ');
        if (m > 0) {
            t += BerichtZeile(QString());
            t += BerichtZeile(p);
            t += BerichtCheck(
                s.cbShowMonStartampel[m],
                DiagText("Startampel vom Hauptmonitor einblenden (für Zusatzmonitore)"));
            t += BerichtCheck(s.cbShowMonScreenAnpassen[m],
                              DiagText("Göße des Rennbildschirms am Zusatzmonitor anpassen"));
        }
        t += BerichtZeile(p + DiagText("Rennen: ") + s.sessionScreenAuswahlR.ScreenName[m]);
        t += BerichtCheck(s.sessionScreenAuswahlR.FahrerFix[m],
                          DiagText("Fahrer haben feste Positionen"));
        t += BerichtZeile(p + DiagText("Training: ") + s.sessionScreenAuswahlT.ScreenName[m]);
        // Without a training screen the option for fixed positions has nothing to refer to and is
        // left out. Qualifying below follows the same rule, while the race screen's option is
        // written in every case.
        if (!s.sessionScreenAuswahlT.ScreenName[m].trimmed().isEmpty())
            t += BerichtCheck(s.sessionScreenAuswahlT.FahrerFix[m],
                              DiagText("Fahrer haben feste Positionen"));
        t += BerichtZeile(p + DiagText("Quali: ") + s.sessionScreenAuswahlQ.ScreenName[m]);
        if (!s.sessionScreenAuswahlQ.ScreenName[m].trimmed().isEmpty())
            t += BerichtCheck(s.sessionScreenAuswahlQ.FahrerFix[m],
                              DiagText("Fahrer haben feste Positionen"));
    }
}

// Lists all choices of a setting, one checkbox line each, and ticks the one whose number is
// stored. A reader thus sees the alternatives too; a stored number that matches none leaves every
// box of the group empty.
void BerichtRennenUndModi(QString& t, const tSession& s)
{
    t += BerichtUeberschrift(DiagText("Rennen"));
    t += BerichtZeile(DiagText("RennRunden: ") + DiagZahl(s.RennRunden));
    t += BerichtZeile(DiagText("RennZeit: ") + DiagZahl(s.RennZeit));
    t += BerichtUeberschrift(DiagText("Rennende"));
    t += BerichtCheck(s.RennEnde == 0, DiagText("Alle fahren zu Ende"));
    t += BerichtCheck(s.RennEnde == 1, DiagText("wenn Sieger im Ziel ist"));
    t += BerichtCheck(s.RennEnde == 2,
                      DiagText("wenn Sieger im Ziel und andere fahren Runde zu Ende"));
    t += BerichtUeberschrift(DiagText("Optionen"));
    t += BerichtCheck(s.cbQualiTankInhalt, DiagText("TankInhalt von Quali ins Rennen übernehmen"));
    t += BerichtCheck(s.cbRennzeitStart,
                      DiagText("Rennzeit erst nach erster Start/Ziel Durchfahrt starten"));
    t +=
        BerichtCheck(s.cbSpurwechselEinfachesRennen, DiagText("Spurwechsel beim einfachen Rennen"));
    t += BerichtUeberschrift(DiagText("Training"));
    t += BerichtCheck(s.TrModus == 0, DiagText("Freies Training"));
    // TrZeitRunden means minutes in mode 1 and laps in mode 2, and both lines print it. With
    // TrModus 1 and the value 20, both show 20 but just the minutes line is ticked.
    t += BerichtCheck(s.TrModus == 1, DiagText("Training nach Zeit: ") + DiagZahl(s.TrZeitRunden) +
                                          DiagText(" Min."));
    t += BerichtCheck(s.TrModus == 2, DiagText("Training nach Anzahl Runden: ") +
                                          DiagZahl(s.TrZeitRunden) + DiagText(" Runden"));
    t += BerichtCheck(s.TrSlotwechsel, DiagText("mit automatischem Fahrer/Spurwechsel"));
    t += BerichtUeberschrift(DiagText("Qualifikation"));
    t += BerichtCheck(s.QualiModus == 0, DiagText("erste Runde einfahren, zweite Runde zählt"));
    // The lines do not follow the numbering of the modes: 2 is by laps and 1 is by time.
    t += BerichtCheck(s.QualiModus == 2, DiagText("Qualifikation nach Runden: ") +
                                             DiagZahl(s.QualiRunden) + DiagText(" Runden"));
    // QualiZeitSek changes just the unit shown; the number is printed as stored, without
    // conversion.
    t += BerichtCheck(s.QualiModus == 1,
                      DiagText("Qualifikation nach Zeit: ") + DiagZahl(s.QualiZeit) +
                          (s.QualiZeitSek ? DiagText(" Sek.") : DiagText(" Min.")));
    t += BerichtCheck(s.QualiAufEinerSpur, DiagText("Qualifikation findet statt auf Spur [") +
                                               DiagZahl(s.QualiSpur) + DiagText("]"));
    t += BerichtCheck(s.QualiAufAllenSpuren,
                      DiagText("Qualifikation findet auf allen Spuren statt"));
}

void BerichtSpracheChaosKategorien(QString& t, const tSession& s)
{
    // The speech engine is kept in the registry, not in the session. A missing value or one
    // outside 0 to 2 becomes 0, so exactly one of the three boxes below is ticked.
    int engine = RegLeseInteger(RegKeyEinstellungen, QStringLiteral("SprachEngine"), 0);
    if (engine < 0 || engine > 2)
        engine = 0;
    t += BerichtUeberschrift(DiagText("Sprachausgabe"));
    t += BerichtCheck(engine == 2, DiagText("Sprachausgabe komplett ausschalten"));
    t += BerichtCheck(engine == 0, DiagText("SAPI Standard mit 2 Sprecher"));
    t += BerichtCheck(engine == 1, DiagText("SAPI 5.1"));
    const tOptionenRennen& o = s.OptionenRennen;
    t += BerichtUeberschrift(DiagText("Chaos-Optionen"));
    t += BerichtCheck(o.cbBestDialog, DiagText("Bestrafungsdialog bei Pause anzeigen"));
    t += BerichtCheck(o.cbChaosRundenzeitAngehalten,
                      DiagText("Bei einem Chaos wird die Rundenzeit der Fahrer angehalten"));
    t += BerichtCheck(o.cbChaosRennzeitOhneNachlaufzeit,
                      DiagText("Bei einem Chaos wird die Nachlaufzeit nicht zur Rennzeit addiert"));
    t += BerichtCheck(o.cbChaosRennzeitLaeuftWeiter,
                      DiagText("Bei einem Chaos läuft die Rennzeit weiter"));
    t += BerichtCheck(o.rbStrafeChaosSlotDirekt, DiagText("Direkte Bestrafung"));
    t += BerichtCheck(o.rbStrafeChaosSlotStrafkatalog, DiagText("Bestrafung über Strafkatalog"));
    t += BerichtUeberschrift(DiagText("Kategorien-Fahrer"));
    // The second argument picks the kind of category, 0 for drivers and 1 for vehicles, and must
    // match the condition passed with it.
    for (const QString& name : KategorieNamenVon(o.KategorieFahrer, 0))
        t += BerichtZeile(name);
    t += BerichtUeberschrift(DiagText("Kategorien-Fahrzeug"));
    for (const QString& name : KategorieNamenVon(o.KategorieFahrzeug, 1))
        t += BerichtZeile(name);
}

// Shared by two records of the same type: the session's own tank simulation and the one in the
// CU-ControlCenter. The caller picks the record and writes the heading above it.
void BerichtTankWerte(QString& t, const tTankSimuVerbrauch& v)
{
    t += BerichtZeile(DiagText("Wartzeit vor Tanken: ") + DiagZahl(v.edTankWartezeitVorTanken));
    t += BerichtZeile(DiagText("Maximale Auftankzeit (Min.): ") + DiagZahl(v.edTankZeitMax));
    t += BerichtZeile(DiagText("Maximale Auftankzeit (Max.): ") + DiagZahl(v.edTankZeitMax2));
    t += BerichtCheck(v.TankenNurBeiReserve, DiagText("Tanken nur bei Reserve möglich"));
    t += BerichtCheck(v.TankInhaltLaufend, DiagText("TankInhalt laufend aktualisieren"));
    t += BerichtCheck(v.TankLeerRz, DiagText("Runde auch bei leerem Tank zählen"));
    t += BerichtCheck(v.Tank100Proz, DiagText("Tank auf 100% halten (auch Fahrzeugabhängig)"));
}

// Has two layouts. A track without the CU gets the simulation settings and ends there; a track
// with it gets the CU version, the refuelling switches, the values that fit those switches, and
// the remaining CU options.
void BerichtTankSimulation(QString& t, const tSession& s, const tBerichtBahnWerte& bahn)
{
    const tCu30352& cu = GlobalData->Cu30352;
    // Built ahead of the branch because both layouts print this line, each at its own place.
    const QString reserve = DiagText("Umschalten auf Tank-Reserve Farbe [") +
                            DiagZahl(bahn.TankReserve) + DiagText("] %");
    if (!GlobalData->RunTime.CUBahn) {
        t += BerichtUeberschrift(DiagText("TankSimulation"));
        t += BerichtCheck(s.OptionenRennen.cbTankSimulationEin,
                          DiagText("TankSimulation einschalten"));
        BerichtTankWerte(t, s.OptionenRennen.TankSimuVerbrauch);
        t += BerichtZeile(reserve);
        return;
    }
    t += BerichtUeberschrift(DiagText("Rennbahn mit CU-30352"));
    // The date appears just together with a version, so an unknown version leaves no empty
    // brackets behind.
    if (!s.sCUVersion.isEmpty())
        t += BerichtZeile(DiagText("CU-Version: ") + s.sCUVersion + DiagText("(") +
                          s.sCUVersionDate + DiagText(")"));
    t += BerichtUeberschrift(DiagText("TankSimulation"));
    t += BerichtCheck(s.OptionenRennen.cbTankSimulationEin, DiagText("TankSimulation einschalten"));
    t +=
        BerichtCheck(cu.CCU_TankInhalt, DiagText("TankInhalt der Fahrzeuge von der CU übernehmen"));
    t += BerichtCheck(
        cu.CCU_LapwerkTankenPit,
        DiagText("Tanken mit Lapwerk-Tanken (PitStopAdapter-Unit liefert Tanken Ein- und "
                 "Ausfahrt Signale - CU Fuel OFF)"));
    t +=
        BerichtCheck(cu.CCU_LapwerkTankenSensoren,
                     DiagText("Tanken mit Lapwerk-Tanken (Zusätzliche IR-Sensoren sind verbaut mit "
                              "Sensor-Modul oder CU-Adapter - CU Fuel OFF)"));
    // Either Lapwerk refuelling switch makes the detailed tank values relevant. With both off, the
    // single tank amount of the CU is shown instead.
    if (cu.CCU_LapwerkTankenPit || cu.CCU_LapwerkTankenSensoren) {
        t += BerichtUeberschrift(
            DiagText("Einstellungen Lapwerk-Tanken im globalen CU-ControlCenter"));
        BerichtTankWerte(t, s.ControlCenterCU.TankSimuVerbrauch);
    } else {
        t += BerichtUeberschrift(
            DiagText("Einstellungen Carrera-Tanken im globalen CU-ControlCenter"));
        t += BerichtZeile(DiagText("TankMenge (auch Fahrzeugabhängig): ") +
                          DiagZahl(s.ControlCenterCU.CUTankInhalt));
    }
    t += BerichtZeile(reserve);
    t += BerichtUeberschrift(DiagText("Zusätzliche Daten mit CU-30352"));
    t += BerichtCheck(cu.CCU_BoxengassePit,
                      DiagText("Boxengasse wird mit PitStopAdapter-Unit erkannt"));
    t += BerichtCheck(
        cu.CCU_BoxengasseSensoren,
        DiagText("Boxengasse wird über IR-Sensoren erkannt (Sensor-Modul oder CU-Adapter)"));
    t += BerichtCheck(cu.CCU_Startampel,
                      DiagText("Startampel von Lapwerk mit der Startampel der CU synchronisieren"));
    t += BerichtCheck(cu.CCU_Postower, DiagText("Positionstower nicht von Lapwerk ansteuern"));
    t += BerichtCheck(cu.CCU_GeschwBremswertSofortSetzen,
                      DiagText("Neue Geschw.- und Bremswerte werden sofort nach Tanken gesetzt"));
    t += BerichtCheck(
        cu.CCU_GeschwBremswertNichtSetzen,
        DiagText("Geschw.- und Bremswerte der Fahrzeuge werden von Lapwerk nicht gesetzt"));
    t += BerichtCheck(cu.CCU_ProfileAktiviert,
                      DiagText("Aktivierung der Geschwindigkeits- und Bremsprofile"));
    // The global speed and brake values are listed when neither switch overrides them. The boxes
    // are ticked with a constant because the lines appear just when the values apply.
    if (!cu.CCU_GeschwBremswertNichtSetzen && !cu.CCU_ProfileAktiviert) {
        t += BerichtCheck(true, DiagText("Eingestellter globaler GeschwindigkeitsWert [") +
                                    DiagZahl(s.ControlCenterCU.CUGeschwindigkeit) + DiagText("]"));
        t += BerichtCheck(true, DiagText("Eingestellter globaler BremsWert [") +
                                    DiagZahl(s.ControlCenterCU.CUBremse) + DiagText("]"));
    }
}

// `hinweis` is an optional extra line placed directly below the track name; an empty one adds no
// blank line.
void BerichtBahnkonfiguration(QString& t, const tBerichtBahnWerte& bahn, const QString& hinweis)
{
    t += BerichtUeberschrift(DiagText("Bahnkonfiguration"));
    t += BerichtZeile(DiagText("Rennbahn-Name          : ") + GlobalData->Rennbahn.RennbahnName);
    if (!hinweis.isEmpty())
        t += BerichtZeile(hinweis);
    // Every type other than 0 and 2 is reported as digital, so a further type number would appear
    // here as digital until it gets its own case.
    const QString typ = bahn.CourseTyp == 0   ? DiagText("Analoge Rennbahn")
                        : bahn.CourseTyp == 2 ? DiagText("PRO-X Rennbahn")
                                              : DiagText("Digitale Rennbahn");
    t += BerichtZeile(DiagText("Rennbahntyp          : ") + typ);
    t += BerichtZeile(DiagText("Anzahl Spuren/Fahrer : ") + DiagZahl(bahn.CountOfSlots));
    // Independent of the type and of the TNT check below, so a report can carry both lines.
    if (GlobalData->RunTime.CUBahn)
        t += BerichtZeile(DiagText("Rennbahn mit CU-30352"));
    if (GlobalData->RunTime.TNTAufBahn)
        t += BerichtZeile(DiagText("Rennbahn mit TNT"));
    t += BerichtZeile(DiagText("Sicherheitsrundenzeit: ") + DiagZahl(bahn.SecurityTime));
    t += BerichtZeile(DiagText("Nachlaufzeit         : ") + DiagZahl(bahn.Nachlaufzeit));
}

// Numbers the devices from 1, although the list counts from 0. TNT Plus and the CU print their own
// settings; all other types go through their inputs and outputs.
void BerichtGeraete(QString& t)
{
    t += BerichtUeberschrift(DiagText("Gerätemanager Rennbahn"));
    const TDevList* liste = GlobalData->Rennbahn.DevList;
    // The test of the pointer comes first in the condition, so a missing list ends the loop at
    // once and leaves just the heading.
    for (int i = 0; liste && i < liste->Count(); ++i) {
        const TDevice& d = *liste->GetDevice(i);
        t += BerichtZeile(QStringLiteral(" "));
        t += BerichtZeile(DiagZahl(i + 1) + DiagText(": ") + DeviceTypName(d.DeviceType));
        if (d.DeviceType == dtTNTPlus) {
            // The mapping is read at the indexes 1 to 4, which are also the track numbers printed.
            for (int s = 1; s <= 4; ++s)
                t += BerichtZeile(DiagText("  Mapping Spur ") + DiagZahl(s) + DiagText(": ") +
                                  DiagZahl(d.TNTMappingSlots[s]));
            t += BerichtZeile(DiagText("  Linearisierungskennl.: ") + d.TNTKonfigName);
            t += BerichtZeile(DiagText("  YellowPhase Spurpannung: ") +
                              DiagZahl(d.TNTYPSlotSpannung));
            t += BerichtZeile(DiagText("  YellowPhase Abschaltzeit: ") +
                              DiagZahl(d.TNTYPSlotAbschaltZeit));
            t += BerichtZeile(DiagText("  RampenSpannung: ") + DiagZahl(d.TNTYPRampenzeit));
            t += BerichtZeile(DiagText("  Spg wenn kein Fahrzeug ausgewählt: ") +
                              DiagZahl(d.TNTSpgOhneAngabe));
            t += BerichtZeile(QStringLiteral(" "));
        } else if (d.DeviceType == dtCCU30352) {
            t += BerichtZeile(DiagText("  Speedlimit Bremse: ") + DiagZahl(d.CCU_SpeedLimitBremse));
            t +=
                BerichtZeile(DiagText("  Speedlimit Geschw.: ") + DiagZahl(d.CCU_SpeedLimitGeschw));
        } else {
            // Inputs and outputs are counted from 1. The stored counts are capped at the maxima
            // because they drive array indexes; unused ones add nothing, as the line functions
            // return an empty string for them.
            for (int e = 1; e <= qMin(d.AnzahlEingaenge, MaxEingaenge); ++e)
                t += EingangsZeile(d, e);
            for (int a = 1; a <= qMin(d.AnzahlAusgaenge, MaxAusgaenge); ++a)
                t += AusgangsZeilen(d, a);
        }
    }
}

} // namespace

// Ends the line with CR LF on every platform, because the text goes into the file as it is and is
// not converted when written.
QString BerichtZeile(const QString& text)
{
    return text + QStringLiteral("\r\n");
}

// For example, true with "SAPI 5.1" gives "[x] SAPI 5.1". Both marks have the same width, so the
// texts of a group stay aligned.
QString BerichtCheck(bool an, const QString& text)
{
    return (an ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + text + QStringLiteral("\r\n");
}

// Starts with a line break, which sets the section off from the one before by a blank line.
QString BerichtUeberschrift(const QString& titel)
{
    QString zeile = titel;
    // Keeps the fill count positive. "Rennen" has 6 characters and gets 65 dashes; a title of 71
    // or more gets none.
    if (zeile.size() < BerichtUeberschriftBreite)
        zeile += QString(BerichtUeberschriftBreite - zeile.size(), QLatin1Char('-'));
    return QStringLiteral("\r\n") + zeile + QStringLiteral("\r\n");
}

// One input can have several functions, so the checks are independent and add to the list in a
// fixed order. Details of a function follow it as entries of their own. `eingang` is used as an
// index unchecked, so the caller must pass a valid one.
QStringList EingangsFunktionen(const TDevice& device, int eingang)
{
    const tEingang& e = device.Eingang[eingang];
    QStringList f;
    if (e.StartZiel != 0)
        f << DiagText("Start/Ziel");
    if (e.Zwischenzeit > 0)
        f << DiagText("Zwischenzeit(") + DiagZahl(e.Zwischenzeit) + DiagText(")");
    if (e.TankenAusfahrt > 0) {
        f << DiagText("TankenAusfahrt");
        // Two options are tested by name; any other value reads as "nur Tanken".
        f << (e.OptionTankenAusfahrt == otTankenUndStrafe       ? DiagText("Tanken und Strafe")
              : e.OptionTankenAusfahrt == otNurBoxengasseStrafe ? DiagText("nur BoxengasseStrafe")
                                                                : DiagText("nur Tanken"));
    }
    if (e.TankenEinfahrt != 0) {
        f << DiagText("TankenEinfahrt");
        if (e.NurEinFzDarfTanken)
            f << DiagText("nur ein Fahrzeug darf tanken");
        // Guards the table access. A value outside the table adds no detail, so "TankenEinfahrt"
        // stands without one.
        if (e.OptionTankenEinfahrt >= 0 &&
            e.OptionTankenEinfahrt < int(std::size(BoxengassenArten)))
            f << DiagText(BoxengassenArten[e.OptionTankenEinfahrt]);
    }
    if (e.TankenAufEinerLS > 0)
        f << DiagText("Tanken auf einer LS");
    if (e.TopSpeedStart > 0)
        f << DiagText("TopSpeedStart(") + DiagZahl(e.TopSpeedStart) + DiagText(")");
    if (e.TopSpeedStopp > 0) {
        f << DiagText("TopSpeedStop(") + DiagZahl(e.TopSpeedStopp) + DiagText(")");
        // The number of the stop point is repeated to tie the length to it: point 2 with length
        // 350 gives "TopSpeedStop(2)" and then "Länge TopSpeedStrecke(2)=350".
        f << DiagText("Länge TopSpeedStrecke(") + DiagZahl(e.TopSpeedStopp) + DiagText(")=") +
                 DiagZahl(e.StreckeTopSpeed);
    }
    if (e.Fruehstart > 0)
        f << DiagText("nur Fruehstarterkennung");
    if (e.Ereignis == 1)
        f << DiagText("AddOn Ereignis erzeugen(Fahrzeug)");
    else if (e.Ereignis == 2)
        f << DiagText("AddOn Ereignis erzeugen(Taster)");
    // The range check matches the shift by one: 1 is the first valid number and the table size the
    // last. Other values add no text.
    if (e.TasterInputs >= 1 && e.TasterInputs <= int(std::size(BerichtTasterTexte)))
        f << DiagText(BerichtTasterTexte[e.TasterInputs - 1]);
    if (e.Invertieren)
        f << DiagText("Eingang Invertieren");
    return f;
}

// Returns an empty string for an input without a function, so callers can append the result
// unchecked. Input 3 on slot 1 with start/finish and split time 1 gives "  E3:  Spur=1
// Start/Ziel+Zwischenzeit(1)".
QString EingangsZeile(const TDevice& device, int eingang)
{
    if (!device.Eingang[eingang].HatFunktion())
        return QString();
    return BerichtZeile(DiagText("  E") + DiagZahl(eingang) + DiagText(": ") + DiagText(" Spur=") +
                        DiagZahl(device.Eingang[eingang].Slot) + QLatin1Char(' ') +
                        EingangsFunktionen(device, eingang).join(QLatin1Char('+')));
}

// Writes one line per active rule of the output. The function is the outer loop although it is the
// last index, so the lines are grouped by function and then sorted by track. Without an active
// rule the result is empty.
QString AusgangsZeilen(const TDevice& device, int ausgang)
{
    QString t;
    for (int f = 0; f < AnzahlAusgangsFunktionen; ++f) {
        for (int spur = 0; spur <= MaxSlotID; ++spur) {
            const tSchaltRegel& r = device.Schaltregel[ausgang][spur][f];
            if (!r.Aktiv)
                continue;
            QString zeile = DiagText("  A") + DiagZahl(ausgang) + DiagText(": ");
            if (r.Invertierung)
                zeile += DiagText("Invertierung ");
            zeile += AusgangsFunktionKurz(f);
            // Only functions numbered 20 and up show the track or driver; for lower ones the line
            // leaves out the index under which the rule was found.
            if (f >= 20)
                zeile += DiagText(" Spur/Fahrer(") + DiagZahl(spur) + DiagText(")");
            // Values of 0 are left out to keep the line short. Ausg0 = 0, Ausg1 = 5 and AusgZeit =
            // 100 end the line with " Ausg1: 5 AusgZeit: 100".
            if (r.Ausg0 > 0)
                zeile += DiagText(" Ausg0: ") + DiagZahl(r.Ausg0);
            if (r.Ausg1 > 0)
                zeile += DiagText(" Ausg1: ") + DiagZahl(r.Ausg1);
            if (r.AusgZeit > 0)
                zeile += DiagText(" AusgZeit: ") + DiagZahl(r.AusgZeit);
            t += BerichtZeile(zeile);
        }
    }
    return t;
}

// A blank condition skips the lookup and gives an empty list, so the section then consists of its
// heading alone.
QStringList KategorieNamenVon(const QString& bedingung, int typ)
{
    QStringList namen;
    if (!bedingung.trimmed().isEmpty())
        KategorieIDsZuNamen(bedingung, typ, namen);
    // Comparing with a null QString also matches empty ones, so neither kind leaves a blank line
    // in the report.
    namen.removeAll(QString());
    return namen;
}

// Converts a level from 0 to 15 into whole percent, cutting off the fraction: 15 gives 100, 7
// gives 700 / 15 = 46. Multiplying first matters, since 7 / 15 in integers would already be 0.
int CUProzent(int wert)
{
    return wert * 100 / 15;
}

// The call delivers a build number as well, which this line does not use.
QString ProgrammVersionsZeile()
{
    int build = 0;
    QString text;
    HoleProgrammVersion(build, text);
    return QStringLiteral("Lapwerk-ZT Version ") + text;
}

// Queries the machine once and returns the results as a plain record. Without GlobalData the two
// paths stay unset. BahnHinweis is not filled here; a caller that wants that line sets it before
// creating the report.
tDiagnoseUmfeld AktuellesDiagnoseUmfeld()
{
    tDiagnoseUmfeld u;
    u.Jetzt = QDateTime::currentDateTime();
    u.VersionZeile = ProgrammVersionsZeile();
    HoleWindowsVersion(u.Betriebssystem);
    u.Ist64Bit = IstWindows64Bit();
    if (GlobalData) {
        u.ProgrammPfad = GlobalData->ProgrammPfad;
        u.DatenPfad = GlobalData->DatenPfad;
    }
    USB_ListeGeraete(u.UsbBoxen);
    return u;
}

// Both outputs are cleared first, so a failure never leaves the texts of a previously queried
// add-on in them. True means that the "Info" element was found; version or developer can still be
// empty, as their lookups are not checked.
bool AddOnInfo(const QString& addOn, QString& version, QString& entwickler)
{
    version.clear();
    entwickler.clear();
    const QString datei = FindeDateiOhneGrossKlein(TObjGlobSession::AddOnOrdner(addOn),
                                                   QStringLiteral("ConfigPackage.xml"));
    if (datei.isEmpty())
        return false;
    TXMLHelper xml;
    QString info;
    if (!xml.LoadFromFile(datei) || !xml.GetValue(QStringLiteral("Info"), info))
        return false;
    xml.GetSubValue(QStringLiteral("Version"), version);
    // GetSubValue names no element, so "Info" is looked up again to make it the starting point for
    // the second sub-value too.
    xml.GetValue(QStringLiteral("Info"), info);
    xml.GetSubValue(QStringLiteral("Entwickler"), entwickler);
    return true;
}

// Returns an empty string without GlobalData. Time, paths and USB boxes come in through `u` and
// are not queried here, so a caller can supply its own values for them.
QString ErzeugeDiagnoseBericht(const tDiagnoseUmfeld& u)
{
    if (!GlobalData)
        return QString();
    const tSession& s = GlobalData->Session;
    // Taken once and passed on, so the tank section and the track section show values from the
    // same moment.
    const tBerichtBahnWerte bahn = LeseBerichtBahnWerte();
    QString t;
    t += BerichtZeile(DatumZuText(u.Jetzt) + QLatin1Char(' ') + UhrzeitZuText(u.Jetzt));
    t += BerichtZeile(QString());
    t += BerichtZeile(u.VersionZeile);
    t += BerichtZeile(DiagText("Betriebssystem: ") + u.Betriebssystem);
    t += BerichtCheck(u.Ist64Bit, DiagText("64-Bit"));
    t += BerichtZeile(DiagText("Pgmverzeichnis: ") + u.ProgrammPfad);
    t += BerichtZeile(DiagText("Datenverzeichnis: ") + u.DatenPfad);
    BerichtAddOns(t, s);
    BerichtRennbildschirme(t, s);
    BerichtRennenUndModi(t, s);
    BerichtSpracheChaosKategorien(t, s);
    BerichtTankSimulation(t, s, bahn);
    // Has no heading of its own and continues the section that BerichtTankSimulation wrote last;
    // moving it would put it under a different heading.
    t += BerichtCheck(
        s.AllgemeineEinstellungen.cbFahrzeugOhneControlCenterCU,
        DiagText("Digitale Fahrzeuge werden ohne den Reiter CU-ControlCenter angezeigt"));
    BerichtBahnkonfiguration(t, bahn, u.BahnHinweis);
    BerichtGeraete(t);
    t += BerichtUeberschrift(DiagText("Gefundene Lapwerk USB-Hardware"));
    // An explicit line tells a search without results apart from a report that breaks off here.
    if (u.UsbBoxen.isEmpty())
        t += BerichtZeile(DiagText("*** Keine Lapwerk USB-Hardware gefunden ***"));
    for (const QString& box : u.UsbBoxen)
        t += BerichtZeile(box);
    return t;
}

// Encodes the whole text before the file function is called, and passes on that function's result
// and error text unchanged.
bool SchreibeDiagnoseBericht(const QString& datei, const QString& text, QString& fehler)
{
    return SchreibeExportDatei(datei, KodiereAnsi(text), &fehler);
}
