// Pieces the property editor and its two page frames share: the colour field (a swatch with
// "..."), number fields, the dialogs they open and the change notice to the designer.
//
// The dialogs go through PropEditorDialoge(), so that tests can answer them.
//
// Main thread only.
#pragma once

#include "core/ULkFarbe.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TGrafBaseClass;
struct TRbElement;

struct TPropEditorDialoge
{
    // Colour dialog preset with the colour; false when cancelled.
    std::function<bool(QWidget* eltern, TColor& farbe)> Farbe;
    // File dialog starting in the folder with the filter; empty when cancelled.
    std::function<QString(QWidget* eltern, const QString& ordner, const QString& filter)> Datei;
    // Font dialog preset with the font; false when cancelled.
    std::function<bool(QWidget* eltern, QFont& schrift)> Schrift;
};
// The dialogs in use (by default Qt's colour, file and font dialogs).
TPropEditorDialoge& PropEditorDialoge();

// The swatch itself: a box filled with its colour, whatever skin is on.
class TFarbMuster : public QWidget
{
    Q_OBJECT
public:
    explicit TFarbMuster(QWidget* parent = nullptr);
    QColor Farbe() const { return m_Farbe; }
    void SetzeFarbe(const QColor& farbe);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_Farbe = Qt::black;
};

// A colour swatch with a "..." button that opens the colour dialog.
class TFarbFeld : public QWidget
{
    Q_OBJECT
public:
    explicit TFarbFeld(QWidget* parent = nullptr);

    TColor Farbe() const { return m_Farbe; }
    // Repaints the swatch; no signal.
    void SetzeFarbe(TColor farbe);
    // The "..." button: the dialog preset with `vorgabe`; on OK the swatch shows the colour
    // and Gewaehlt is emitted.
    void Waehle(TColor vorgabe);
    void Waehle() { Waehle(m_Farbe); }

signals:
    void Gewaehlt(TColor farbe);

private:
    TFarbMuster* m_Feld = nullptr;
    TColor m_Farbe = 0;
};

// A number field for pixel values and numbers of the elements.
QSpinBox* NeuesZahlFeld(QWidget* parent, int min = -100000, int max = 100000);

// Marks the element changed and posts "PropEditorObjChanged" (wParam = the element) to ziel.
void MeldeObjektGeaendert(TGrafBaseClass* objekt, QObject* ziel);

// Connects a page's controls: every change, while an element is edited (`objekt` gives it,
// nullptr while none or while the page is filled), writes the property and calls `geaendert`.
class TFeldVerbinder
{
public:
    TFeldVerbinder(QObject* kontext, std::function<TGrafBaseClass*()> objekt,
                   std::function<void()> geaendert);

    void Zahl(QSpinBox* feld, void (*setze)(TGrafBaseClass&, int)) const;
    void Text(QLineEdit* feld, void (*setze)(TGrafBaseClass&, const QString&)) const;
    void Haken(QCheckBox* feld, void (*setze)(TGrafBaseClass&, bool)) const;
    void Farbe(TFarbFeld* feld, TColor TRbElement::*ziel) const;

private:
    QObject* m_Kontext;
    std::function<TGrafBaseClass*()> m_Objekt;
    std::function<void()> m_Geaendert;
};

// The "..." of a picture file: the file dialog in the design's folder. The chosen file must
// lie in that folder under its name, else "Bild muss sich im Rennbildschirmverzeichnis
// befinden !" is shown. The file in the design's folder, empty when cancelled or refused.
QString WaehleBildImDesignOrdner(QWidget* eltern, const QString& designDatei,
                                 const QString& filter);
