// Start-light sequence files ("Startampel.xml", "Startampel.xml.ccu"): reading them and the
// commands they hold.
//
// Layout: the root element (its name is not checked) holds phase elements ("training",
// "quali", "rennen", "init"); a phase holds event elements ("start", "schnellstart", "weiter",
// "pause", ... and "one", which runs once whenever the sequencer enters the phase); an event
// holds the commands, run in document order. Names are compared exactly; every attribute value
// is text. Elements that are no known command are skipped.
//
// Threading: main thread (the sequencer); a TStartampelDatei is used by one thread at a time.
#pragma once

#include "core/UXMLHelper.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

enum class TAmpelBefehl : quint8 {
    Ampel,                      // "ampel"
    ShowAmpel,                  // "showampel"
    Sound,                      // "sound"
    Audio,                      // "audio"
    Wait,                       // "wait"
    FramePos,                   // "framepos"
    AmpelPos,                   // "ampelpos"
    RennStatus,                 // "rennstatus"
    Fruehstarter,               // "fruehstarter"
    LoadPic,                    // "loadpic"
    Monitor,                    // "monitor"
    BBStartknopfSimulation,     // "bbstartknopfsimulation"
    TNT,                        // "tnt"
    Bestrafungsdialog,          // "bestrafungsdialog"
    RennenErneutStarten,        // "rennenerneutstarten"
    SetzeTankmenge,             // "setzetankmenge"
    SetzeGeschwBremswert,       // "setzegeschwbremswert"
    ResetTankstopps,            // "resettankstopps"
    ScriptEvent,                // "scriptevent"
    CUStarttaste,               // "custarttaste"
    CUEsctaste,                 // "cuesctaste"
    Version,                    // "version"
    SoundFruehstartOhneAbbruch, // "soundfruehstartohneabbruch"
};

// The command of that element name; nothing for any other name.
std::optional<TAmpelBefehl> AmpelBefehlAusName(QStringView name);
QString AmpelBefehlName(TAmpelBefehl befehl);

// Commands that act while the list of an event is built ("version", "loadpic", "monitor",
// "soundfruehstartohneabbruch") and are not kept in it.
bool IstBaubefehl(TAmpelBefehl befehl);

// One command of a sequence: its kind and its attributes as written.
struct TAmpelItem
{
    TAmpelBefehl Art = TAmpelBefehl::Ampel;
    QList<QPair<QString, QString>> Attribute; // document order

    // The attribute's text; `vorgabe` when the attribute is missing.
    QString Wert(QStringView name, const QString& vorgabe = {}) const;
    bool Hat(QStringView name) const;
};
using TAmpelItems = std::vector<TAmpelItem>;

// A whole number in decimal as the files write them (blanks around it are allowed); false for
// anything else, also for an empty text.
bool AmpelZahl(const QString& text, int& wert);
// A colour as the files write it: hexadecimal in the blue-green-red order of Windows colour
// numbers ("0000FF" is red); "$", "#" or "0x" in front are allowed.
bool AmpelFarbe(const QString& text, int& bgr);

// Checks what the sequencer will convert when it runs the command: the numbers of "ampel"
// ("takt", missing = 0; "nr" 1..5 or "all"), "wait", "framepos" (x and y may be "auto"),
// "ampelpos" ("nr" 1..5) and "fruehstarter" ("fc" hexadecimal). Places lie within -8192..8192
// and sizes within 0..8192 pixels, the false starter's font height within 0..1000. Empty when
// the command can run; otherwise a German text naming the command and the attribute.
QString PruefeAmpelItem(const TAmpelItem& item);

// A sequence file loaded for the sequencer.
class TStartampelDatei
{
public:
    // Loads the file. False with a German text in Fehlertext() when it cannot be read or is
    // not well-formed XML; nothing is thrown.
    bool Lade(const QString& datei);
    QString Fehlertext() const { return m_Fehlertext; }

    struct TAuswahl
    {
        TAmpelItems Items;          // the commands in document order (build commands included)
        bool EventGefunden = false; // an element of the event itself was found
    };
    // The commands of every phase element named `phase`: of its children named `event` and,
    // with `mitOne`, also of those named "one", each element once, in document order.
    TAuswahl Sammle(QStringView phase, QStringView event, bool mitOne) const;

    // The names of the phase elements and of their event elements, in document order
    // ("phase/event"); for checks of shipped files.
    QStringList PhasenUndEvents() const;

private:
    TXMLHelper m_Xml;
    bool m_Geladen = false;
    QString m_Fehlertext;
};
