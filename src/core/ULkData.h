#pragma once
// The shared records of the program: the settings of the current session and the general
// data (TGlobalData), the driver and car of each slot (tFahrerData, tFahrzeugData) and the
// further records the subsystems hand each other; the race state records are in
// ULkTimerData.h, the vocabulary tables in ULkTabellen.h (both included here).
//
// Program-wide variables, created and freed together by ErzeugeLkData() / FreigebeLkData()
// (called from LwGlobals in a known order; tests call them to start from fresh records):
//   GlobalData        TGlobalData                 settings, active track, series, folders
//   FahrerData[0..8]  tFahrerData                 driver of each slot (0 is used by editors)
//   FahrzeugData[0..8] tFahrzeugData              car of each slot
//   ExtendedData[0..8] tExtendedData              values of the race control frame
//   SingleAusgabe     tSingleAusgabe              race output values
//   TimerData, RealTimeCriticalSection            (ULkTimerData.h)
//
// Threads: GlobalData, FahrerData and FahrzeugData are written on the main thread; while a race
// runs the kernel reads them on the reader threads, so a write during a race holds
// RealTimeCriticalSection. Readers on other threads copy what they need under that lock
// (KopiereRennDaten) instead of reading fields without it.
//
// Object fields (series, audio assignments, device list, favourites) are pointers to objects
// that their creators own and free (the main window's start-up, the track loading); the
// records never free them. Colours are Windows colour numbers (TColor, see ULkFarbe.h).

#include "core/ULkArray.h"
#include "core/ULkFarbe.h"
#include "core/ULkTabellen.h"
#include "core/ULkTimerData.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TAudioEventItems;
class TDevList;
class TFahrzeugFavoFahrer;
class TPunkteList;
class TRennList;
class TSerie;
class TTeamMembers;

// Where a group of race options is kept (selector bytes of the general data): a group is
// written and read only by the document whose source equals its selector.
inline constexpr quint8 OptionenQuelleAllgDaten = 0;
inline constexpr quint8 OptionenQuelleRennbahn = 1; // the active track's XMLOptionen
inline constexpr quint8 OptionenQuelleSession = 2;

// One penalty setting ("FruehStarter", "TastenBestrafung", direct and catalogue penalties).
struct tBestrafung
{
    quint8 bRundenStrafe = 1;
    quint8 bZeitStrafe = 0;
    quint8 bBxgStrafe = 0;
    quint8 bBxgDisq = 0;
    quint8 bAuftankenNachBxStrafe = 0;
    qint32 RundenStrafe = 3;      // laps not counted
    qint32 ZeitStrafe = 0;        // seconds switched off
    qint32 BxgMussNachRunden = 0; // the pit lane must be entered within this many laps
    qint32 BxgRundenStrafe = 0;   // laps not counted when the pit-lane penalty is ignored
    qint32 BxgStrafzeit = 0;      // standing time in the pit lane, tenths of a second
    qint32 BxgRundenAbzugNachRennende = 0;

    bool operator==(const tBestrafung&) const = default;
};

// Fuel consumption of the refuelling simulation. Lap values (eRzSchnell, eRzLangsam, ePktX1)
// are seconds in documents and milliseconds once loaded into a car record.
struct tTankSimuVerbrauch
{
    bool TankenNurBeiReserve = false;
    bool TankInhaltLaufend = false;
    bool TankverbrauchFahrzeugAktiv = false;
    bool Tank100Proz = false;
    bool TankLeerRz = false;
    qint32 edTankZeitMax = 0;
    qint32 edTankZeitMax2 = 0;
    qint32 edTankWartezeitVorTanken = 0;
    double eVerbrauchSchnell = 0.0;
    double eVerbrauchLangsam = 0.0;
    double eRzSchnell = 0.0;
    double eRzLangsam = 0.0;
    double ePktX1 = 0.0;
    double ePktY1 = 0.0;
    QString edNameVorlage;
    // The car's consumption correction during a race, -3..+3 (race control dialog); not part
    // of any stored document.
    qint32 VerbrauchKorrektur = 0;

    bool operator==(const tTankSimuVerbrauch&) const = default;
};

// Control Unit speed and brake values per tank step 0..15.
struct tCUValuesTabelle
{
    LkArray<qint32, 0, 15> CUGeschwTankTabelle;
    LkArray<qint32, 0, 15> CUBremsTankTabelle;
    QString CUBremsTankTabelleVorlage;
    QString CUGeschwTankTabelleVorlage;

    bool operator==(const tCUValuesTabelle&) const = default;
};

// Control Unit values of a session or a car.
struct tControlCenterCU
{
    tTankSimuVerbrauch TankSimuVerbrauch;
    bool CUWerteSetztLapwerk = false; // the program sets the values in the Control Unit
    qint32 CUTankInhalt = 0;
    qint32 CUGeschwindigkeit = 0;
    qint32 CUBremse = 0;
    tCUValuesTabelle CUValuesTabelle;

    bool operator==(const tControlCenterCU&) const = default;
};

// Control Unit options of the active track (bytes of the Control Unit device's options).
struct tCu30352
{
    quint8 CCU_BoxengassePit = 0;
    quint8 CCU_BoxengasseSensoren = 0;
    quint8 CCU_Startampel = 0;
    quint8 CCU_Postower = 0;
    quint8 CCU_PostowerRundenzahlRueck = 0;
    quint8 CCU_TankInhalt = 0;
    quint8 CCU_LapwerkTankenPit = 0;
    quint8 CCU_ProfileAktiviert = 0;
    quint8 CCU_LapwerkTankenSensoren = 0;
    quint8 CCU_GeschwBremswertNichtSetzen = 0;
    quint8 CCU_GeschwBremswertSofortSetzen = 0;
    qint32 CUVersion = 0; // version number reported by the Control Unit
};

// Colours and font of one slot in lists and selections ("SlotColor" n).
struct tSlotFarbe
{
    bool IsColorSet = false;
    QFont Font;
    TColor FontColor = clBlack;
    TColor SlotBackgroundColor = clWhite;
};

// Drivers and cars chosen for the session, per selection row 1..8.
struct tsessionAuswahlFahrer
{
    LkArray<QString, 1, 8> Fahrer;
    LkArray<QString, 1, 8> Fahrzeug;
    LkArray<qint32, 1, 8> Slot; // lane or car code of the row
    LkArray<qint32, 1, 8> AnzahlGhost;
};

// Race screens chosen per monitor 0..8 (0 the race window, 1..8 the extra monitors); names
// are folders relative to "RennBildschirm".
struct tsessionScreenAuswahl
{
    LkArray<QString, 0, 8> ScreenName;
    LkArray<bool, 0, 8> FahrerFix;
};

// General settings ("Allg.Daten").
struct tAllgemeineEinstellungen
{
    QString sSprachSprecher;
    qint32 iSprachIndex = 0;
    qint32 SprachVolume = 0;
    bool cbEventModus = false; // set by the general-settings dialog, not stored
    bool cbTNTImEinsatz = false;
    bool cbZusMonitore = false;
    bool cbFahrzeugOhneControlCenterCU = false;
    qint32 seAnzahlMonitore = 0;
    // Selector bytes: OptionenQuelleAllgDaten, ...Rennbahn or ...Session. Any other value
    // keeps the group out of every document.
    quint8 cbOptionen = OptionenQuelleAllgDaten;
    quint8 cbFruehstarter = OptionenQuelleAllgDaten;
    quint8 cbAudioManager = OptionenQuelleSession;
    quint8 cbSlotFarben = OptionenQuelleAllgDaten;
    quint8 cbTastenBestrafung = OptionenQuelleAllgDaten;
    quint8 cbTankSimulation = OptionenQuelleAllgDaten;
    quint8 cbKategorie = OptionenQuelleAllgDaten;
    quint8 cbAddOn = OptionenQuelleAllgDaten;
    QString sPunkteStrafe;
    qint32 AuswahlBildWidth = 30;
    qint32 AuswahlBildHeight = 25;
    qint32 AuswahlFahrerLen = 210;
    qint32 AuswahlFahrzeugLen = 210;
    qint32 AuswahlAnzahlEintraege = 0;
    QFont AuswahlSlotFont; // size 8, bold (set by ErzeugeLkData)
};

// Race options of the session.
struct tOptionenRennen
{
    tBestrafung FruehStarter;
    tBestrafung TastenBestrafung;
    bool cbBestDialog = false;
    bool cbChaosRundenzeitAngehalten = false;
    bool cbChaosRennzeitOhneNachlaufzeit = false;
    bool cbChaosRennzeitLaeuftWeiter = false;
    bool rbStrafeChaosSlotStrafkatalog = false;
    bool rbStrafeChaosSlotDirekt = false;
    bool cbTankSimulationEin = false;
    QString KategorieFahrer;   // folder condition of the chosen driver categories
    QString KategorieFahrzeug; // folder condition of the chosen car categories
    bool cbColorDigRennbahn = false;
    bool cbFruehStartKeinAbbruch = false; // forced false when a Control Unit track is loaded
    tTankSimuVerbrauch TankSimuVerbrauch;
    QStringList AktiveAddOns; // "group.package"; compared without letter case
    tCUValuesTabelle CUValuesTabelle;
};

// Online settings of the session.
struct tOnline
{
    QString onlineLogo;
    qint32 onlineAktivierungMs = 0; // send interval in ms (online link)
    qint32 onlineAktivierungsIndex = 0;
    qint32 onlineZeitraumTage = 0; // period in days (online link)
    qint32 onlineZeitraumIndex = 0;
    QString onlineEventName;
    QString onlineDesign;
};

// The current race session.
struct tSession
{
    QString RennbahnName;
    qint32 RennRunden = 0;
    qint32 RennZeit = 0;
    quint8 RennEnde = 0;
    bool cbSpurwechselEinfachesRennen = false;
    bool cbQualiTankInhalt = false;
    bool cbRennzeitStart = false;
    LkArray<tSlotFarbe, 1, 8> SlotFarben;
    quint8 TrModus = 0;
    qint32 TrZeitRunden = 0;
    bool TrSlotwechsel = false;
    qint32 TrPausenzeit = 0;
    qint32 TrZeitMs = 0;
    quint8 QualiModus = 0;
    qint32 QualiZeit = 0;
    qint32 QualiRunden = 0;
    bool QualiAufEinerSpur = false;
    bool QualiAufAllenSpuren = false;
    qint32 QualiSpur = 0;
    qint32 QualiZeitMs = 0;
    bool QualiZeitSek = false;
    tsessionAuswahlFahrer AuswahlFahrer;
    tsessionScreenAuswahl sessionScreenAuswahlR;
    tsessionScreenAuswahl sessionScreenAuswahlQ;
    tsessionScreenAuswahl sessionScreenAuswahlT;
    bool cbFunkLeisteAktiv = false;
    bool cbScreenAnpassen = false;
    bool cbOhneRand = false;
    LkArray<bool, 1, 8> cbShowMonStartampel;
    LkArray<bool, 1, 8> cbShowMonScreenAnpassen;
    LkArray<bool, 1, 8> cbShowMonOhneRand;
    tAllgemeineEinstellungen AllgemeineEinstellungen;
    tOptionenRennen OptionenRennen;
    tOnline Online;
    TAudioEventItems* AudioGlobal = nullptr; // the "Global" audio assignments (not owned)
    tControlCenterCU ControlCenterCU;
    QString FavoNameRennen;
    QString sCUVersion;
    QString sCUVersionDate;

    // TrZeitMs := TrZeitRunden minutes; QualiZeitMs := QualiZeit minutes, or seconds with
    // QualiZeitSek. Clamped to the int32 range.
    void BerechneZeitenMs();
};

// Training time in ms from minutes; qualifying time in ms from minutes or seconds.
qint32 TrainingZeitMs(qint32 minuten);
qint32 QualiZeitMs(qint32 zeit, bool inSekunden);

// The active track.
struct tRennbahn
{
    QString RennbahnName;
    QString FullName;
    QString Bild;     // picture file name
    QString BildPfad; // full picture path
    QString sDirID;
    TDevList* DevList = nullptr; // owned by the track loading, replaced by each loading
};

// Series: general page.
struct tAllgemeinDaten
{
    LkArray<qint32, 1, 8> AktiveSlots; // "Slot" n
    qint32 AnzahlAktiveSlots = 0;
    QString RennbahnName;
    quint8 RennbahnTyp = 0;
};

struct tZeitAuswertung
{
    QString edRennRunden;
    QString edRennZeit;
    bool rbZeitSek = false;
    bool rbZeitMin = false;
    bool cbWennAlleImZielSind = false;
    bool cbWennSiegerImZielAndereRundeZuEnde = false;
};

struct tTeilStreckeAuswertung
{
    QString edRennZeit;
    bool rbZeitSek = false;
    bool rbZeitMin = false;
    bool cbRennStartStartZiel = false;
    bool cbLetzteRundeImLetztenLaufZuEndeFahren = false;
};

// Series: race settings.
struct tRennDaten
{
    bool rbRennenZeit = false;
    bool rbRennenTeilStrecke = false;
    tZeitAuswertung ZeitAuswertung;
    tTeilStreckeAuswertung TeilStreckeAuswertung;
    bool AutomatikModus = false;
    qint32 AutomatikModusPausenzeit = 0;
    bool NachJedemEinzelrennenPunkte = false;
    bool TankEinzelRennenSet100 = false;
};

// Series: points.
struct tPunkteDaten
{
    QString PunkteVorlage; // name of the points template last loaded
};

struct tSerieSiegerurkunde
{
    quint8 Aktiv = 0;
    QString Renntag;
    qint32 Durchgang = 0;
};

// The series in progress.
struct tSerieDaten
{
    quint8 SerieAktiv = 0;
    quint8 TeamRennen = 0;
    quint8 SerieImEditor = 0;  // the series edit dialog is open
    quint8 EasyModusAktiv = 0; // single mode for the heat being started
    QString SerieName;         // also names the backup file
    QString SerieOrdner;       // list folder (Attr1 of the series' object row)
    tAllgemeinDaten AllgemeinDaten;
    tRennDaten RennDaten;
    tPunkteDaten PunkteDaten;
    TPunkteList* PunkteList = nullptr;     // not owned
    LkArray<QString, 1, 250> Fahrer;       // "F" n
    TTeamMembers* TeamMembers = nullptr;   // not owned
    qint32 AnzahlFahrer = 0;               // "Fahrer"
    TSerie* AktuelleSerie = nullptr;       // not owned
    TRennList* AktuelleRennList = nullptr; // the heat being raced, not owned
    qint32 LetztesRennen = 0;              // race number given to new team records
    qint32 LaufendeRennNummer = 0;
    qint32 NaechstesRennen = 0; // written by the race-list view
    LkArray<QString, 1, 8> SRNaechsterFahrer; // drivers of the next open race, per plug position
    qint32 SRGruppenNummer = 0;               // group of the race being prepared, 0 = none
    qint32 SREinzelRennenGruppe = 0;          // number of that race within its group or heat
    quint8 TankEinzelRennenSetzen = 0;        // single mode: the race window fills the tank
    tSerieSiegerurkunde SerieSiegerurkunde;
};

// Run-time values of the running program.
struct tRunTime
{
    QImage StartampelBild; // start-light picture shown on the extra monitors (main thread)
    qint32 StartampelBildBreite = 0;
    qint32 StartampelBildHoehe = 0;
    bool CUBahn = false;                // the active track has a Control Unit
    bool TNTAufBahn = false;            // the active track has a refuelling power supply
    quint8 ZeitQuelle = 1;              // timing source of the active track: 1 boxes, 4, 7 or 12
    QString FrameChangeName;            // the frame event being delivered
    tBestrafung ChaosBestrafung;        // direct penalties ("ChaosBestrafung")
    tBestrafung StrafkatalogBestrafung; // catalogue penalty ("StrafkatalogBestrafung")
};

struct tScriptEngine
{
    QString ScriptSprache = QStringLiteral("PascalScript");
};

// The one program-wide record of the session and its settings.
struct TGlobalData
{
    tCu30352 Cu30352;
    bool RennbahnGeaendert = false;
    bool RennbahnListeGeaendert = false;
    bool FahrerListeGeaendert = false;
    bool FahrzeugListeGeaendert = false;
    bool FahrerZeilenGeaendert = false;
    bool KategorieAnzahlGeaendert = false;
    bool AddOnListeGeaendert = false;
    bool RBSListeGeaendert = false;
    qint32 TNTStartampelWert = 0; // start-light value for the refuelling supplies
    tSession Session;
    tRennbahn Rennbahn;
    tSerieDaten SerieDaten;
    tRunTime RunTime;
    TFahrzeugFavoFahrer* FahrzeugFavoFahrer = nullptr; // not owned
    TSerie* Serie2 = nullptr;                          // not owned
    TSerie* Serie3 = nullptr;                          // not owned
    quint8 RennenMitSpurwechsel = 0;    // the simple race runs as heats with lane change
    bool cbEasyModus = false;           // series easy mode, copied by the series explorer's start
    quint8 EasyModusWeiter = 0;         // next-heat flag of the easy mode
    quint8 PowerOnSlots = 0;            // set by scripts: output function 26 stays off
    quint8 CUSimuLeertasteAus = 0;      // set by scripts: the space bar leaves the CU keys alone
    LkArray<qint32, 1, 8> TNTFestwert;  // per lane, millivolts; 0 = use the car's curve
    LkArray<qint32, 1, 8> TNTOffset;    // per lane, millivolts
    LkArray<qint32, 1, 8> TNTAddOffset; // per lane, millivolts
    tScriptEngine ScriptEngine;
    QString ProgrammPfad; // ends with "/"
    QString TreiberPfad;  // program folder + "Treiber"
    QString DatenPfad;    // ends with "/"
    bool TastenSimulationAktiv = false;
    bool VorStartLaeuft = false;
    bool ErsteAnzeige = false;
    bool SkinsAktiv = false;
};

// One point of a car's refuelling power-supply curve.
struct tTNTKurvenPunkt
{
    qint32 Prozent = 0;
    qint32 Wert = 0; // volts x 10

    bool operator==(const tTNTKurvenPunkt&) const = default;
};

// The driver of a slot.
struct tFahrerData
{
    qint32 FahrerID = 0; // lane or car code of the selection row
    QString FahrerName;
    QString FullName;
    QString FahrerNameKurz;     // Shortname
    QString FahrerNameSprechen; // NameSprachausgabe
    QString Team;
    QString Bild;                           // picture path
    QString Flagge;                         // flag picture path
    bool NichtDabei = false;                // the slot takes no part
    bool InBenutzung = false;               // the entry holds a driver or a placeholder
    TAudioEventItems* AudioItems = nullptr; // the driver's "Fa" assignments (not owned)
    qint32 maxGeschwStufe = 0;
};

// The car of a slot.
struct tFahrzeugData
{
    QString FahrzeugName;
    QString FahrzeugNameAlt; // the previous car
    QString FullName;
    QString Bild;
    qint32 Massstab = 0;
    quint8 SerienUrkunde = 0; // 1: a series winner certificate is being printed for the slot
    LkArray<tTNTKurvenPunkt, 0, 10> TNTKurve;
    bool KeineTNTKurve = false; // the car has no programmed refuelling curve
    qint32 SpgOhneTankSimu = 50;
    bool InBenutzung = false;
    qint32 AnzahlGhost = 0;
    TAudioEventItems* AudioItems = nullptr; // the car's "Fz" assignments (not owned)
    tControlCenterCU ControlCenterCU;
    tTankSimuVerbrauch TankSimuVerbrauch; // the consumption in use; lap values in ms
    // Speed and brake value the Control Unit last acknowledged for the slot's car; -1 none.
    qint32 CUGeschwGesendet = -1;
    qint32 CUBremsGesendet = -1;
};

// Values of the race control frame per slot.
struct tExtendedData
{
    QString Text1;
    QString Text2;
    qint32 Wert1 = 0;
    qint32 Wert2 = 0;
};

// Race output values, prepared by the output helper on the main thread.
struct tSingleAusgabe
{
    LkArray<qint32, 1, 8> AbstandZeitFuehrenden;
    LkArray<qint32, 1, 8> AbstandRundeFuehrenden;
    LkArray<qint32, 1, 8> AbstandZeitVordermann;
    LkArray<qint32, 1, 8> AbstandRundeVordermann;
    LkArray<qint32, 1, 8> RestRunden = LkArray<qint32, 1, 8>::Gefuellt(-1);
    LkArray<QString, 1, 8> StrafText;
    LkArray<QString, 1, 8> ExtraText;
    QString SchnellsteRundeFahrer; // holder of the session's fastest lap
    QString StatusText;
    QString RennModusText;
    QString RennArtText;
    qint32 Rennzeit = 0;
    qint32 RennzeitInvers = 0;
    qint32 ZielRundenAnzeige = 0;
    qint32 ZeitLimitSek = 0;
    LkArray<qint32, 1, 8> StrafPunkte;
    // Series: the driver who drives next on each slot, the group of the running race and the
    // number of that race within its group (after-race dialog; read by scripts).
    LkArray<QString, 1, 8> NaechsterFahrer;
    qint32 GruppenNummer = 0;
    qint32 EinzelRennenGruppe = 0;
};

// The same values for a series race.
struct tSerieSingleAusgabe : tSingleAusgabe
{
};

struct tArbeitsbereich
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

// The race screen chosen for one window.
struct tRennBildschirm
{
    QString Name; // design folder relative to "RennBildschirm"
    QString StartampelDatei;
    bool FunktionsleisteAktiv = false;
    bool Anpassen = false;
    bool FahrerFix = false;
    bool OhneRand = false;
    tArbeitsbereich Arbeitsbereich;
    qint32 Breite = 0;
    qint32 Hoehe = 0;
};

extern TGlobalData* GlobalData;
extern LkGlobalArray<tFahrerData, 0, 8> FahrerData;
extern LkGlobalArray<tFahrzeugData, 0, 8> FahrzeugData;
extern LkGlobalArray<tExtendedData, 0, 8> ExtendedData;
extern tSingleAusgabe* SingleAusgabe;

// Creates fresh records of the unit (GlobalData, FahrerData, FahrzeugData, ExtendedData,
// SingleAusgabe, TimerData, RealTimeCriticalSection), freeing existing ones first. Main thread,
// while no other thread uses the records.
void ErzeugeLkData();
// Frees them in reverse order and sets the globals to null. The objects the records point to
// are not freed (their creators own them).
void FreigebeLkData();

// A copy of the race records for a reader on any thread, taken under RealTimeCriticalSection.
struct tRennDatenKopie
{
    tTimerWerte Timer;
    LkArray<tFahrerData, 0, 8> Fahrer;
    LkArray<tFahrzeugData, 0, 8> Fahrzeug;
};

// Copies TimerData (without the queues), FahrerData and FahrzeugData under
// RealTimeCriticalSection; `ziel` may be reused between calls.
void KopiereRennDaten(tRennDatenKopie& ziel);
