// The bars of a race screen: the tank bar ("tankbar") and the progress bars ("progressbar")
// of a script variable ("variable"), of the race time ("rennzeit"), of a penalty ("strafe")
// and the penalty texts ("strafe2").
//
// Values come from the refresh's copy of the race records (TGrafKontext::Werte). A bar keeps
// what it drew last (share, colour, penalty parts) and a refresh draws only when that
// changed; drawing puts the background under the box back first. Shares are percent and not
// limited: a bar beyond 100 is clipped to its box.
#pragma once

#include "screens/UGrafBaseClass.h"

#include <array>

class TGrafBar : public TGrafBaseClass
{
public:
    explicit TGrafBar(const TRbElement& element);

    int BalkenArt() const { return Element.BalkenArt; }
    bool Horizontal() const { return Element.Horizontal; }

    // One part of a penalty-text bar ("strafe2").
    struct TTeil
    {
        QString Label; // "Rd", "Bx", "Zt"
        QString Text;
        int Anteil = 0; // percent
        TColor Farbe = 0;
        bool operator==(const TTeil&) const = default;
    };

    // The slot the element number resolved to (0: none, the bar stays empty).
    void Binde(int slot);
    // Keeps the buffer under the box (full drawing).
    void Vorbereiten(TGrafKontext& kontext);

    void Zeichne(TGrafKontext& kontext) override;
    bool Aktualisiere(TGrafKontext& kontext) override;

    // The share and colour the bar shows now (every kind but "strafe2").
    void Wert(const TGrafKontext& kontext, int& prozent, TColor& farbe) const;
    // The parts of a "strafe2" bar now (at most three; only two are drawn).
    int Teile(const TGrafKontext& kontext, std::array<TTeil, 3>& teile) const;

    // Background, frame in "lc" (when not 0) and the share filled in `farbe`.
    void ZeichneWert(TGrafKontext& kontext, int prozent, TColor farbe);
    // A penalty part into `rect` (box coordinates of the buffer).
    void ZeichneTeil(QPainter& maler, const QRect& rect, const TTeil& teil);

    // The preview share of the designer.
    static int DesignerWert;

private:
    bool Zeige(TGrafKontext& kontext, bool aktualisieren);
    void ZeichneTeile(TGrafKontext& kontext, const std::array<TTeil, 3>& teile, int anzahl);

    bool m_Gebunden = false; // Binde ran: an element number without a slot stays empty
    bool m_Gezeichnet = false;
    int m_LetzterWert = 0;
    TColor m_LetzteFarbe = 0;
    std::array<TTeil, 3> m_LetzteTeile;
    int m_LetzteAnzahl = -1;

    QFont m_TeilSchrift; // "Arial" bold at half the height, for the height m_TeilHoehe
    int m_TeilHoehe = -1;
};
