// What the start-light sequencer needs outside the race records and the kernel: the frame it
// draws in (IStartampelAnsicht) and the services of sound, the Control Unit driver, the race
// window and the extra monitors (TStartampelUmgebung).
//
// The kernel itself (race state, outputs, script events) is called directly under
// RealTimeCriticalSection; everything here is called on the main thread without that lock.
#pragma once

#include "devices/cu/UCuAnforderungsBlock.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

// --- the frame ---

// How "framepos" fills the frame.
struct tRahmenHintergrund
{
    QColor Farbe;      // valid: fill the frame with this colour
    QString BildDatei; // else, when not empty: this picture (full path)
    // neither: copy the host area under the frame into the frame's background
};

// The false-starter label as "fruehstarter" shows it.
struct tFruehstarterAnzeige
{
    int X = 0;
    int Y = 0;
    int Hoehe = 0; // font height in pixels
    QColor Farbe;
    QString Schrift; // font name as written ("Arial" by default)
    QString Text;
};

// The start-light frame of the race window or the screen designer. Geometry is in the host
// window's coordinates. A sequencer without a frame (nullptr) runs all the same.
class IStartampelAnsicht
{
public:
    virtual ~IStartampelAnsicht() = default;

    // Shows or hides the frame (and its copy on the extra monitors).
    virtual void ZeigeRahmen(bool sichtbar) = 0;
    virtual QRect RahmenPosition() const = 0;
    // The size of the host area the frame lies on ("auto" centres in it).
    virtual QSize HostGroesse() const = 0;
    // Places and paints the frame; all five lamps are hidden until an "ampelpos" shows them.
    virtual void PlatziereRahmen(const QRect& rahmen, const tRahmenHintergrund& hintergrund) = 0;
    // Places lamp nr (1..5) inside the frame and shows it.
    virtual void PlatziereLampe(int nr, const QRect& lampe) = 0;
    // Lamp nr shows another phase (apRot .. apAus): repaint it.
    virtual void LampeGeschaltet(int nr, quint8 phase) = 0;
    // The four lamp pictures (full paths) for all five lamps; a picture that cannot be loaded
    // leaves the lamp's previous one.
    virtual void LadeLampenBilder(const QString& rot, const QString& gelb, const QString& aus,
                                  const QString& gruen) = 0;
    virtual void ZeigeFruehstarter(const tFruehstarterAnzeige& anzeige) = 0;
    virtual void VersteckeFruehstarter() = 0;
    // The button "Frühstart".
    virtual void ZeigeFruehstartKnopf(bool sichtbar) = 0;
};

// --- services ---

// The defaults work without the sound subsystem, the Control Unit driver and the race window:
// audio events go to the kernel's environment (TKernelUmgebung::AudioEventSofort), Control Unit
// requests into StartampelCUBlock, the race window's message is posted to RennScreenHandle,
// sounds, speech, the race control dialog and the extra-monitor list are written to the system
// log only. The race window installs one that reaches the real services.
class TStartampelUmgebung
{
public:
    virtual ~TStartampelUmgebung() = default;

    // Plays the audio event at once (slot 0, or the false starter's slot).
    virtual void AudioEventSofort(int event, int slot);
    // Triggers the audio event of that name; an unknown name does nothing.
    virtual void AudioEventName(const QString& name);
    // A sound file of the data folder's "Sounds" folder.
    virtual void SpieleSound(const QString& datei, int lautstaerke);
    virtual void SprichText(const QString& text);

    // The Control Unit's start-light state; the sequencer may overwrite it.
    virtual int CUStartampel();
    virtual void SetzeCUStartampel(int wert);
    virtual void SetCUStarttaste();
    virtual void SetCUEsctaste();
    virtual void AnfordernTankMenge();
    virtual void AnfordernGeschwBremswerte();
    virtual void AnfordernTankstoppsReset();

    // "CUStartampel" to the race window (1: a false start was taken, 3: restart the race).
    // Posted, not sent: the race window answers by starting another sequence, which must not
    // happen inside the sequencer's tick.
    virtual void MeldeRennfenster(int wParam);
    virtual void SchliesseRennleitung();
    virtual void ZeigeBestrafungsdialog();
    // True for a single race that follows a qualifying in the same race window.
    virtual bool RennenNachQualifying();

    // The extra-monitor start-light places.
    virtual void MonitorListeLeeren();
    virtual void MonitorHinzu(const QString& monitor, const QString& top, const QString& left,
                              const QString& width, const QString& height);
};
