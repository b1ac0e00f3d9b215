// The overlay queue: screens laid over the race screen when a single race ends (winner,
// series standings, end of a single race with lane change). The race window queues them and
// its refresh timer shows the next one with its sound, one at a time: the next is shown only
// after the one on screen was closed (by its "autoclose" time or a click).
//
// Overlay files are looked up in the design's folder below the data folder's
// "RennBildschirm", else in "RennBildschirm/Lw Defaults".
//
// Threading: main thread only (the race window's timers and the race-end handling).
#pragma once

#include <QString>
#include <QtGlobal>

class TLwScreen;

// Kinds of overlays.
enum TOverlayArt : int {
    oaSiegerEinfachesRennen = 1, // "SIEGEREINFACHESRENNEN.XML", audio event 3
    oaStandSerieRennen = 2,      // "STANDSERIERENNEN.XML", no sound
    oaSpurwechsel = 3,           // "EINFACHESRENNENSPURWECHSEL.XML", audio event 3
};

struct tOverlayScreenEintrag
{
    QString Datei;
    quint8 AudioEvent = 0; // 0 = no sound
};

// A ring of four places 1..4: empty when the read place equals the write place, so at most
// three overlays wait; a fourth is refused.
class tOverlayScreenList
{
public:
    static constexpr int Plaetze = 4;

    bool Leer() const { return m_LesePlatz == m_SchreibPlatz; }
    bool Voll() const { return Naechster(m_SchreibPlatz) == m_LesePlatz; }
    int Anzahl() const;
    int LesePlatz() const { return m_LesePlatz; }
    int SchreibPlatz() const { return m_SchreibPlatz; }

    // Stores the entry at the write place and advances it; false (nothing stored) when full.
    bool Schreibe(const QString& datei, quint8 audioEvent);
    // The entry at the read place; nullptr when empty.
    const tOverlayScreenEintrag* Aktueller() const;
    // Clears the entry at the read place and advances the read place (nothing when empty).
    void Weiter();
    // Read and write place 1, entries and the last audio event cleared.
    void Leere();

    // Audio event number of the overlay shown last.
    quint8 LetzterAudioEvent = 0;

private:
    static int Naechster(int platz) { return platz >= Plaetze ? 1 : platz + 1; }

    tOverlayScreenEintrag m_Eintraege[Plaetze + 1]; // places 1..4; 0 unused
    int m_LesePlatz = 1;
    int m_SchreibPlatz = 1;
};

// The program-wide queue.
tOverlayScreenList& OverlayScreenList();

// File name of an overlay kind (empty for other kinds).
QString OverlayDateiName(int art);

// The file in data folder + "RennBildschirm/" + design folder when it exists there (names
// compared without regard to case), else the name in "RennBildschirm/Lw Defaults" (found
// without regard to case when it exists there; the plain path when it does not).
QString FindeOverlayDatei(const QString& designOrdner, const QString& dateiName);

// Queues the overlay of the kind for the design. Kind 3 without its file shows the
// information box "Einfaches Rennen mit Spurwechsel ist beendet" and queues nothing. A kind
// whose file exists neither in the design nor in "Lw Defaults", an unknown kind and a full
// queue queue nothing and write a line to the system log. True when queued.
bool AddOverlayScreen(TLwScreen* screen, int art, const QString& designOrdner);

// Shows the next queued overlay over the screen: nothing (false) when the queue is empty or
// the screen already shows an overlay. An entry whose file has gone meanwhile is dropped with
// a log line and the next one is taken. The screen leaves designer mode; the overlay's audio
// event goes into the audio queue with slot 0. True when an overlay was shown.
bool ShowNextOverlayScreen(TLwScreen& screen);

// Empties the queue.
void ResetOverlayScreens();
