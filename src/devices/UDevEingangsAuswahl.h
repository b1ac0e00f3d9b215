// The device editor's input page without its widgets: the state of its controls, how they
// become an input record and back, the lines the input tree shows under an input, and the
// texts of its lists.
//
// Plain data; any thread.
#pragma once

#include "devices/UDevTypen.h"

#include <QStringList>

// Track kinds (`CourseTyp`).
constexpr int KursAnalog = 0;
constexpr int KursDigital = 1;
constexpr int KursProX = 2;

// The controls of the input page. Station and list numbers are the values the user picked
// (list positions for the option, event and key-function lists).
struct tEingangsAuswahl
{
    bool Invertieren = false;
    int Spur = 1; // lane 1..CountOfSlots (analogue tracks)
    bool StartZiel = false;
    bool TankenEinfahrt = false;
    bool NurEinFzDarfTanken = false;
    int OptionEinfahrt = 0; // position in EingangsOptionenEinfahrt
    bool TankenAusfahrt = false;
    int OptionAusfahrt = 0; // position in EingangsOptionenAusfahrt
    bool TankenAufEinerLS = false;
    bool TopSpeedStart = false;
    int TopSpeedStartStation = 1; // 1..4
    bool TopSpeedStopp = false;
    int TopSpeedStoppStation = 1;
    int Laenge = 0; // mm
    bool Zwischenzeit = false;
    int ZwischenzeitStation = 1; // 1..8
    bool Fruehstart = false;
    bool Ereignis = false;
    int EreignisArt = 0; // 0 "Fahrzeug", 1 "Taster"
    bool Taster = false;
    int TasterFunktion = 0; // position in TasterFunktionsListe
    int Kodierung = 1;      // car code 1..8 (digital and PRO-X, key functions 9, 10, 14)
};

// True for the key functions that name a car code on a digital or PRO-X track.
bool TasterMitKodierung(int tasterFunktion);

// The record the controls describe on a track of that kind (see the device editor's rules:
// the lane is kept only when the input has a role, stations only when ticked).
tEingang EingangAusAuswahl(const tEingangsAuswahl& auswahl, int courseTyp);
// The controls for a stored record (stations not used show 1).
tEingangsAuswahl AuswahlAusEingang(const tEingang& eingang, int courseTyp);

// The lines under an input's node in the input tree, in the editor's order.
QStringList EingangsZeilen(const tEingang& eingang, int courseTyp);
// "E <n> (<terminal name>)".
QString EingangsKnotenText(int nummer, const QString& anschluss);

// The list texts.
QStringList TasterFunktionsListe(int courseTyp);
QStringList EingangsOptionenEinfahrt();
QStringList EingangsOptionenAusfahrt();
QStringList EreignisArten();
