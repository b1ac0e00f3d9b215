#include "statistics/UTextReport.h"

#include "screens/ULwSchrift.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

QFont ReportSchrift(int punkte, bool fett)
{
    QFont f(LwSchriftFamilie(QStringLiteral("Courier New")));
    f.setPointSize(punkte);
    f.setBold(fett);
    return f;
}

} // namespace

TReportZeile ZerlegeReportZeile(const QString& zeile)
{
    TReportZeile z;
    z.Text = zeile;
    z.Fett = zeile.contains(QStringLiteral("/B"), Qt::CaseInsensitive);
    if (z.Fett)
        z.Text.remove(QStringLiteral("/B"));
    z.NeueSeite = zeile.contains(QStringLiteral("/P"), Qt::CaseInsensitive);
    if (z.NeueSeite)
        z.Text.remove(QStringLiteral("/P"));
    return z;
}

namespace {

constexpr int ReportPunkte = 9;
constexpr int KleinstePunkte = 6; // smaller would not be read on paper

QRect SeitenRechteck(QPagedPaintDevice& geraet, QPageLayout::Orientation lage)
{
    geraet.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), lage,
                                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    return geraet.pageLayout().paintRectPixels(geraet.logicalDpiX());
}

// The character columns at which a line too wide for the page is cut into strips: where every
// line has a blank (or has ended), so that the cells of a column stay together; a strip with no
// such place is cut at its full width.
QList<int> StreifenGrenzen(const QStringList& texte, int zeichen, int proSeite)
{
    QList<int> grenzen{0};
    while (grenzen.last() + proSeite < zeichen) {
        const int anfang = grenzen.last();
        int schnitt = anfang + proSeite;
        for (int c = anfang + proSeite; c > anfang + proSeite / 3; --c) {
            const bool frei = std::all_of(texte.cbegin(), texte.cend(), [c](const QString& t) {
                return c - 1 >= t.size() || t.at(c - 1).isSpace();
            });
            if (frei) {
                schnitt = c;
                break;
            }
        }
        grenzen << schnitt;
    }
    grenzen << zeichen;
    return grenzen;
}

} // namespace

int TTextReport::Drucke(QPagedPaintDevice& geraet, const QDateTime& zeit) const
{
    QList<TReportZeile> zeilen;
    QStringList texte;
    int zeichen = 0;
    for (const QString& roh : Zeilen) {
        zeilen << ZerlegeReportZeile(roh);
        texte << zeilen.last().Text;
        zeichen = std::max(zeichen, int(zeilen.last().Text.size()));
    }
    const auto breiteste = [&](int punkte) {
        int breite = 0;
        for (const TReportZeile& z : std::as_const(zeilen))
            breite = std::max(breite, QFontMetrics(ReportSchrift(punkte, z.Fett), &geraet)
                                          .horizontalAdvance(z.Text));
        return breite;
    };

    // A list wider than the page turns it to landscape, then takes a smaller face; what is wider
    // still goes on in strips of columns, each strip on pages of its own.
    QRect seite = SeitenRechteck(geraet, QPageLayout::Portrait);
    int punkte = ReportPunkte;
    if (breiteste(punkte) > seite.width()) {
        seite = SeitenRechteck(geraet, QPageLayout::Landscape);
        while (punkte > KleinstePunkte && breiteste(punkte) > seite.width())
            --punkte;
    }
    const int breite = seite.width();
    const int zeichenBreite =
        std::max(1, QFontMetrics(ReportSchrift(punkte, true), &geraet).horizontalAdvance(
                        QStringLiteral("MMMMMMMMMM")) / 10);
    const QList<int> grenzen =
        breiteste(punkte) > breite
            ? StreifenGrenzen(texte, zeichen, std::max(1, breite / zeichenBreite))
            : QList<int>{0, std::max(zeichen, 1)};

    QPainter p;
    if (!p.begin(&geraet))
        return 0;
    // The painter's origin is the top-left corner inside the margins.
    const QFont titelSchrift = ReportSchrift(20, true);
    const QFont fussSchrift = ReportSchrift(10, false);
    const int fussHoehe = QFontMetrics(fussSchrift, &geraet).height();
    const int zeilenHoehe = QFontMetrics(ReportSchrift(punkte, false), &geraet).height();
    const int unten = seite.height() - fussHoehe;

    int nummer = 1;
    auto fuss = [&] {
        p.setFont(fussSchrift);
        const QRect r(0, unten, breite, fussHoehe);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, FussLinks);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter,
                   zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Seite ") + QString::number(nummer));
    };
    auto neueSeite = [&] {
        fuss();
        geraet.newPage();
        ++nummer;
    };

    p.setFont(titelSchrift);
    const int titelHoehe = QFontMetrics(titelSchrift, &geraet).height();
    p.drawText(QRect(0, 0, breite, titelHoehe), Qt::AlignLeft | Qt::AlignVCenter, Titel);
    int y = titelHoehe + zeilenHoehe / 2;
    for (int s = 0; s + 1 < grenzen.size(); ++s) {
        if (s > 0) {
            neueSeite();
            y = 0;
        }
        bool seiteLeer = true; // no line on this page yet: a page mark opens no empty page
        for (const TReportZeile& z : std::as_const(zeilen)) {
            if ((z.NeueSeite && !seiteLeer) || y + zeilenHoehe > unten) {
                neueSeite();
                y = 0;
            }
            p.setFont(ReportSchrift(punkte, z.Fett));
            p.drawText(QRect(0, y, breite, zeilenHoehe), Qt::AlignLeft | Qt::AlignVCenter,
                       z.Text.mid(grenzen[s], grenzen[s + 1] - grenzen[s]));
            y += zeilenHoehe;
            seiteLeer = false;
        }
    }
    fuss();
    p.end();
    return nummer;
}
