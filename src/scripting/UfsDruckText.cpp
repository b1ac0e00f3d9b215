/*
 * Paints mark-up tokens onto a paged device in one pass. Position, margins, line spacing and a
 * single font carry over from token to token, so a token changes only what follows it. Text moves
 * the position right and is not wrapped; a line break moves it down and is the one place that
 * begins a new page.
 */
#include "scripting/UfsDruckText.h"

#include "core/ULkFarbe.h"
#include "screens/ULwSchrift.h"
#include "scripting/UTokenMachine.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The number of a margin or spacing token; `ersatz` when it is none.
int DruckZahlOder(const QString& text, int ersatz)
{
    // Empty text, letters or a number beyond the int range give `ersatz`; a negative number is
    // taken as it stands.
    bool ok = false;
    const int wert = text.trimmed().toInt(&ok);
    return ok ? wert : ersatz;
}

} // namespace

bool DruckeTokens(QPagedPaintDevice& geraet, const std::vector<TTokenItem>& tokens, QString& fehler)
{
    QPainter maler;
    if (!maler.begin(&geraet)) {
        fehler = QStringLiteral("Der Druck kann nicht beginnen.");
        return false;
    }
    QFont schrift(LwSchriftFamilie(QStringLiteral("MS Sans Serif")));
    schrift.setPointSize(12);
    maler.setFont(schrift);
    maler.setPen(Qt::black);

    int x = 50, y = 50, randLinks = 50, randOben = 50, abstand = 5;
    const int seitenHoehe = geraet.height();
    for (const TTokenItem& t : tokens) {
        switch (t.Art) {
        case tkText: {
            // Measured for the device, so widths come in its pixels. drawText wants the baseline
            // while y is the top of the line: y 50 and an ascent of 30 draw at 80.
            const QFontMetrics fm(maler.font(), &geraet);
            maler.drawText(QPoint(x, y + fm.ascent()), t.Text);
            x += fm.horizontalAdvance(t.Text);
            break;
        }
        case tkFarbe:
        case tkGroesse: {
            bool ok = false;
            const int wert = t.Text.trimmed().toInt(&ok);
            if (!ok) {
                fehler = QStringLiteral("'") + t.Text +
                         QStringLiteral("' ist kein gültiger Integerwert");
                maler.end();
                return false;
            }
            if (t.Art == tkFarbe) {
                maler.setPen(TColorZuQColor(wert));
            } else if (wert > 0) {
                schrift.setPointSize(wert);
                maler.setFont(schrift);
            }
            break;
        }
        case tkSchrift:
            schrift.setFamily(LwSchriftFamilie(t.Text));
            maler.setFont(schrift);
            break;
        case tkFettAn:
        case tkFettAus:
            schrift.setBold(t.Art == tkFettAn);
            maler.setFont(schrift);
            break;
        case tkKursivAn:
        case tkKursivAus:
            schrift.setItalic(t.Art == tkKursivAn);
            maler.setFont(schrift);
            break;
        case tkUnterstrichenAn:
        case tkUnterstrichenAus:
            schrift.setUnderline(t.Art == tkUnterstrichenAn);
            maler.setFont(schrift);
            break;
        case tkZeilenumbruch: {
            const QFontMetrics fm(maler.font(), &geraet);
            y += fm.height() + abstand; // the height of "ABC": the font's cell
            // The top margin serves as the bottom one too: with a page height of 1000 and a margin
            // of 50, y 950 stays on the page and 951 begins a new one.
            if (y > seitenHoehe - randOben) {
                geraet.newPage();
                y = randOben;
            }
            x = randLinks;
            break;
        }
        case tkRandLinks:
            // Moves the current position as well, even in the middle of a line. Text that is no
            // number gives 0, not the starting 50.
            x = randLinks = DruckZahlOder(t.Text, 0);
            break;
        case tkRandOben:
            y = randOben = DruckZahlOder(t.Text, 0);
            break;
        case tkZeilenabstand:
            abstand = DruckZahlOder(t.Text, 5);
            break;
        default:
            break;
        }
    }
    maler.end();
    return true;
}
