// A bound picture of a race screen (driver, car, track, flag, record holders' pictures, a
// picture named by a script variable) and the on/off symbol ("symbole_einaus").
//
// The picture is fitted into the box keeping its aspect ratio (never read again while its
// file stays the same: the scaled picture is kept). Its file comes from the refresh's copy of
// the race records (or the script variable, or, while a series certificate is printed, the
// driver at the element number's place); the file name is resolved on the file system only
// when it changes. A file that cannot be read leaves the picture as it was; a picture whose
// file vanished puts its background back. A symbol shows its picture while its state is on
// and the background while it is off.
#pragma once

#include "screens/UGrafBaseClass.h"

#include <atomic>

class TSymboleEinAus;

class TGrafPic : public TGrafBaseClass
{
public:
    // `symbolDatei`: the symbol's picture found in the screen's folder or in "Bilder" (empty:
    // none); unused for picture variables.
    TGrafPic(const TRbElement& element, const QString& symbolDatei = QString());

    bool IstSymbol() const { return Element.Art == TRbArt::Symbol; }
    int Nummer() const { return IstSymbol() ? int(vnSymboleEinaus) : Element.Nummer; }
    QString SymbolDatei;

    // The state of a symbol as the on/off symbol list keeps it (set by LadeSymbol); without
    // one the symbol is off. Drop it (nullptr) before the list is cleared.
    const std::atomic<quint8>* SymbolStatus = nullptr;
    // Registers the symbol with the list under its bound slot (0 for element number 0),
    // "audioid_ein", "audioid_aus" and "symboladdonname", and keeps the state it gets back.
    void LadeSymbol(TSymboleEinAus& liste);

    // The slot the element number resolved to and its FahrerID; `inBenutzung` false when the
    // slot is not in use (only the track-record pictures show then).
    void Binde(int slot, int fahrerNr, bool inBenutzung);

    // Keeps the buffer under the box (full drawing).
    void Vorbereiten(TGrafKontext& kontext);
    void Zeichne(TGrafKontext& kontext) override;
    bool Aktualisiere(TGrafKontext& kontext) override;

    // The picture file the element shows now (empty: none), resolved on the file system.
    QString BildDatei(const TGrafKontext& kontext);
    // Reads the picture (its thumbnail "tn_" + name first) within the screen's buffer
    // (LeseBildDatei) and draws it fitted into the box over the background. False when neither
    // could be read or both claim too large a picture; nothing changes then.
    bool LoadPicture(TGrafKontext& kontext, const QString& datei);

    QString GeladeneDatei() const { return m_GeladeneDatei; }
    QRect ZielRect() const { return m_ZielRect; }

private:
    QString RohDatei(const TGrafKontext& kontext) const; // the name as the source gives it
    QString AddonDatei(const TGrafKontext& kontext) const;
    void ZeichneGeladen(TGrafKontext& kontext);
    void ZeigeHintergrund(TGrafKontext& kontext);
    void Markiere(QPainter& maler);
    bool Zeige(TGrafKontext& kontext, bool aktualisieren);

    bool m_InBenutzung = false;
    QString m_RohDatei;         // the name last resolved ...
    QString m_AufgeloesteDatei; // ... and what it resolved to
    bool m_Aufgeloest = false;
    QString m_GeladeneDatei;
    QString m_Fehldatei; // the last file that could not be read (not tried again)
    QImage m_Original;   // the picture as read (a BMP symbol with its transparent colour)
    QImage m_Skaliert;   // ... scaled into m_ZielRect, for the box m_ZielBox
    QRect m_ZielBox;
    QRect m_ZielRect;
    bool m_ZeigtBild = false;
    int m_SymbolZustand = -1; // state drawn last (-1: not yet drawn)
};
