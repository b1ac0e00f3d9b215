/*
 * Edits the race settings and copies them between the controls and GlobalData->Session. A large
 * part of the code draws check boxes and radio buttons with wrapping captions: TKnopfArt supplies
 * the style constants for either kind, and TUmbruchKnopf uses them for measuring and painting.
 * Both tasks rest on the same text flags and offsets, so a change for one has to hold for the
 * other. The settings frame builds its long options from these buttons and drops the lane change
 * option on digital tracks.
 */
#include "series/ui/FrRennSettings.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The indicator of a check box or a radio button, as the style draws it.
template <class Knopf> struct TKnopfArt;
// The general template is only declared, so TUmbruchKnopf compiles just for the button types
// specialised here.
template <> struct TKnopfArt<QCheckBox>
{
    static constexpr QStyle::ControlElement Element = QStyle::CE_CheckBox;
    static constexpr QStyle::PixelMetric Breite = QStyle::PM_IndicatorWidth;
    static constexpr QStyle::PixelMetric Hoehe = QStyle::PM_IndicatorHeight;
    static constexpr QStyle::PixelMetric Abstand = QStyle::PM_CheckBoxLabelSpacing;
};
template <> struct TKnopfArt<QRadioButton>
{
    static constexpr QStyle::ControlElement Element = QStyle::CE_RadioButton;
    static constexpr QStyle::PixelMetric Breite = QStyle::PM_ExclusiveIndicatorWidth;
    static constexpr QStyle::PixelMetric Hoehe = QStyle::PM_ExclusiveIndicatorHeight;
    static constexpr QStyle::PixelMetric Abstand = QStyle::PM_RadioButtonLabelSpacing;
};

// A check box or radio button whose caption wraps onto further lines where its room is narrower
// than the caption, instead of asking the layout for the caption's whole length on one line
// (its least width otherwise): the long captions would make the race data as wide as they are,
// and the start centre's driver names narrow beside it. Its preferred width holds about 30
// characters; its height follows the width. A click anywhere on it presses it.
template <class Knopf> class TUmbruchKnopf : public Knopf
{
public:
    TUmbruchKnopf(const QString& text, QWidget* parent) : Knopf(text, parent)
    {
        // The policy lets a layout go below the preferred width, down to minimumSizeHint, and
        // tells it that the height depends on the width.
        QSizePolicy politik(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politik.setHeightForWidth(true);
        this->setSizePolicy(politik);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm = this->fontMetrics();
        // With a caption of 400 px, an average character of 7 px, a longest word of 90 px and 22
        // px left of the caption: min(400, 210) is 210, max(210, 91) stays 210, and the width is
        // 232. The longest word wins where it is wider than the 30 characters.
        const int bevorzugt =
            std::min(fm.horizontalAdvance(this->text()), 30 * fm.averageCharWidth());
        const int breite =
            TextLinks() + std::max(bevorzugt, minimumSizeHint().width() - TextLinks());
        return {breite, heightForWidth(breite)};
    }

    QSize minimumSizeHint() const override
    {
        // The longest word on a line of its own.
        int wort = 0;
        for (const QString& w : this->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wort = std::max(wort, this->fontMetrics().horizontalAdvance(w));
        return {TextLinks() + wort + 1, heightForWidth(TextLinks() + wort + 1)};
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int breite) const override
    {
        // A caption 45 px high beside an indicator of 16 px gives 47; a single line of 14 px gives
        // 18, as the indicator is then the taller.
        return std::max(Indikator().height(), TextRechteck(breite - TextLinks()).height()) + 2;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option = Option();
        // The indicator by the style (a skin's too), level with the first line; the caption
        // wrapped beside it, the focus frame around the caption.
        option.text.clear();
        // Otherwise the style could draw a focus frame of its own, in addition to the one around
        // the wrapped caption below.
        option.state &= ~QStyle::State_HasFocus;
        const int zeile = this->fontMetrics().height();
        // Styles centre the indicator vertically in the given rectangle; with the full height it
        // would sit beside the middle of a wrapped caption instead of its first line.
        option.rect.setHeight(std::max(Indikator().height(), zeile));
        p.drawControl(TKnopfArt<Knopf>::Element, option);
        // Centres the first line on a taller indicator: 20 px against a line of 14 px starts the
        // caption 3 px down. A smaller indicator gives 0, not a negative offset.
        const QRect text(TextLinks(), std::max(0, (Indikator().height() - zeile) / 2),
                         this->width() - TextLinks(), this->height());
        p.drawItemText(text, TextFlags, this->palette(), this->isEnabled(), this->text(),
                       QPalette::WindowText);
        if (this->hasFocus()) {
            QStyleOptionFocusRect fokus;
            fokus.initFrom(this);
            // TextRechteck measures from 0,0, so the result is moved to where the caption was
            // drawn and widened by one pixel on either side.
            fokus.rect =
                TextRechteck(text.width()).translated(text.topLeft()).adjusted(-1, 0, 1, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, fokus);
        }
    }

    // The base classes ask the style for the clickable area, which knows nothing of the wrapping
    // done here.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

private:
    // Shared by measuring and painting. Different flags could break the lines differently, and
    // heightForWidth would then reserve the wrong height.
    static constexpr int TextFlags =
        int(Qt::AlignLeft) | int(Qt::AlignTop) | int(Qt::TextWordWrap) | int(Qt::TextShowMnemonic);

    QStyleOptionButton Option() const
    {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        return option;
    }
    QSize Indikator() const
    {
        const QStyleOptionButton option = Option();
        return {this->style()->pixelMetric(TKnopfArt<Knopf>::Breite, &option, this),
                this->style()->pixelMetric(TKnopfArt<Knopf>::Hoehe, &option, this)};
    }
    // Left of the caption: the indicator and its gap.
    int TextLinks() const
    {
        const QStyleOptionButton option = Option();
        return Indikator().width() +
               this->style()->pixelMetric(TKnopfArt<Knopf>::Abstand, &option, this);
    }
    // The caption laid out in that width.
    QRect TextRechteck(int textBreite) const
    {
        // The height of 100000 leaves the wrapping room to run on; a button narrower than
        // indicator and gap would give a negative text width, which is raised to 1.
        return this->fontMetrics().boundingRect(QRect(0, 0, std::max(1, textBreite), 100000),
                                                TextFlags, this->text());
    }
};

using TUmbruchCheckBox = TUmbruchKnopf<QCheckBox>;
using TUmbruchRadioButton = TUmbruchKnopf<QRadioButton>;

} // namespace

TFrameRennSettings::TFrameRennSettings(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameRennSettings"));
    // Page "Renndaten": laps, time and how the race ends; page "Optionen": the switches.
    auto* seiten = new QTabWidget(this);
    auto* renndaten = new QWidget;
    auto* optionen = new QWidget;
    seiten->addTab(renndaten, QStringLiteral("Renndaten"));
    seiten->addTab(optionen, QStringLiteral("Optionen"));
    edRennRunden = new QLineEdit(renndaten);
    edRennRunden->setObjectName(QStringLiteral("edRennRunden"));
    edRennRunden->setValidator(new QIntValidator(0, 100000, edRennRunden));
    edRennZeit = new QLineEdit(renndaten);
    edRennZeit->setObjectName(QStringLiteral("edRennzeit"));
    edRennZeit->setValidator(new QIntValidator(0, 100000, edRennZeit));
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(edRennZeit);
    zeit->addWidget(new QLabel(QStringLiteral("Min."), renndaten));
    auto* form = new QFormLayout(renndaten);
    form->addRow(QStringLiteral("Rennrunden"), edRennRunden);
    form->addRow(QStringLiteral("Rennzeit"), zeit);
    auto* ende = new QGroupBox(QStringLiteral("Rennende"), renndaten);
    auto* endeSpalte = new QVBoxLayout(ende);
    // Plain ASCII, so QLatin1String reads it correctly; a caption with umlauts would need another
    // conversion.
    const char* enden[] = {"Alle fahren Rennen zu Ende", "Wenn Sieger im Ziel ist",
                           "Wenn Sieger im Ziel und andere fahren Runde zu Ende"};
    const char* namen[] = {"rbAlleFahrenZuEnde", "rbSiegerImZiel", "rbSiegerImZielAndereZuEnde"};
    // The index is the value kept in Session.RennEnde, so the order of both arrays must not
    // change. The common parent makes the three buttons exclude each other.
    for (int i = 0; i < 3; ++i) {
        rbRennEnde[i] = new TUmbruchRadioButton(QLatin1String(enden[i]), ende);
        rbRennEnde[i]->setObjectName(QLatin1String(namen[i]));
        endeSpalte->addWidget(rbRennEnde[i]);
    }
    form->addRow(ende);
    cbRennzeitStart = new TUmbruchCheckBox(
        QStringLiteral("Rennzeit erst nach erster Start/Ziel Durchfahrt starten"), optionen);
    cbRennzeitStart->setToolTip(QStringLiteral("Die Rennzeit wird erst gestartet wenn nach dem "
                                               "Start das erste Fahrzeug über Start/Ziel fährt"));
    cbQualiTankInhalt = new TUmbruchCheckBox(QStringLiteral("Beim Start des Rennens wird der "
                                                            "Tankinhalt von der Qualifikation "
                                                            "übernommen"),
                                             optionen);
    cbQualiTankInhalt->setToolTip(
        QStringLiteral("Beim Start des Rennens wird der TankInhalt von der Qualifikation "
                       "übernommen (diese Einstellung ist nur für ein Einfaches Rennen wirksam)"));
    cbSpurwechsel = new TUmbruchCheckBox(QStringLiteral("Mit Spurwechsel beim Rennen"), optionen);
    auto* schalter = new QVBoxLayout(optionen);
    schalter->addWidget(cbRennzeitStart);
    schalter->addWidget(cbQualiTankInhalt);
    schalter->addWidget(cbSpurwechsel);
    schalter->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(seiten);
    rbRennEnde[0]->setChecked(true);
}

void TFrameRennSettings::LadeWerte()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    edRennRunden->setText(QString::number(s.RennRunden));
    edRennZeit->setText(QString::number(s.RennZeit));
    rbRennEnde[s.RennEnde <= 2 ? s.RennEnde : 0]->setChecked(true);
    cbSpurwechsel->setChecked(s.cbSpurwechselEinfachesRennen);
    cbQualiTankInhalt->setChecked(s.cbQualiTankInhalt);
    cbRennzeitStart->setChecked(s.cbRennzeitStart);
    // Must follow the line that restores cbSpurwechsel, or a stored tick would survive on the
    // hidden box and be saved again.
    PruefeDigital();
}

void TFrameRennSettings::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tSession& s = GlobalData->Session;
    s.RennRunden = StrToIntSicher(edRennRunden->text());
    s.RennZeit = StrToIntSicher(edRennZeit->text());
    s.RennEnde = rbRennEnde[2]->isChecked() ? 2 : rbRennEnde[1]->isChecked() ? 1 : 0;
    s.cbSpurwechselEinfachesRennen = cbSpurwechsel->isChecked();
    s.cbQualiTankInhalt = cbQualiTankInhalt->isChecked();
    s.cbRennzeitStart = cbRennzeitStart->isChecked();
}

void TFrameRennSettings::PruefeDigital()
{
    const bool digital = TimerData && TimerData->CourseTyp != 0;
    // Returning to an analogue track shows the box again but leaves it unticked until LadeWerte or
    // the user sets it.
    cbSpurwechsel->setVisible(!digital);
    if (digital)
        cbSpurwechsel->setChecked(false);
}
