/*
 * Draws a bar of the race screen into the context's buffer and skips the work when the result
 * would look the same. Zeichne and Aktualisiere both end in Zeige, which gets either one
 * percentage and colour from Wert or a set of labelled parts from Teile. It compares them with the
 * m_Letzte members, which ZeichneWert and ZeichneTeile set on each drawing. Both put the
 * background back before painting, so Vorbereiten has to run with a buffer first.
 */
#include "screens/UGrafBar.h"

#include "core/UKonvertierung.h"
#include "screens/ULwSchrift.h"
#include "screens/ULwWerte.h"

#include <QPainter>
#include <algorithm>

// Percentage shown by all bars in designer mode, where no race values are used.
int TGrafBar::DesignerWert = 100;

namespace {

// Share of a lap penalty's laps still not counted.
int RundenAnteil(const tRundenStrafe& r)
{
    // With Runden 5 and NichtGezaehlt 2 the share is 3 * 100 / 5 = 60. The test avoids a division
    // by zero.
    return r.Runden != 0 ? (r.Runden - r.NichtGezaehlt) * 100 / r.Runden : 0;
}

// Share of the laps still allowed before the pit lane must be entered (state 0), or of the
// minimum stay still to wait (state 1; BxgStrafzeit in tenths of a second, StandZeit in ms).
int BoxenAnteil(const tBoxenStrafe& b, const tSlotData& s)
{
    // With 4 laps allowed, 1 lap since the penalty gives 75. The result is not limited: 5 laps
    // give -25, which both drawing paths show as an empty bar.
    if (b.Status == 0)
        return b.BxgMussNachRunden != 0
                   ? (b.BxgMussNachRunden - b.RundenSeitStrafe) * 100 / b.BxgMussNachRunden
                   : 0;
    if (b.Status == 1) {
        // Tenths times 100 are milliseconds, the unit of StandZeit. A BxgStrafzeit of 50 is 5000
        // ms, and after standing 2000 ms the share is 60.
        const qint64 mindest = qint64(b.BxgStrafzeit) * 100;
        return mindest > 0 ? int((mindest - s.StandZeit) * 100 / mindest) : 0;
    }
    return 0;
}

// A time penalty not yet started is full; a running one shrinks with its remaining time.
int ZeitAnteil(const tZeitStrafe& z)
{
    if (z.Freigabezeit == 0)
        return 100;
    // StrafzeitKopie is the full length against which the rest is measured: 4000 left of 10000
    // gives 40.
    return z.StrafzeitKopie > 0 ? int(qint64(z.Strafzeit) * 100 / z.StrafzeitKopie) : 0;
}

} // namespace

TGrafBar::TGrafBar(const TRbElement& element) : TGrafBaseClass(element) {}

void TGrafBar::Binde(int slot)
{
    Slot = slot;
    // Set for an invalid slot too, so that Wert can tell a bar bound to no usable slot from one
    // never bound.
    m_Gebunden = true;
}

void TGrafBar::Vorbereiten(TGrafKontext& kontext)
{
    if (kontext.Puffer)
        HoleHintergrund(*kontext.Puffer);
}

// Works out the percentage and fill colour of a single bar. Both start as 0 and "nc", so each
// early return below means an empty bar. The result may lie outside 0 to 100 for some kinds;
// ZeichneWert copes with that by clipping.
void TGrafBar::Wert(const TGrafKontext& kontext, int& prozent, TColor& farbe) const
{
    const TRbElement& e = Element;
    prozent = 0;
    farbe = e.Nc;
    if (DesignerModus) {
        prozent = DesignerWert;
        return;
    }
    const tRennDatenKopie* renn = kontext.Werte ? kontext.Werte->Renn : nullptr;
    // Slot is used directly as an array index below, so this test has to come before each access
    // to slot data.
    const bool slotGueltig = renn && Slot >= 1 && Slot <= 8;
    switch (e.BalkenArt) {
    case rbaTank: {
        // A bar whose element number resolved to no slot in use stays empty; 20/20 is only
        // the value of a bar that was never bound.
        if (m_Gebunden && !slotGueltig)
            return;
        int wert = 20;
        int schwelle = 20;
        if (slotGueltig) {
            const tSlotData& s = renn->Timer.Slot[Slot];
            if (!s.Gestoppt && s.EsWirdGetankt) {
                // The kernel's refuelling clock (TankZeit) runs while the car refuels; its
                // standing time stays 0 meanwhile.
                // Without that clock (a Control Unit fills the tank itself and reports the
                // level) the bar shows the level, not an empty tank.
                const qint32 dauer = renn->Timer.TankDauer;
                // A TankDauer of 8000 and a TankZeit of 2000 give 6000 * 100 / 8000 = 75. The
                // clamp holds the bar at its ends when the clock runs past the duration.
                prozent = dauer > 0 ? int(std::clamp<qint64>(
                                          (qint64(dauer) - s.TankZeit) * 100 / dauer, 0, 100))
                                    : std::clamp(s.TankProzent, 0, 100);
                farbe = e.Opt1c;
                return;
            }
            wert = s.TankProzent;
            schwelle = renn->Timer.TankReserve;
        }
        prozent = wert;
        // A level equal to the reserve already takes the "tc" colour, so a bar that was never
        // bound shows 20 percent in "tc".
        farbe = schwelle < wert ? e.Nc : e.Tc;
        return;
    }
    case rbaRennzeit: {
        // The race clock does not belong to a slot: the bar shows it whatever the element
        // number resolves to.
        const qint32 ziel =
            kontext.Werte && kontext.Werte->Ausgabe ? kontext.Werte->Ausgabe->ZeitLimitSek : 0;
        if (!renn || ziel <= 0)
            return;
        // RennUhr is brought from milliseconds to seconds to match the limit. With a limit of 600
        // and the clock at 150 seconds, p is 25 in status 2 and 75 otherwise; element number 1
        // shows the complement, 75 or 25.
        const qint64 sek = renn->Timer.RennUhr / 1000;
        qint64 p = renn->Timer.RennStatus == 2 ? sek * 100 / ziel : (ziel - sek) * 100 / ziel;
        p = std::clamp<qint64>(p, 0, 100);
        prozent = e.Nr == 1 ? int(100 - p) : int(p);
        return;
    }
    case rbaVariable: {
        TLwSkriptTyp typ = TLwSkriptTyp::Keiner;
        QString text;
        qint64 ganz = 0;
        double real = 0;
        // A colour scripts gave the variable replaces "nc".
        if (!HoleAddonVariable(kontext, e.AddonVariablenName, Slot, typ, text, ganz, real, &farbe))
            return;
        // Reals are rounded and large numbers limited to 32 bits, but not to 100. Any other type
        // leaves the bar empty.
        if (typ == TLwSkriptTyp::Integer)
            prozent = BegrenzeInt32(ganz);
        else if (typ == TLwSkriptTyp::Real)
            prozent = BegrenzeInt32(Runden(real));
        else if (typ == TLwSkriptTyp::Text)
            prozent = StrToIntSicher(text);
        return;
    }
    case rbaStrafe: {
        if (!slotGueltig)
            return;
        const tTimerWerte& t = renn->Timer;
        const tRundenStrafe& r = t.RundenStrafe[Slot];
        const tZeitStrafe& z = t.ZeitStrafe[Slot];
        const tBoxenStrafe& b = t.BoxenStrafe[Slot];
        // One bar can show only one penalty, so the order decides: laps first, then a time penalty
        // not yet started, then a pit lane penalty if no time penalty is active, and last a
        // running time penalty.
        if (r.Aktiv) {
            prozent = RundenAnteil(r);
        } else if (z.Aktiv && z.Freigabezeit == 0) {
            prozent = 100;
            farbe = e.Tc;
        } else if (!z.Aktiv) {
            if (b.Aktiv && (b.Status == 0 || b.Status == 1)) {
                prozent = BoxenAnteil(b, t.Slot[Slot]);
                if (b.Status == 1)
                    farbe = e.Tc;
            }
        } else {
            prozent = ZeitAnteil(z);
            farbe = e.Tc;
        }
        return;
    }
    default:
        return;
    }
}

// Fills teile from the front in the order laps, pit lane, time and returns how many are in use. Up
// to three can be active, but ZeichneTeile shows the first two; the third still counts in the
// result, so its coming or going causes a redraw. Without race data or a valid slot the result is
// 0.
int TGrafBar::Teile(const TGrafKontext& kontext, std::array<TTeil, 3>& teile) const
{
    const tRennDatenKopie* renn = kontext.Werte ? kontext.Werte->Renn : nullptr;
    if (!renn || Slot < 1 || Slot > 8)
        return 0;
    const tTimerWerte& t = renn->Timer;
    const tSlotData& s = t.Slot[Slot];
    const tRundenStrafe& r = t.RundenStrafe[Slot];
    const tBoxenStrafe& b = t.BoxenStrafe[Slot];
    const tZeitStrafe& z = t.ZeitStrafe[Slot];
    int n = 0;
    if (r.Aktiv) {
        TTeil& teil = teile[size_t(n++)];
        teil.Label = QStringLiteral("Rd");
        teil.Text = QStringLiteral("noch %1 Rd. Strafe").arg(r.Runden - r.NichtGezaehlt);
        teil.Anteil = RundenAnteil(r);
        teil.Farbe = Element.Nc;
    }
    if (b.Aktiv) {
        TTeil& teil = teile[size_t(n++)];
        teil.Label = QStringLiteral("Bx");
        teil.Text.clear();
        if (b.Status == 0) {
            teil.Text =
                QStringLiteral("noch %1 Rd. Zeit").arg(b.BxgMussNachRunden - b.RundenSeitStrafe);
        } else if (b.Status == 1) {
            // The rest in milliseconds: 50 tenths with 1200 ms of standing leave 3800. At 0 or
            // below, the text drops the number.
            const qint64 rest = qint64(b.BxgStrafzeit) * 100 - s.StandZeit;
            teil.Text =
                rest <= 0
                    ? QStringLiteral("Warten")
                    : QStringLiteral("Warten %1 Sek.").arg(MsZuSekTextNk(BegrenzeInt32(rest), 1));
        }
        teil.Anteil = BoxenAnteil(b, s);
        teil.Farbe = Element.Tc;
    }
    if (z.Aktiv) {
        TTeil& teil = teile[size_t(n++)];
        teil.Label = QStringLiteral("Zt");
        // The division cuts off fractions, so 4900 ms reads as 4 seconds.
        teil.Text = s.Gestoppt ? QStringLiteral("Zeitstrafe läuft")
                               : QStringLiteral("Zeitstrafe %1 Sek.").arg(z.Strafzeit / 1000);
        teil.Anteil = ZeitAnteil(z);
        teil.Farbe = Element.Tc;
    }
    return n;
}

void TGrafBar::ZeichneWert(TGrafKontext& kontext, int prozent, TColor farbe)
{
    if (!kontext.Puffer)
        return;
    m_Gezeichnet = true;
    m_LetzterWert = prozent;
    m_LetzteFarbe = farbe;
    // Marks the last drawing as a single bar. Part drawings store a count from 0 up, so Zeige
    // cannot mistake one kind for the other.
    m_LetzteAnzahl = -1;
    // A bar that got shorter would otherwise leave its old pixels standing.
    SetzeHintergrund(*kontext.Puffer);
    const QRect box = Box();
    QPainter p(kontext.Puffer);
    p.setClipRect(box);
    if (Element.Lc != 0) {
        p.setPen(TColorZuQColor(Element.Lc));
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, hence the
        // reduction by 1.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    const int w = box.width();
    const int h = box.height();
    QRect balken;
    if (Element.Horizontal) {
        // The first column is left to the frame. With width 90, 50 percent gives bis = 45 and
        // fills columns 1 to 44; at 0 the right end lies before the left one, the rectangle is
        // invalid and nothing is filled.
        const int bis = int(qint64(w) * prozent / 100);
        balken = QRect(QPoint(box.left() + 1, box.top() + 1),
                       QPoint(box.left() + bis - 1, box.bottom()));
    } else {
        // Upright bars grow from the bottom: with height 20, 25 percent gives von = 15 and fills
        // the lowest 5 rows.
        const int von = h - int(qint64(h) * prozent / 100);
        balken = QRect(QPoint(box.left() + 1, box.top() + von), QPoint(box.right(), box.bottom()));
    }
    if (balken.isValid())
        p.fillRect(balken, TColorZuQColor(farbe));
    // Lifted so that the selection marks are not cut off at the box.
    p.setClipping(false);
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, box);
    kontext.Merke(box);
}

void TGrafBar::ZeichneTeil(QPainter& p, const QRect& r, const TTeil& teil)
{
    const int haelfte = r.height() / 2;
    // The font is rebuilt only when half the height changes, as this runs for each part on each
    // drawing. The minimum of 1 covers parts less than two pixels high.
    if (m_TeilHoehe != haelfte) {
        m_TeilHoehe = haelfte;
        m_TeilSchrift = LwSchrift(QStringLiteral("Arial"), qMax(1, haelfte), RbFettBit);
    }
    const QFontMetrics m(m_TeilSchrift);
    p.save();
    p.setClipRect(r);
    const int labelBreite = m.horizontalAdvance(teil.Label);
    const QColor linie = TColorZuQColor(Element.Lc);
    p.setPen(linie);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int mitte = r.top() + haelfte;
    p.drawLine(r.left(), mitte, r.right(), mitte);
    const int trenner = r.left() + labelBreite + 2;
    p.drawLine(trenner, r.top(), trenner, mitte);
    // The share right of the label, in the upper half.
    const int innen = r.right() - trenner - 1;
    // For a part from x 0 to 89 with a label 14 wide, the divider is at 16 and 72 pixels remain
    // inside; 50 percent fills 36. A negative share counts as 0, and the qMin below stops one
    // above 100 at the frame.
    const int breite = innen > 0 ? int(qint64(innen) * qMax(0, teil.Anteil) / 100) : 0;
    if (breite > 0)
        p.fillRect(QRect(trenner + 1, r.top() + 1, qMin(breite, innen), haelfte - 1),
                   TColorZuQColor(teil.Farbe));
    p.setClipRect(r.adjusted(1, 1, -1, -1)); // texts stay inside the frame
    p.setFont(m_TeilSchrift);
    p.setPen(TColorZuQColor(Element.Opt1c));
    // drawText takes the baseline, so the ascent is added to place the text by its top edge.
    p.drawText(r.left() + 1, r.top() + 1 + m.ascent(), teil.Label);
    p.drawText(r.left() + 1, mitte + 1 + m.ascent(), teil.Text);
    p.restore();
}

void TGrafBar::ZeichneTeile(TGrafKontext& kontext, const std::array<TTeil, 3>& teile, int anzahl)
{
    if (!kontext.Puffer)
        return;
    m_Gezeichnet = true;
    m_LetzteAnzahl = anzahl;
    // Only what is drawn is remembered; a change in the third part alone needs no redraw.
    for (int i = 0; i < qMin(anzahl, 2); ++i)
        m_LetzteTeile[size_t(i)] = teile[size_t(i)];
    SetzeHintergrund(*kontext.Puffer);
    const QRect box = Box();
    QPainter p(kontext.Puffer);
    p.setClipRect(box);
    if (anzahl == 1) {
        ZeichneTeil(p, box, teile[0]);
    } else if (anzahl >= 2) {
        // The left part takes the odd pixel: a width of 91 splits into 46 and 45, leaving no gap.
        const int links = box.width() - box.width() / 2;
        ZeichneTeil(p, QRect(box.left(), box.top(), links, box.height()), teile[0]);
        ZeichneTeil(p, QRect(box.left() + links, box.top(), box.width() / 2, box.height()),
                    teile[1]);
    }
    p.setClipping(false);
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, box);
    kontext.Merke(box);
}

// Returns whether a drawing was made. With aktualisieren false it paints regardless of the
// remembered state; with true it first looks for a difference. In designer mode each kind,
// rbaStrafe2 included, is shown as a single bar.
bool TGrafBar::Zeige(TGrafKontext& kontext, bool aktualisieren)
{
    if (!DesignerModus && Element.BalkenArt == rbaKeine)
        return false;
    if (!DesignerModus && Element.BalkenArt == rbaStrafe2) {
        std::array<TTeil, 3> teile;
        const int n = Teile(kontext, teile);
        if (aktualisieren && m_Gezeichnet && n == m_LetzteAnzahl) {
            bool gleich = true;
            for (int i = 0; i < qMin(n, 2); ++i)
                gleich = gleich && teile[size_t(i)] == m_LetzteTeile[size_t(i)];
            if (gleich)
                return false;
        }
        // Also called with no parts at all, since restoring the background is what removes
        // penalties that have ended.
        ZeichneTeile(kontext, teile, n);
        return true;
    }
    int prozent = 0;
    TColor farbe = 0;
    Wert(kontext, prozent, farbe);
    if (aktualisieren && m_Gezeichnet && m_LetzteAnzahl == -1 && prozent == m_LetzterWert &&
        farbe == m_LetzteFarbe)
        return false;
    ZeichneWert(kontext, prozent, farbe);
    return true;
}

void TGrafBar::Zeichne(TGrafKontext& kontext)
{
    Zeige(kontext, false);
}

bool TGrafBar::Aktualisiere(TGrafKontext& kontext)
{
    return Zeige(kontext, true);
}
