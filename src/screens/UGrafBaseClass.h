// The base of the race-screen objects (texts, value texts, pictures, bars, graphics, the web
// element) and what they draw with.
//
// Every object is made from one element of the screen file (TRbElement, kept as `Element`:
// box, colours, font, the writer's position and the designer's marks). It draws itself into
// the screen's back buffer, a QImage of Format_RGB32 (or ARGB32_Premultiplied) that the
// screen shows; objects whose value changes keep a copy of the buffer under their box and put
// it back before they draw a new value, so a refresh touches only the boxes that changed.
//
// Drawing goes through a TGrafKontext that the screen fills once per refresh: the buffer, the
// values (a copy of the race records, ULwWerte.h - never the live records), the lane colours
// and the folders. Each object that drew adds its box to TGrafKontext::Geaendert, so the
// window repaints only that region.
//
// Full drawing (`Zeichne`) always draws; the refresh (`Aktualisiere`) draws only when what the
// object shows changed and says whether it drew.
//
// Threading: the window thread only. The objects open their own QPainter on the buffer, so
// the caller must not hold a painter open on it while it calls them.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkData.h"
#include "screens/ULwFormat.h"
#include "screens/URennBildschirmXml.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
struct TLwWertKontext;

// A text of the screen kept apart from the picture: a printout draws it as text on the page,
// so it stays sharp and can be found and copied in a PDF. Design coordinates.
struct TLwDruckText
{
    QPoint Grundlinie; // start of the baseline
    QRect Ausschnitt;  // clip box; empty: none
    QFont Schrift;     // pixel size
    QColor Farbe;
    QString Text;
};

// What the objects draw into and with; filled by the screen before a full drawing or refresh.
struct TGrafKontext
{
    QImage* Puffer = nullptr;              // the back buffer (required for drawing)
    const TLwWertKontext* Werte = nullptr; // the values of this refresh; null in the designer
    // Lane colours per slot (the session's "SlotColor" settings); null: no lane colours.
    const LkArray<tSlotFarbe, 1, 8>* SlotFarben = nullptr;
    bool DigitaleBahn = false;      // the active track is digital
    bool SlotFarbenDigital = false; // lane colours apply on a digital track too
    QString DatenPfad;              // the data folder, ending in "/" ("Bilder" lies in it)
    QString RennbahnBild;           // picture file of the active track
    // A driver's picture file looked up by name in the master-data cache; empty when none.
    std::function<QString(const QString&)> FahrerBildVonName;
    // When set, texts and value texts go here instead of into the buffer (a printout).
    std::vector<TLwDruckText>* DruckTexte = nullptr;

    // Boxes drawn since the caller last cleared them, and how many objects drew.
    QRect Geaendert;
    int AnzahlGezeichnet = 0;

    void Merke(const QRect& box)
    {
        Geaendert |= box;
        ++AnzahlGezeichnet;
    }
};

// Fills the lane colours, the track kind, the data folder and the track's picture from the
// program's records (GlobalData on the window thread; the track kind from the copy in
// `werte`, when there is one) and sets Werte.
void FuelleGrafKontext(TGrafKontext& kontext, const TLwWertKontext* werte);

class TGrafBaseClass
{
public:
    explicit TGrafBaseClass(const TRbElement& element);
    virtual ~TGrafBaseClass();
    TGrafBaseClass(const TGrafBaseClass&) = delete;
    TGrafBaseClass& operator=(const TGrafBaseClass&) = delete;

    // The element as read (and as the designer changes it); the writer takes it from here.
    TRbElement Element;

    // Set by binding: the resolved slot (0 = none) and that slot's tFahrerData.FahrerID.
    int Slot = 0;
    int FahrerNr = 0;

    // Designer display switches, set by the screen before drawing.
    bool DesignerModus = false;
    bool RahmenZeigen = false;
    // The screen's sub-screen name (package of script variables).
    QString SubScreenName;

    // Box in design pixels. Lines may have a negative width or height; Box() is normalised.
    int Left() const { return Element.Left; }
    int Top() const { return Element.Top; }
    int Width() const { return Element.Width; }
    int Height() const { return Element.Height; }
    int Right() const { return Element.Right(); }
    int Bottom() const { return Element.Bottom(); }
    void SetLeft(int wert);
    void SetTop(int wert);
    void SetWidth(int wert);
    void SetHeight(int wert);
    QRect Box() const;

    TRbArt Art() const { return Element.Art; }
    bool Ausgewaehlt() const { return Element.Ausgewaehlt; }
    bool Geloescht() const { return Element.Geloescht; }

    // Full drawing into kontext.Puffer.
    virtual void Zeichne(TGrafKontext& kontext) = 0;
    // Refresh: draws only when what the object shows changed; true when it drew.
    virtual bool Aktualisiere(TGrafKontext& kontext);

    // The colour to draw in for a lane (slot on a digital track, FahrerID on an analogue one):
    // in the designer the colour ("fdc"/"dc" for lane colours); otherwise the lane's colour or
    // background colour, or the default colour when the lane has no colour set, when the
    // track is digital and lane colours are off there, or when there is no lane; without a
    // lane colour the object's colour.
    TColor GetFontColor(int slot, const TGrafKontext& kontext) const;
    // The lane number GetFontColor asks with for this object.
    int FarbSlot(const TGrafKontext& kontext) const;

    // Dashed white exclusive-or frame (selected objects); dash-dot white exclusive-or frame
    // (designer with frames shown).
    static void ZeichneAuswahl(QPainter& maler, const QRect& rahmen);
    static void ZeichneRahmen(QPainter& maler, const QRect& rahmen);

    // The buffer under the box is kept (on a full drawing, and again for objects on a
    // changing background) and put back before a new value is drawn.
    void HoleHintergrund(const QImage& puffer);
    void SetzeHintergrund(QImage& puffer) const;
    bool HatHintergrund() const { return !m_HintergrundRect.isEmpty(); }
    void VergissHintergrund();

protected:
    // The element's font, built once and again only when name, height or style change.
    const QFont& Schrift();
    const QFontMetrics& Metriken();

    // A script variable "name" of the package "GlobalPackageXXX" + slot, else
    // "GlobalPackageXXX0". False when there is none (or no provider). With `barFarbe` the
    // bar colour scripts gave the variable found is put there (untouched when it has none).
    bool HoleAddonVariable(const TGrafKontext& kontext, const QString& name, int slot,
                           TLwSkriptTyp& typ, QString& text, qint64& ganz, double& real,
                           TColor* barFarbe = nullptr) const;

private:
    QImage m_Hintergrund;
    QRect m_HintergrundRect; // part of the box inside the buffer, in buffer pixels

    mutable QString m_AddonPaket; // "GlobalPackageXXX" + m_AddonPaketSlot
    mutable int m_AddonPaketSlot = -1;

    QFont m_Schrift;
    std::optional<QFontMetrics> m_Metriken;
    QString m_SchriftName;
    int m_SchriftHoehe = 0;
    int m_SchriftStil = -1;
};

// Copies the pixels of `quelle` inside `rect` into `ziel` (resized only when its size or
// format differs, so a kept copy is reused), or back. Both images must share the format.
void KopiereBildBereich(const QImage& quelle, const QRect& rect, QImage& ziel);
void SchreibeBildBereich(const QImage& quelle, QImage& ziel, const QPoint& nach);
