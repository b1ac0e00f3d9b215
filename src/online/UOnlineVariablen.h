// The online manager: turns the placeholders of the chosen online design into online
// variables, evaluates them against a copy of the race records and writes every new or changed
// value as one line of a command list ("%DELETE%", "%INSERT% ...", "%UPDATE% ..."), which the
// send thread (UOnlineThread.h) posts to the online race server every 1 to 5 seconds.
//
// Texts between single quotes in the lines are escaped (backslash doubled, "'" as "\'"), line
// breaks inside values become blanks so no value splits a line, and plain texts from the race
// records and add-on variables are HTML-escaped because the public page shows them as they come.
//
// Threading: the window thread loads the design, creates the variables and evaluates once at
// activation, before any send thread exists; while the thread runs, the variables and the
// command list belong to it. OnlineAktiv and SendeIntervallMs may be read by any thread.
// StarteOnline and BeendeOnline belong to the window thread.
#pragma once

#include "online/UOnlineHelper.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct TOnlineThreadZustand;

// Kinds of online variables.
enum TOnlineArt : quint8 {
    oaWert = 0,       // a number or a text of the race records
    oaStatusBild = 1, // a state text shown as a picture of the design
    oaBildDatei = 2,  // a driver or car picture, uploaded
    oaTankBar = 3,
    oaText = 4,
    oaAddOnBar = 5,
    oaAddOnText = 6,
    oaHistorie = 7,
};

// Where a variable's value comes from.
enum class TOnlineQuelle : quint8 {
    Keine,
    Position,
    FahrerID,
    Rundenzeit,
    Runde,
    SchnellsteRunde,
    SchnellsteRundeRd,
    TankProzent,
    RestRunden,
    AbstandVordermann,
    Abstand,
    Zwischenzeit, // Index 1..3
    Sektorzeit,   // Index 1..3
    SollRennRunden,
    Fahrer,
    FahrerKurz,
    Fahrzeug,
    RennModus,
    RennZeit,
    FahrerBild,
    FahrzeugBild,
    PitText,
    StrafText,
    RennStatus,
    Sound,
    AddOn,
    Historie,
};

struct TOnlineVariable
{
    QString Name;
    int Slot = 0; // 0: not bound to a slot
    int HistPlatz = 0;
    int KatalogNr = 0;
    quint8 Art = oaWert;
    TOnlineQuelle Quelle = TOnlineQuelle::Keine;
    int Index = 0; // station of Zwischenzeit and Sektorzeit
    bool IstZahl = false;
    qint64 LetzteZahl = 0;
    QString LetzterText;
    qint32 LetzteFarbe = 0;
    bool Neu = true;
};

struct TPictureVariable
{
    QString Variable;
    QString Wert;
    QString Bild;
};

struct TAddOnVariable
{
    QString Typ; // "Bar" or "String"
    QString Name;
};

class TOnlineManager
{
public:
    TOnlineManager();
    ~TOnlineManager();
    TOnlineManager(const TOnlineManager&) = delete;
    TOnlineManager& operator=(const TOnlineManager&) = delete;

    std::atomic<bool> OnlineAktiv{false};
    std::atomic<int> SendeIntervallMs{2000};
    QString BaseLink;
    QString PictureWidth = QStringLiteral("80");
    std::vector<TPictureVariable> PictureDefs;
    std::vector<TAddOnVariable> AddOnDefs;
    QStringList Befehlsliste;
    QStringList FehlerZeilen;
    TOnlineHelper Helper;
    // The time-of-day text of picture links (tests fix it).
    std::function<QString()> Tageszeit;

    const std::vector<TOnlineVariable>& Variablen() const { return m_Variablen; }

    // Reads the design's "onlinedef.xml". False when the file is missing; false after the
    // error box "Online load onlinedef.xml: \r" + the error when it cannot be read.
    bool LadeOnlineDef(const QString& datei);
    void LoescheVariablen() { m_Variablen.clear(); }
    void LoeschePictureDefs() { PictureDefs.clear(); }
    void LoescheAddOnDefs() { AddOnDefs.clear(); }
    // Creates the variables of the placeholder names for slots 1..slotAnzahl and starts the command
    // list with "%DELETE%". An unknown name gets an error box and is left out.
    void ErzeugeVariablen(const QStringList& namen, int slotAnzahl);
    // One evaluation against a fresh copy of the race records.
    void Aktualisiere();
    void Aktualisiere(const TOnlineQuellen& q);
    // Sends the command list; on failure the helper's reply lines join the error lines.
    // zeitLimitMs: the request's limit (the helper's own when not positive).
    bool SendeListe(int zeitLimitMs = -1);
    // The catalogue number of a race-screen variable name ("slot" and "id": 16); an unknown
    // name gets an error box and the number of the catalogue's first entry.
    int VariablenNr(const QString& name) const;

    // The race window's start and stop of the send thread. A stop while the start notice
    // waits for the server (the window closes in the notice's event loop) ends the notice at
    // once, sends the stop notice, and no thread starts. A stop of a running thread sends the
    // values changed since its last cycle once, then the stop notice.
    void StarteOnline();
    void BeendeOnline();
    // True while a send thread exists (started and not yet stopped).
    bool ThreadLaeuft() const { return m_Thread != nullptr; }
    // True when the last start was ended by a stop during its start notice.
    bool StartAbgebrochen() const { return m_StartAbbruch.load(); }
    // True when a started thread has already left its loop (after its failures).
    bool ThreadHatGeendet() const;
    // Milliseconds BeendeOnline waits for the thread, and for the server to take the last
    // values.
    static constexpr int BeendeWarteMs = 5000;
    static constexpr int LetzteWerteZeitLimitMs = 3000;

private:
    void Zeile(const TOnlineVariable& v, const QString& platz, const QString& wert);
    QString BildZuWert(const QString& name, const QString& status) const;

    std::vector<TOnlineVariable> m_Variablen;
    std::shared_ptr<TOnlineThreadZustand> m_Thread;
    bool m_Startet = false; // StarteOnline waits for the start notice
    std::atomic<bool> m_StartAbbruch{false};
};

// Escapes a text for the single quotes of a command line.
QString OnlineEscape(const QString& text);

// The program-wide manager and state texts; created at start, freed at the end (main thread).
extern TOnlineManager* OnlineManager;
void ErzeugeOnlineManager();
void FreigebeOnlineManager();
