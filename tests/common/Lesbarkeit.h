// Readability of what a window draws, for the tests of every subsystem: the contrast ratio of
// the WCAG, the contrast of the text in a grabbed picture, the contrast of a check box's or
// radio button's indicator, the skins the program ships, and whether a caption fits its widget.
#pragma once

#include "core/ULkFarbe.h"
#include "core/ui/FMainSkins.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Lesbarkeit {

// The contrast ratio as the WCAG define it (the program's own measure).
inline double Kontrast(const QColor& a, const QColor& b)
{
    return FarbKontrast(a, b);
}

// The most frequent colour of a picture: the fill behind a text.
inline QColor Fuellung(const QImage& bild)
{
    QHash<QRgb, int> anzahl;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            ++anzahl[bild.pixel(x, y) | 0xff000000u];
    QRgb fuellung = 0;
    int meiste = -1;
    for (auto it = anzahl.cbegin(); it != anzahl.cend(); ++it)
        if (it.value() > meiste) {
            meiste = it.value();
            fuellung = it.key();
        }
    return QColor(fuellung);
}

// The pixel colour that stands out most from the fill: the core of the letters.
inline QColor Schrift(const QImage& bild)
{
    const QColor fuellung = Fuellung(bild);
    QColor bester = fuellung;
    double kontrast = 1.0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c(bild.pixel(x, y) | 0xff000000u);
            const double k = Kontrast(fuellung, c);
            if (k > kontrast) {
                kontrast = k;
                bester = c;
            }
        }
    return bester;
}

// How readable the text drawn in `bild` is: the contrast between its fill and its letters.
inline double TextKontrast(const QImage& bild)
{
    return Kontrast(Fuellung(bild), Schrift(bild));
}

// How well a check box's or radio button's indicator shows, as drawn now (the button or tree
// must be laid out; its state is not changed). `Rahmen`: the box or circle against what surrounds
// it, the largest contrast of any pixel inside the indicator to the button's fill. `Marke`:
// the check mark or dot against the indicator's own inside (its edge left out), as a text's
// contrast is measured; 1 when the inside is one colour (nothing marked).
struct tIndikatorKontrast
{
    double Rahmen = 1.0;
    double Marke = 1.0;
};

// The indicator at `feld` of a grabbed picture whose most frequent colour is its surroundings.
inline tIndikatorKontrast IndikatorKontrast(const QImage& foto, const QRect& feld)
{
    const QImage bild = foto.convertToFormat(QImage::Format_RGB32);
    tIndikatorKontrast k;
    const QRect innen = feld.intersected(bild.rect());
    if (innen.isEmpty())
        return k;
    const QColor umgebung = Fuellung(bild);
    for (int y = innen.top(); y <= innen.bottom(); ++y)
        for (int x = innen.left(); x <= innen.right(); ++x)
            k.Rahmen = std::max(k.Rahmen, Kontrast(umgebung, QColor(bild.pixel(x, y))));
    // The inside: a quarter of the indicator in from each side leaves the edge out.
    const int rand = std::max(2, innen.width() / 4);
    const QRect kern = innen.adjusted(rand, rand, -rand, -rand);
    if (kern.width() > 0 && kern.height() > 0) {
        const QColor fuellung = Fuellung(bild.copy(innen.adjusted(2, 2, -2, -2)));
        // The mark lies in the middle: the colour of the middle that stands out most.
        for (int y = kern.top(); y <= kern.bottom(); ++y)
            for (int x = kern.left(); x <= kern.right(); ++x)
                k.Marke = std::max(k.Marke, Kontrast(fuellung, QColor(bild.pixel(x, y))));
    }
    return k;
}

inline tIndikatorKontrast IndikatorKontrast(QAbstractButton* knopf)
{
    QStyleOptionButton option;
    option.initFrom(knopf);
    const bool radio = qobject_cast<QRadioButton*>(knopf) != nullptr;
    const QRect feld = knopf->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, knopf);
    return IndikatorKontrast(knopf->grab().toImage(), feld);
}

// The check box of an item of a tree or list (column 0), against the row around it.
inline tIndikatorKontrast IndikatorKontrast(QTreeWidget* baum, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(baum->viewport());
    option.rect = baum->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    option.checkState = item->checkState(0);
    const QRect feld =
        baum->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, baum);
    return IndikatorKontrast(baum->viewport()->grab(option.rect).toImage(),
                             feld.translated(-option.rect.topLeft()));
}

// The skins the program ships: no skin first, then the built-in ones and those of the data
// folder it installs, each with its style sheet.
inline QList<std::pair<QString, QString>> MitgelieferteSkins()
{
    const TSkinVerwaltung skins(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/Skins"));
    QList<std::pair<QString, QString>> liste{{QStringLiteral("ohne Skin"), QString()}};
    for (const QString& name : TSkinVerwaltung::InterneSkins() + skins.ExterneSkins())
        liste.append({name, skins.StyleSheet(name)});
    return liste;
}

// Puts the application's style sheet back as it was.
class StyleSheetZurueck
{
public:
    StyleSheetZurueck() : m_Alt(qApp->styleSheet()) {}
    ~StyleSheetZurueck() { qApp->setStyleSheet(m_Alt); }
    StyleSheetZurueck(const StyleSheetZurueck&) = delete;
    StyleSheetZurueck& operator=(const StyleSheetZurueck&) = delete;

private:
    QString m_Alt;
};

// Room a label's text needs beyond its contents (0 when it fits); the text as laid out, in
// the label's own font.
inline int FehlendeBreite(const QLabel* label)
{
    const QFontMetrics fm(label->font());
    int breite = 0;
    for (const QString& zeile : label->text().split(QLatin1Char('\n')))
        breite = std::max(breite, fm.horizontalAdvance(zeile));
    const int platz = label->contentsRect().width() - 2 * label->margin() - label->indent();
    return std::max(0, breite - platz);
}

// Room a button's caption (and its icon) needs beyond the contents area the style gives it.
inline int FehlendeBreite(const QAbstractButton* knopf)
{
    QStyleOptionButton option;
    option.initFrom(knopf);
    option.text = knopf->text();
    option.icon = knopf->icon();
    option.iconSize = knopf->iconSize();
    const bool radio = knopf->inherits("QRadioButton");
    const bool check = knopf->inherits("QCheckBox");
    const QRect inhalt = knopf->style()->subElementRect(radio   ? QStyle::SE_RadioButtonContents
                                                        : check ? QStyle::SE_CheckBoxContents
                                                                : QStyle::SE_PushButtonContents,
                                                        &option, knopf);
    const QFontMetrics fm(knopf->font());
    int breite = 0;
    for (const QString& zeile : knopf->text().split(QLatin1Char('\n')))
        breite = std::max(breite, fm.horizontalAdvance(QString(zeile).remove(QLatin1Char('&'))));
    if (!knopf->icon().isNull())
        breite += knopf->iconSize().width() + 4;
    return std::max(0, breite - inhalt.width());
}

} // namespace Lesbarkeit
