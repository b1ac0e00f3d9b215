#include "statistics/UTextReport.h"

#include "screens/ULwSchrift.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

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

int TTextReport::Drucke(QPagedPaintDevice& geraet, const QDateTime& zeit) const
{
    geraet.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&geraet))
        return 0;
    // The painter's origin is the top-left corner inside the margins.
    const QRect seite = geraet.pageLayout().paintRectPixels(geraet.logicalDpiX());
    const int breite = seite.width();
    const QFont titelSchrift = ReportSchrift(20, true);
    const QFont fussSchrift = ReportSchrift(10, false);
    const int fussHoehe = QFontMetrics(fussSchrift, &geraet).height();
    const int zeilenHoehe = QFontMetrics(ReportSchrift(9, false), &geraet).height();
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

    p.setFont(titelSchrift);
    const int titelHoehe = QFontMetrics(titelSchrift, &geraet).height();
    p.drawText(QRect(0, 0, breite, titelHoehe), Qt::AlignLeft | Qt::AlignVCenter, Titel);
    int y = titelHoehe + zeilenHoehe / 2;
    bool seiteLeer = true; // no line on this page yet: a page mark opens no empty page
    for (const QString& roh : Zeilen) {
        const TReportZeile z = ZerlegeReportZeile(roh);
        if ((z.NeueSeite && !seiteLeer) || y + zeilenHoehe > unten) {
            fuss();
            geraet.newPage();
            ++nummer;
            y = 0;
        }
        p.setFont(ReportSchrift(9, z.Fett));
        p.drawText(QRect(0, y, breite, zeilenHoehe), Qt::AlignLeft | Qt::AlignVCenter, z.Text);
        y += zeilenHoehe;
        seiteLeer = false;
    }
    fuss();
    p.end();
    return nummer;
}
