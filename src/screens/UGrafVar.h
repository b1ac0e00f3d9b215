// The value text of a bound race-screen variable ("position", "fahrer", "rundenzeit", ...).
//
// The element's formatting values live in `Format` (ULwFormat.h), what it is bound to in
// `Bindung` (ULwWerte.h); the value is read from the refresh's copy of the race records in
// TGrafKontext::Werte. The box is measured from the sample text (or from "len" characters)
// in the element's font. A refresh draws only when the text changed, the format asked for it
// ("rundenzeitlauf") or the variable is "status"; drawing puts the saved background back and
// writes the text in its colour and alignment, clipped to the box.
#pragma once

#include "screens/UGrafBaseClass.h"
#include "screens/ULwWerte.h"

class TGrafVar : public TGrafBaseClass
{
public:
    explicit TGrafVar(const TRbElement& element);

    TLwFormat Format;
    TLwVarBindung Bindung;

    // The text drawn last (cleared by a full drawing) and whether it was drawn in "fcn".
    QString LetzterText;
    bool LetzteZweiteFarbe = false;

    int Nummer() const { return Element.Nummer; }
    bool Go() const { return Element.Go == 1; }

    // Takes the element's formatting values again, sets the time forms and the font, sizes the box
    // to the sample text (or to "A" followed by len - 1 blanks when "len" is above 0) and keeps the
    // buffer under the new box.
    void Vorbereiten(TGrafKontext& kontext);

    // The slot the element number resolved to (0: not in use, the element shows nothing) and
    // that slot's FahrerID. Takes the element's binding values ("nr", "mst", "option",
    // "addonvariablename", "sort") into Bindung again; set anything else afterwards.
    void Binde(int slot, int fahrerNr);

    // Full drawing: in the designer the sample text, otherwise the value.
    void Zeichne(TGrafKontext& kontext) override;
    bool Aktualisiere(TGrafKontext& kontext) override;

    // The text and whether it is drawn in the second colour.
    QString WertText(const TGrafKontext& kontext, bool& zweiteFarbe);

    // Draws `text`: on a refresh only when it differs from the text drawn last (or a redraw
    // was asked for, or the variable is "status"). True when it drew.
    bool ZeichneText(TGrafKontext& kontext, const QString& text, bool zweiteFarbe,
                     bool aktualisieren);

private:
    void UebernimmFormat();     // the element's formatting values (the designer may change them)
    void UebernimmBindung();    // the element's binding values; the slot stays
    bool m_NeuZeichnen = false; // the format asked for a redraw on the next refresh
};
