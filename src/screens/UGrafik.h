// The fixed parts of a race screen: graphics ("linie", "rechteck", "roundrechteck", "box",
// "roundbox", "bitmap") and fixed texts ("text").
//
// A graphic draws in its colour: a script integer variable named by "addonvariablename" when
// there is one, else the element's colour or its lane's colour. Graphics are drawn on full
// drawings; a graphic whose colour can change redraws only when its colour changed. A
// "bitmap" is read once and drawn in its own size (LeseBildDatei: a picture larger than the
// screen's buffer scaled to fit it, a metafile within MetafileAnzeigeGrenze); a GIF is animated by
// drawing its current frame on every refresh that finds a new one (its background is kept for that;
// its frames are kept only while they fit the bound of one picture). A file that cannot be read or
// claims a picture too large to decode shows a black square with a yellow frame, and the reason
// goes to the system log.
#pragma once

#include "screens/UGrafBaseClass.h"

#include <QImage>
#include <memory>

class QMovie;

class TGrafik : public TGrafBaseClass
{
public:
    // `datei`: the "bitmap" file found relative to the screen's folder (empty: none).
    TGrafik(const TRbElement& element, const QString& datei);
    ~TGrafik() override;

    int Form() const { return Element.Form; }
    QString Datei; // resolved picture file of a "bitmap"
    // Another picture file (the designer's property page); read on the next drawing.
    void SetzeDatei(const QString& datei);

    // The colour the graphic is drawn in now.
    TColor Farbe(const TGrafKontext& kontext) const;
    // Draws the shape in that colour and remembers it.
    void ZeichneForm(TGrafKontext& kontext, TColor farbe);
    // Draws only when the colour differs from the one drawn last (always in the designer).
    bool ZeichneWennGeaendert(TGrafKontext& kontext);
    // Forget the colour drawn last, so that the next ZeichneWennGeaendert draws.
    void VergissFarbe() { m_Gezeichnet = false; }

    bool HatSkriptFarbe() const { return !Element.AddonVariablenName.isEmpty(); }
    bool IstAnimation() const { return m_Animation != nullptr; }
    // Why the picture could not be read (empty when it was or none is set).
    const QString& BildFehler() const { return m_BildFehler; }

    void Zeichne(TGrafKontext& kontext) override;
    // Script colours and GIF frames; other graphics never change on a refresh.
    bool Aktualisiere(TGrafKontext& kontext) override;

private:
    // Reads the picture once, within flaeche (the screen's buffer).
    void LadeBild(QSize flaeche);
    void ZeichneBild(QPainter& maler);

    bool m_Geladen = false;
    QImage m_Bild;                       // BMP/JPEG/PNG as read (BMP with its transparent colour)
    std::unique_ptr<QMovie> m_Animation; // GIF
    int m_Bildnummer = -1;               // GIF frame drawn last
    bool m_Fehlt = false;                // no picture could be read
    QString m_BildFehler;                // why, in German (also in the system log)
    TColor m_LetzteFarbe = 0;
    bool m_Gezeichnet = false;
};

class TGrafikText : public TGrafBaseClass
{
public:
    explicit TGrafikText(const TRbElement& element);

    // Sizes the box to the text in its font.
    void Vorbereiten(TGrafKontext& kontext);
    void Zeichne(TGrafKontext& kontext) override;
};
