/*
 * Edits one fuel-level curve held in m_Kurve as whole tenths and shows it as a line with markers.
 * The buttons, a mouse drag and a loaded template change m_Kurve first and then call Zeichne,
 * which rebuilds the title and both series from it, so the chart never holds a value of its own.
 * Mouse events reach the curve through eventFilter, which turns a position into chart values for
 * ZiehePunkt. Templates pass between TObjectDB and the curve as XML documents.
 */
#include "devices/ui/FrEditCUValues.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "race/ui/KurvenChart.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

QPushButton* CUKnopf(QWidget* parent, const QString& text, const QString& name)
{
    auto* knopf = new QPushButton(text, parent);
    knopf->setObjectName(name);
    return knopf;
}

} // namespace

TFrameEditCUValues::TFrameEditCUValues(QWidget* parent, const QString& titel, const QString& achse)
    : QWidget(parent), m_Titel(titel)
{
    setObjectName(QStringLiteral("FrameEditCUValues"));
    seWert = new QSpinBox(this);
    seWert->setObjectName(QStringLiteral("seWert"));
    seWert->setRange(1, CUWertMax);
    seWert->setValue(8);
    btnPlus = CUKnopf(this, QStringLiteral("+"), QStringLiteral("btnPlus"));
    btnMinus = CUKnopf(this, QStringLiteral("-"), QStringLiteral("btnMinus"));
    btnSetze = CUKnopf(this, QStringLiteral("Setze"), QStringLiteral("btnSetze"));
    btnDrucken = CUKnopf(this, QStringLiteral("Drucken"), QStringLiteral("btnDrucken"));
    lbTankstand = new QLabel(this);
    lbTankstand->setObjectName(QStringLiteral("lbTankstand"));
    FrameVorlage = new TFrameObjectSaveDialog(this, otCUValues, QStringLiteral("Vorlage CU-Werte"));
    FrameVorlage->OnVorlageLaden = [this](const QString& name) { VorlageLaden(name); };
    FrameVorlage->OnVorlageSpeichern = [this](const QString& name) { VorlageSpeichern(name); };

    Linie = new QLineSeries;
    Punkte = new QScatterSeries;
    Punkte->setMarkerSize(8);
    const TKurvenChart chart =
        BaueKurvenChart(this, {Linie, Punkte}, QStringLiteral("TankStand (%)"), achse, this);
    m_Chart = chart.Chart;
    chart.AchseX->setRange(0, 100);
    chart.AchseY->setRange(0, CUWertMax);
    // One tick per whole value: a top of 15 needs 16 ticks (0, 1, ... 15). With another count the
    // ticks would fall between whole numbers, which the "%d" labels cannot show.
    chart.AchseY->setTickCount(CUWertMax + 1);
    chart.AchseY->setLabelFormat(QStringLiteral("%d"));
    ChartView = chart.View;

    auto* leiste = new QGridLayout;
    leiste->addWidget(btnPlus, 0, 0);
    leiste->addWidget(btnMinus, 1, 0);
    leiste->addWidget(seWert, 0, 1);
    leiste->addWidget(btnSetze, 1, 1);
    leiste->addWidget(btnDrucken, 0, 2);
    leiste->addWidget(lbTankstand, 1, 2);
    leiste->addWidget(FrameVorlage, 0, 3, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(leiste);
    layout->addWidget(ChartView, 1);

    connect(btnPlus, &QPushButton::clicked, this, [this] {
        CUKurvePlus(m_Kurve);
        Zeichne();
    });
    connect(btnMinus, &QPushButton::clicked, this, [this] {
        CUKurveMinus(m_Kurve);
        Zeichne();
    });
    connect(btnSetze, &QPushButton::clicked, this, [this] {
        SetzeCUKurve(m_Kurve, seWert->value());
        Zeichne();
    });
    connect(btnDrucken, &QPushButton::clicked, this, &TFrameEditCUValues::Drucke);
    // The first drawing needs the chart and both series, so it comes last; it shows the standard
    // curve m_Kurve starts with.
    Zeichne();
}

// Takes a copy and clamps it to the axis range in tenths: with a top value of 15, a stored 170
// becomes 150 and -5 becomes 0. The caller's curve stays as it was.
void TFrameEditCUValues::SetzeKurve(const tCUKurve& kurve, const QString& vorlagenName)
{
    m_Kurve = kurve;
    for (qint32& p : m_Kurve)
        p = qBound(0, p, CUWertMax * 10);
    m_VorlagenName = vorlagenName;
    Zeichne();
}

bool TFrameEditCUValues::FromXML(const QString& dokument, const QString& vorlagenName)
{
    // Parsed into a local curve, so a document that fails halfway cannot leave a mix of old and
    // new points in m_Kurve.
    tCUKurve kurve;
    if (!LeseCUWerteVorlage(dokument, kurve)) {
        // The curve shown is then no longer the one before, nor the template's: every point
        // at 5, without the template's name.
        SetzeKurve(CUKurveErsatz(), QString());
        // The chart already shows the replacement curve when this message comes up.
        ZeigeFehler(QStringLiteral("CU-Werte Vorlage \"%1\" konnte nicht geladen werden")
                        .arg(vorlagenName));
        return false;
    }
    SetzeKurve(kurve, vorlagenName);
    return true;
}

void TFrameEditCUValues::ZiehePunkt(double prozent, double wert)
{
    // Redraws only when ZieheCUPunkt answers true; otherwise the chart is left alone during the
    // drag.
    if (ZieheCUPunkt(m_Kurve, prozent, wert))
        Zeichne();
}

QString TFrameEditCUValues::ChartTitel() const
{
    return m_VorlagenName.isEmpty() ? m_Titel : m_Titel + QStringLiteral(" - ") + m_VorlagenName;
}

void TFrameEditCUValues::Zeichne()
{
    m_Chart->setTitle(ChartTitel());
    // Stored tenths become chart values here: a point of 85 at index 3 is drawn at 20 % and 8.5.
    // Both series get the same list, so the markers sit on the line's corners.
    QList<QPointF> punkte;
    for (int i = 0; i <= 15; ++i)
        punkte << QPointF(CUKurveProzent(i), m_Kurve[i] / 10.0);
    Linie->replace(punkte);
    Punkte->replace(punkte);
}

bool TFrameEditCUValues::eventFilter(QObject* objekt, QEvent* ereignis)
{
    QPointF wert;
    bool links = false;
    if (KurvenMausWert(m_Chart, ChartView, objekt, ereignis, Linie, wert, links)) {
        // The limits guard the label alone, as the mouse can be beside the plot area. The German
        // locale writes 42.46 as "42,5".
        if (wert.x() >= 0.0 && wert.x() <= 100.0)
            lbTankstand->setText(QStringLiteral("TankStand: %1 %")
                                     .arg(QLocale(QLocale::German).toString(wert.x(), 'f', 1)));
        if (links)
            ZiehePunkt(wert.x(), wert.y());
    }
    // The event is passed on even after a drag step, so the chart view still handles it.
    return QWidget::eventFilter(objekt, ereignis);
}

void TFrameEditCUValues::Drucke()
{
    DruckeKurvenChart(ChartView, this, QStringLiteral("Fahrparameter CU"));
}

void TFrameEditCUValues::VorlageLaden(const QString& name)
{
    QString dokument;
    // Whatever document comes back is judged by FromXML, which holds the one error path for
    // loading: message, replacement curve and no template name.
    TObjectDB().Laden(otCUValues, name, dokument);
    FromXML(dokument, name);
}

void TFrameEditCUValues::VorlageSpeichern(const QString& name)
{
    TObjectDB store;
    QString dokument, fehler;
    // The store is asked only after the document was written. An empty `fehler` therefore means
    // the store refused, and its own error text is shown; that is why one store object is kept for
    // both calls.
    if (!SchreibeCUWerteVorlage(m_Kurve, name, dokument, fehler) ||
        !store.SpeichernXML(otCUValues, name, dokument)) {
        ZeigeFehler(QStringLiteral("CU-Werte Vorlage konnte nicht gespeichert werden:\n") +
                    (fehler.isEmpty() ? store.LetzterFehler() : fehler));
        return;
    }
    // The name changes only after a successful save, so after a failure the title still shows the
    // previous template.
    m_VorlagenName = name;
    Zeichne();
}
