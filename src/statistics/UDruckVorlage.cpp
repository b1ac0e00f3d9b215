/*
 * Turns a template kind into its folder and file list, and a zoom text into the rectangle the
 * picture takes on the page. DruckeVorlagenBild then paints the picture once per copy and lays the
 * texts over it at the same scale, so both stay aligned at any zoom.
 */
#include "statistics/UDruckVorlage.h"

#include "core/ULkData.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"

#include <QDir>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

QString DruckVorlagenOrdner(int art)
{
    if (!GlobalData)
        return {};
    switch (art) {
    case dvEinfachesRennen:
        return GlobalData->DatenPfad + QStringLiteral("DruckVorlagen/EinfachesRennen/");
    case dvSerie:
        return GlobalData->DatenPfad + QStringLiteral("DruckVorlagen/Serie/");
    default:
        return {};
    }
}

QStringList DruckVorlagenListe(int art)
{
    const QString ordner = DruckVorlagenOrdner(art);
    // An empty path must not reach QDir, which would take it as the working directory and list
    // that.
    if (ordner.isEmpty())
        return {};
    // Without QDir::CaseSensitive the name filter ignores letter case, as on Windows.
    return QDir(ordner).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden,
                                  QDir::Name | QDir::IgnoreCase);
}

double DruckFaktor(const QString& zoomText)
{
    bool ok = false;
    const int prozent = zoomText.trimmed().toInt(&ok);
    // " 150 " gives 1.5 and "abc" gives 0.01; the zoom range is not applied here, so "250" gives
    // 2.5.
    return ok ? prozent / 100.0 : 0.01;
}

QRect DruckZiel(const QSize& seite, const QSize& bild, double faktor)
{
    QRect ziel;
    TLwScreen::EinpassenRechteck(QRect(QPoint(0, 0), seite), QRect(QPoint(0, 0), bild), ziel,
                                 faktor);
    return ziel;
}

int DruckeVorlagenBild(QPagedPaintDevice& geraet, const QImage& bild,
                       const std::vector<TLwDruckText>& texte, double faktor, int kopien)
{
    if (bild.isNull() || kopien < 1)
        return 0;
    QPainter p;
    if (!p.begin(&geraet))
        return 0;
    const QRect ziel = DruckZiel(QSize(geraet.width(), geraet.height()), bild.size(), faktor);
    for (int k = 0; k < kopien; ++k) {
        // Painting begins on an open first page, so only the later copies ask for a new one.
        if (k > 0)
            geraet.newPage();
        p.drawImage(ziel, bild);
        // The texts in the picture's coordinates, scaled onto the page with it.
        p.save();
        p.translate(ziel.topLeft());
        p.scale(double(ziel.width()) / bild.width(), double(ziel.height()) / bild.height());
        for (const TLwDruckText& t : texte) {
            // ReplaceClip keeps this clip from being intersected with the previous text's; NoClip
            // lifts that one for a text without a clip of its own.
            p.setClipRect(t.Ausschnitt, t.Ausschnitt.isEmpty() ? Qt::NoClip : Qt::ReplaceClip);
            p.setFont(t.Schrift);
            p.setPen(t.Farbe);
            p.drawText(t.Grundlinie, t.Text);
        }
        // Drops scale and clip, since the next copy's picture is placed in device pixels again.
        p.restore();
    }
    p.end();
    return kopien;
}
