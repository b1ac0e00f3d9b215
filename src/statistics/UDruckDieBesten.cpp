/*
 * Paints the best list in bands of three cards and returns, band by band, what was drawn and
 * where. DruckeDieBesten has BeginneA4Druck open the painter and set the scale u, then walks the
 * items in threes and starts a new page before a band that does not fit. Inside a card the running
 * position yy goes from block to block, so each block has to advance it by the height it used. The
 * advances do not depend on missing pictures or texts, which keeps the lines of neighbouring cards
 * level.
 */
#include "statistics/UDruckDieBesten.h"

#include "core/UBilder.h"
#include "core/UKonvertierung.h"
#include "screens/ULwSchrift.h"
#include "statistics/UStatistikFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

// Layout in report units of 1/96 inch, scaled to the device.
constexpr int KartenBandHoehe = 290;
// Both picture boxes are 84 high because the card moves down by FahrerBildH alone; a higher car
// picture would run into the lap line. Side by side they take 205 units of about 227: 190 mm of
// printable width are about 718 units, a third is 239, less 6 on either side.
constexpr int FahrerBildB = 87, FahrerBildH = 84;
constexpr int FahrzeugBildB = 118, FahrzeugBildH = 84;
constexpr int FlaggeB = 35, FlaggeH = 20;
constexpr int MarkeGroesse = 20;
constexpr int KartenAmpelGroesse = 24;
constexpr int KartenRand = 6;

// Sizes are in points, which the device's resolution already scales, so they must not go through u
// as well.
QFont BestenSchrift(int punkte, bool fett)
{
    QFont f(LwSchriftFamilie(QStringLiteral("Arial")));
    f.setPointSize(punkte);
    f.setBold(fett);
    return f;
}

// A picture that cannot be loaded leaves its box blank.
void ZeichneBild(QPainter& p, const QString& datei, const QRect& box)
{
    const QImage bild = LadeDruckBild(datei, box.size());
    if (bild.isNull())
        return;
    // BerechneZielRect takes height before width, for the picture and then for the box. It knows
    // nothing of the box's position, hence the shift to its corner afterwards.
    const QRect z =
        TGrafikHelper::BerechneZielRect(bild.height(), bild.width(), box.height(), box.width());
    p.drawImage(z.translated(box.topLeft()), bild);
}

// The inactive mark is an orange ring, the "not in the master data" mark a red cross.
void ZeichneMarke(QPainter& p, TBestenMarke marke, const QRect& r, int linie)
{
    if (marke == TBestenMarke::Keine)
        return;
    // The callers print the driver's or car's name next with the pen they set earlier; without
    // save and restore it would come out orange or red.
    p.save();
    p.setBrush(Qt::NoBrush);
    if (marke == TBestenMarke::Inaktiv) {
        p.setPen(QPen(QColor(230, 140, 0), linie));
        // A pen paints half its width outside the outline, so the inset keeps the ring within r.
        p.drawEllipse(r.adjusted(linie, linie, -linie, -linie));
    } else {
        p.setPen(QPen(Qt::red, linie));
        const QRect k = r.adjusted(linie, linie, -linie, -linie);
        p.drawLine(k.topLeft(), k.bottomRight());
        p.drawLine(k.topRight(), k.bottomLeft());
    }
    p.restore();
}

} // namespace

// An empty state is neither "1" nor "0" and so counts as NichtDa.
TBestenMarke FahrerMarke(const QString& aktiv)
{
    if (aktiv == QLatin1String("1"))
        return TBestenMarke::Keine;
    return aktiv == QLatin1String("0") ? TBestenMarke::Inaktiv : TBestenMarke::NichtDa;
}

TBestenMarke FahrzeugMarke(const QString& aktiv, const QString& name)
{
    // Asked before the state: an entry without a car and with an empty state would otherwise get
    // the red cross.
    if (name.isEmpty())
        return TBestenMarke::Keine;
    return FahrerMarke(aktiv);
}

QString KuerzeDruckText(const QString& text, bool zuBreit)
{
    // The caller measures, the cut goes by count: a text of 40 characters that is too wide becomes
    // 32 long.
    return zuBreit ? text.left(29) + QStringLiteral("...") : text;
}

std::vector<TBestenBand> DruckeDieBesten(QPagedPaintDevice& geraet, TDieBestenArt art,
                                         const std::vector<TDieBestenItem>& items,
                                         const QString& titel, const TDruckSymbolQuelle& symbole,
                                         int* seiten)
{
    std::vector<TBestenBand> baender;
    // Stays 0 when the painter cannot start, which tells that case from an empty list: there the
    // page with the title is still printed and the count is 1.
    if (seiten)
        *seiten = 0;
    QPainter p;
    TDruckSeite u;
    if (!BeginneA4Druck(geraet, p, QMarginsF(10, 10, 10, 10), u))
        return baender;
    const QRect seite = u.Seite;
    const int breite = seite.width();
    // The division drops a remainder of up to two pixels, which stays free at the right edge.
    const int kartenBreite = breite / 3;

    const QFont titelSchrift = BestenSchrift(14, true);
    const QFont typSchrift = BestenSchrift(7, false);
    const QFont nameSchrift = BestenSchrift(10, true);
    const QFont zeitSchrift = BestenSchrift(11, true);
    const QFont textSchrift = BestenSchrift(8, false);
    // Measured for the device, not the screen, so that heights and text widths are in the same
    // pixels as the page.
    const QFontMetrics titelMass(titelSchrift, &geraet);
    const QFontMetrics nameMass(nameSchrift, &geraet);
    const QFontMetrics zeitMass(zeitSchrift, &geraet);
    const QFontMetrics textMass(textSchrift, &geraet);
    const int kopfHoehe = titelMass.height() + u(10);
    const int band = u(KartenBandHoehe);

    int nummer = 1;
    // Sets font and pen itself, since after a page break those of the last card are still in the
    // painter.
    auto kopf = [&] {
        p.setFont(titelSchrift);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, breite, titelMass.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                   titel);
    };
    kopf();
    int y = kopfHoehe;

    for (size_t start = 0; start < items.size(); start += 3) {
        // The printable height is 277 mm, about 1047 units: three bands (870) fit below the title,
        // a fourth (1160) does not. Ten items make four bands and so two pages.
        if (y + band > seite.height()) {
            geraet.newPage();
            ++nummer;
            kopf();
            y = kopfHoehe;
        }
        TBestenBand b;
        b.Seite = nummer;
        b.Rechteck = QRect(0, y, breite, band);
        // The last band may be short: seven items start bands at 0, 3 and 6, and the third holds
        // one card.
        for (size_t k = 0; k < 3 && start + k < items.size(); ++k) {
            const TDieBestenItem& it = items[start + k];
            const int x0 = int(k) * kartenBreite;
            const int rechts = x0 + kartenBreite - u(KartenRand);
            const int links = x0 + u(KartenRand);
            const int textBreite = rechts - links;
            p.setPen(QPen(Qt::gray, 1));
            p.drawRect(QRect(x0 + u(2), y + u(2), kartenBreite - u(4), band - u(4)));

            int yy = y + u(KartenRand);
            p.setFont(typSchrift);
            p.setPen(Qt::darkGray);
            p.drawText(QRect(links, yy, textBreite, u(12)), Qt::AlignLeft | Qt::AlignVCenter,
                       art == TDieBestenArt::Fahrer ? QStringLiteral("Fahrerdaten")
                                                    : QStringLiteral("Fahrzeugdaten"));
            // Lights 1 to 3 ask for symbols 143 to 145; other values show none, and an unset
            // symbol source is not called.
            if (it.ServiceAmpel >= 1 && it.ServiceAmpel <= 3 && symbole) {
                const QImage ampel = symbole(142 + it.ServiceAmpel, 24);
                if (!ampel.isNull())
                    p.drawImage(QRect(rechts - u(KartenAmpelGroesse), yy, u(KartenAmpelGroesse),
                                      u(KartenAmpelGroesse)),
                                ampel);
            }
            yy += u(14);
            ZeichneBild(p, it.FahrerBild, QRect(links, yy, u(FahrerBildB), u(FahrerBildH)));
            ZeichneBild(p, it.FahrzeugBild,
                        QRect(rechts - u(FahrzeugBildB), yy, u(FahrzeugBildB), u(FahrzeugBildH)));
            yy += u(FahrerBildH) + u(6);

            // Place, best lap and the gap right of it.
            p.setPen(Qt::black);
            p.setFont(zeitSchrift);
            const QString platz = QString::number(it.Platz) + QLatin1Char('.');
            p.drawText(QRect(links, yy, textBreite, zeitMass.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, platz);
            // Place, lap and gap share a line, each starting where the measured text before it
            // ends, so the metrics must belong to the font in use.
            const int zeitX = links + zeitMass.horizontalAdvance(platz) + u(8);
            const QString runde = RundenzeitZuText(it.BesteRunde) + QStringLiteral(" s");
            p.drawText(QRect(zeitX, yy, rechts - zeitX, zeitMass.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, runde);
            const int abstandX = zeitX + zeitMass.horizontalAdvance(runde) + u(3);
            p.setFont(textSchrift);
            // A long lap text can leave no room; the lower limit keeps the width from going
            // negative.
            p.drawText(QRect(abstandX, yy, std::max(0, rechts - abstandX), zeitMass.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, AbstandText(it.Abstand));
            yy += zeitMass.height() + u(2);

            // Driver, with the mark in front unless active, and the flag at the right.
            TBestenKarte karte;
            karte.Platz = it.Platz;
            // Name is only for the returned band. The card prints driver and car in either kind of
            // list; art changes just the caption and this field.
            karte.Name = art == TDieBestenArt::Fahrer ? it.FahrerName : it.FahrzeugName;
            karte.Fahrer = FahrerMarke(it.FahrerAktiv);
            karte.Fahrzeug = FahrzeugMarke(it.FahrzeugAktiv, it.FahrzeugName);
            const int zeile = textMass.height();
            // Draws at the current yy without moving it; the caller advances. The room reaches to
            // the card's right edge, and f and m must describe the same font.
            auto text = [&](int x, const QString& t, const QFont& f, const QFontMetrics& m,
                            int hoehe) {
                p.setFont(f);
                const int platzDa = std::max(0, rechts - x);
                const QString gekuerzt = KuerzeDruckText(t, m.horizontalAdvance(t) > platzDa);
                p.drawText(QRect(x, yy, platzDa, hoehe), Qt::AlignLeft | Qt::AlignVCenter,
                           gekuerzt);
            };
            int fahrerX = links;
            if (karte.Fahrer != TBestenMarke::Keine) {
                ZeichneMarke(p, karte.Fahrer, QRect(links, yy, u(MarkeGroesse), u(MarkeGroesse)),
                             u(2));
                fahrerX += u(MarkeGroesse) + u(4);
            }
            const QImage flagge = LadeDruckBild(it.FlaggeBild, QSize(u(FlaggeB), u(FlaggeH)));
            if (!flagge.isNull()) {
                const QRect box(rechts - u(FlaggeB), yy, u(FlaggeB), u(FlaggeH));
                const QRect z = TGrafikHelper::BerechneZielRect(flagge.height(), flagge.width(),
                                                                box.height(), box.width());
                p.drawImage(z.translated(box.topLeft()), flagge);
            }
            // A flag takes 39 units off the name's room. The text helper is not used for this name
            // because it measures up to the card's edge and would let the name run under the flag.
            const int namenRechts = flagge.isNull() ? rechts : rechts - u(FlaggeB) - u(4);
            p.setFont(nameSchrift);
            const int nameRaum = std::max(0, namenRechts - fahrerX);
            p.drawText(QRect(fahrerX, yy, nameRaum, std::max(nameMass.height(), u(MarkeGroesse))),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       KuerzeDruckText(it.FahrerName,
                                       nameMass.horizontalAdvance(it.FahrerName) > nameRaum));
            // The higher of name and mark counts, so the mark does not reach into the next line.
            yy += std::max(nameMass.height(), u(MarkeGroesse)) + u(2);

            for (const QString& zeilenText :
                 {it.Datum, QStringLiteral("LF: ") + it.LetzteFahrt,
                  QStringLiteral("GZ: ") + it.Fahrzeit, QStringLiteral("RD: ") + it.Runden,
                  QStringLiteral("ST: ") + it.Strecke}) {
                text(links, zeilenText, textSchrift, textMass, zeile);
                yy += zeile;
            }
            yy += u(4);

            // Car with its mark, category and track.
            int fahrzeugX = links;
            if (karte.Fahrzeug != TBestenMarke::Keine) {
                ZeichneMarke(p, karte.Fahrzeug, QRect(links, yy, u(MarkeGroesse), u(MarkeGroesse)),
                             u(2));
                fahrzeugX += u(MarkeGroesse) + u(4);
            }
            text(fahrzeugX, it.FahrzeugName, nameSchrift, nameMass,
                 std::max(nameMass.height(), u(MarkeGroesse)));
            yy += std::max(nameMass.height(), u(MarkeGroesse)) + u(2);
            // Without a car the category is left blank, but its line is still used up.
            text(links, it.FahrzeugName.isEmpty() ? QString() : it.Kategorie, textSchrift, textMass,
                 zeile);
            yy += zeile;
            QString bahn = it.Rennbahn;
            // Slot 0 adds nothing; slot 2 on a track "Ring" prints "Ring; Spur=2".
            if (it.Slot != 0)
                bahn += QStringLiteral("; Spur=") + QString::number(it.Slot);
            text(links, bahn, textSchrift, textMass, zeile);
            // Moved away here, so karte must not be read after this.
            b.Karten.push_back(std::move(karte));
        }
        baender.push_back(std::move(b));
        y += band;
    }
    p.end();
    if (seiten)
        *seiten = nummer;
    return baender;
}
