/*
 * Edits the fuel consumption per lap as a curve over lap time, given by a fast corner, a slow
 * corner and a middle point that can be dragged. m_Werte is the one state; the spin boxes and the
 * chart are views of it. Input from the fields passes through FelderGeaendert, a drag through
 * eventFilter and ZieheMittelpunkt, and both end in Zeichne. LadeWerte goes the other way and
 * refills the fields, with m_Laedt holding back their signals. Templates travel as XML between
 * this record and the object database.
 */
#include "race/ui/FrTankSimulation.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "race/UTankSimulation.h"
#include "race/ui/KurvenChart.h"

#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

// One decimal is kept and the German locale shows a decimal comma. A value set with more digits is
// rounded for display: 1.23 becomes 1.2.
QDoubleSpinBox* Feld(QWidget* parent, const QString& name)
{
    auto* feld = new QDoubleSpinBox(parent);
    feld->setObjectName(name);
    feld->setRange(0.0, 99.0);
    feld->setDecimals(1);
    feld->setSingleStep(0.1);
    feld->setLocale(QLocale(QLocale::German, QLocale::Germany));
    return feld;
}

} // namespace

TFrameTankSimulation::TFrameTankSimulation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTankSimulation"));
    // Gives m_Werte a usable curve before the final LadeWerte call reads it.
    TankSimuStandardwerte(m_Werte);

    seVerbrauchSchnell = Feld(this, QStringLiteral("seVerbrauchSchnell"));
    seVerbrauchLangsam = Feld(this, QStringLiteral("seVerbrauchLangsam"));
    seRzSchnell = Feld(this, QStringLiteral("seRzSchnell"));
    seRzLangsam = Feld(this, QStringLiteral("seRzLangsam"));
    lblVorlage = new QLabel(this);
    lblVorlage->setTextFormat(Qt::PlainText);
    lblVorlage->setObjectName(QStringLiteral("lblVorlage"));
    FrameVorlage =
        new TFrameObjectSaveDialog(this, otTankSimu, QStringLiteral("Vorlage Tank-Verbrauch"));
    FrameVorlage->OnVorlageLaden = [this](const QString& name) { VorlageLaden(name); };
    FrameVorlage->OnVorlageSpeichern = [this](const QString& name) { VorlageSpeichern(name); };

    Kurve = new QLineSeries;
    Hilfslinien = new QLineSeries;
    Hilfslinien->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    Mittelpunkt = new QScatterSeries;
    Mittelpunkt->setMarkerSize(10);
    const TKurvenChart chart =
        BaueKurvenChart(this, {Kurve, Hilfslinien, Mittelpunkt}, QStringLiteral("Rundenzeit (s)"),
                        QStringLiteral("Verbrauch pro Runde"), this);
    m_Chart = chart.Chart;
    m_AchseX = chart.AchseX;
    m_AchseY = chart.AchseY;
    ChartView = chart.View;

    auto* felder = new QGridLayout;
    felder->addWidget(new QLabel(QStringLiteral("Verbrauch schnell"), this), 0, 0);
    felder->addWidget(seVerbrauchSchnell, 0, 1);
    felder->addWidget(new QLabel(QStringLiteral("Rundenzeit schnell (s)"), this), 0, 2);
    felder->addWidget(seRzSchnell, 0, 3);
    felder->addWidget(new QLabel(QStringLiteral("Verbrauch langsam"), this), 1, 0);
    felder->addWidget(seVerbrauchLangsam, 1, 1);
    felder->addWidget(new QLabel(QStringLiteral("Rundenzeit langsam (s)"), this), 1, 2);
    felder->addWidget(seRzLangsam, 1, 3);
    felder->addWidget(lblVorlage, 2, 0, 1, 2);
    felder->addWidget(FrameVorlage, 2, 2, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(felder);
    layout->addWidget(ChartView, 1);

    for (QDoubleSpinBox* f : {seVerbrauchSchnell, seVerbrauchLangsam, seRzSchnell, seRzLangsam})
        connect(f, &QDoubleSpinBox::valueChanged, this, &TFrameTankSimulation::FelderGeaendert);
    // Needs the fields, the series and both axes, so it stands at the end.
    LadeWerte(m_Werte);
}

// Takes over seven fields by name, completes and corrects them in m_Werte, then refreshes fields,
// label and chart. The caller's record stays unchanged.
void TFrameTankSimulation::LadeWerte(const tTankSimuVerbrauch& v)
{
    m_Werte.eVerbrauchSchnell = v.eVerbrauchSchnell;
    m_Werte.eVerbrauchLangsam = v.eVerbrauchLangsam;
    m_Werte.eRzSchnell = v.eRzSchnell;
    m_Werte.eRzLangsam = v.eRzLangsam;
    m_Werte.ePktX1 = v.ePktX1;
    m_Werte.ePktY1 = v.ePktY1;
    m_Werte.edNameVorlage = v.edNameVorlage;
    // Empty fields of a record never stored get the defaults.
    tTankSimuVerbrauch standard;
    TankSimuStandardwerte(standard);
    // Defaults apply only if both values of a pair are 0; a pair of 0 and 12 is left for the
    // correction below. Lap times and consumption are judged separately.
    if (m_Werte.eRzSchnell == 0.0 && m_Werte.eRzLangsam == 0.0) {
        m_Werte.eRzSchnell = standard.eRzSchnell;
        m_Werte.eRzLangsam = standard.eRzLangsam;
    }
    if (m_Werte.eVerbrauchSchnell == 0.0 && m_Werte.eVerbrauchLangsam == 0.0) {
        m_Werte.eVerbrauchSchnell = standard.eVerbrauchSchnell;
        m_Werte.eVerbrauchLangsam = standard.eVerbrauchLangsam;
    }
    // Runs after the defaults, so that it sees the final corner values.
    KorrigiereTankKurve(m_Werte);
    // Each setValue can emit valueChanged. Without the flag the first one would make
    // FelderGeaendert copy the three fields not yet refilled over the values just loaded.
    m_Laedt = true;
    seVerbrauchSchnell->setValue(m_Werte.eVerbrauchSchnell);
    seVerbrauchLangsam->setValue(m_Werte.eVerbrauchLangsam);
    seRzSchnell->setValue(m_Werte.eRzSchnell);
    seRzLangsam->setValue(m_Werte.eRzLangsam);
    m_Laedt = false;
    lblVorlage->setText(m_Werte.edNameVorlage);
    Zeichne();
}

void TFrameTankSimulation::SpeichereWerte(tTankSimuVerbrauch& v) const
{
    v.eVerbrauchSchnell = m_Werte.eVerbrauchSchnell;
    v.eVerbrauchLangsam = m_Werte.eVerbrauchLangsam;
    v.eRzSchnell = m_Werte.eRzSchnell;
    v.eRzLangsam = m_Werte.eRzLangsam;
    v.ePktX1 = m_Werte.ePktX1;
    v.ePktY1 = m_Werte.ePktY1;
    v.edNameVorlage = m_Werte.edNameVorlage;
}

bool TFrameTankSimulation::FromXML(const QString& dokument)
{
    // Reading goes into a copy, so a document that fails halfway leaves the current curve
    // untouched.
    tTankSimuVerbrauch v = m_Werte;
    if (dokument.trimmed().isEmpty() || !LeseTankSimuVorlage(dokument, v)) {
        ZeigeFehler(QStringLiteral("Tankverbrauch Vorlage konnte nicht geladen werden"));
        return false;
    }
    LadeWerte(v);
    return true;
}

bool TFrameTankSimulation::ToXML(const QString& name, QString& dokument, QString& fehler) const
{
    return SchreibeTankSimuVorlage(m_Werte, name, dokument, fehler);
}

double TFrameTankSimulation::VerbrauchBeiRundenzeit(double rundenzeit) const
{
    return ::VerbrauchBeiRundenzeit(m_Werte, rundenzeit);
}

void TFrameTankSimulation::FelderGeaendert()
{
    if (m_Laedt)
        return;
    // All four fields are read back whichever one changed, so after a load the first edit also
    // replaces the other values by their displayed, rounded form.
    m_Werte.eVerbrauchSchnell = seVerbrauchSchnell->value();
    m_Werte.eVerbrauchLangsam = seVerbrauchLangsam->value();
    m_Werte.eRzSchnell = seRzSchnell->value();
    m_Werte.eRzLangsam = seRzLangsam->value();
    KorrigiereTankKurve(m_Werte);
    Zeichne();
}

// Fits the axes to the corners with 1 s to spare on each side: lap times 8 and 12 give 7 to 13.
// The lower end stops at 0, so 0.6 gives 0 and not -0.4.
void TFrameTankSimulation::Zeichne()
{
    const tTankSimuVerbrauch& v = m_Werte;
    const double xMin = qMax(0.0, v.eRzSchnell - 1.0);
    const double xMax = v.eRzLangsam + 1.0;
    m_AchseX->setRange(xMin, xMax);
    // A fast consumption of 4 gives an axis up to 5; the 0.1 keeps the range from collapsing when
    // the consumption is 0.
    m_AchseY->setRange(0.0, qMax(0.1, 1.25 * v.eVerbrauchSchnell));
    // The outer points lie far beyond the axis ends, so the curve runs level to both edges of the
    // chart: consumption stays constant below the fast and above the slow lap time.
    Kurve->replace(QList<QPointF>{{-100.0, v.eVerbrauchSchnell},
                                  {v.eRzSchnell, v.eVerbrauchSchnell},
                                  {v.ePktX1, v.ePktY1},
                                  {v.eRzLangsam, v.eVerbrauchLangsam},
                                  {xMax + 100.0, v.eVerbrauchLangsam}});
    Mittelpunkt->replace(QList<QPointF>{{v.ePktX1, v.ePktY1}});
}

void TFrameTankSimulation::ZieheMittelpunkt(double rundenzeit, double verbrauch)
{
    // Rounded first and limited afterwards, so the limits have the last word over the point that
    // is stored.
    double x = AufZehntel(rundenzeit);
    double y = AufZehntel(verbrauch);
    BegrenzeMittelpunkt(m_Werte, x, y);
    m_Werte.ePktX1 = x;
    m_Werte.ePktY1 = y;
    Zeichne();
}

void TFrameTankSimulation::ZeigeHilfslinien(double rundenzeit)
{
    const double y = VerbrauchBeiRundenzeit(rundenzeit);
    // Three points form an angle: up from the axis to the curve, then left to the edge. The left
    // end is the axis minimum, as the visible range need not start at 0. The pointer's height
    // plays no part.
    Hilfslinien->replace(QList<QPointF>{{rundenzeit, 0.0}, {rundenzeit, y}, {m_AchseX->min(), y}});
}

// Watches the chart's viewport for mouse events and passes each one on to the base class, so the
// chart view still receives them.
bool TFrameTankSimulation::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt != ChartView->viewport())
        return QWidget::eventFilter(objekt, ereignis);
    const auto typ = ereignis->type();
    if (typ != QEvent::MouseButtonPress && typ != QEvent::MouseMove &&
        typ != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(objekt, ereignis);
    const auto* maus = static_cast<QMouseEvent*>(ereignis);
    const QPointF wert =
        m_Chart->mapToValue(ChartView->mapToScene(maus->position().toPoint()), Kurve);
    if (typ == QEvent::MouseButtonPress && maus->button() == Qt::LeftButton) {
        const QPointF punkt =
            m_Chart->mapToPosition(QPointF(m_Werte.ePktX1, m_Werte.ePktY1), Kurve);
        const QPointF hier = ChartView->mapToScene(maus->position().toPoint());
        // The hit test works in screen units, so it feels the same at any axis scale. An offset of
        // 6 and 5 gives about 7.8 and starts a drag; 6 and 6 gives about 8.5 and does not.
        m_Zieht = QLineF(punkt, hier).length() <= 8.0;
    } else if (typ == QEvent::MouseButtonRelease) {
        m_Zieht = false;
    } else {
        // The point is moved before the guide lines are set, so they meet the changed curve.
        if (m_Zieht)
            ZieheMittelpunkt(wert.x(), wert.y());
        ZeigeHilfslinien(wert.x());
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void TFrameTankSimulation::VorlageLaden(const QString& name)
{
    QString dokument;
    TObjectDB().Laden(otTankSimu, name, dokument);
    // An empty document is refused by FromXML, which reports the error itself. The name is set
    // afterwards, because LadeWerte has just taken over the one from the read record.
    if (FromXML(dokument)) {
        m_Werte.edNameVorlage = name;
        lblVorlage->setText(name);
    }
}

void TFrameTankSimulation::VorlageSpeichern(const QString& name)
{
    TObjectDB store;
    QString dokument, fehler;
    // The store is reached only if the XML could be built. An error text from ToXML takes
    // precedence; otherwise the same store object is asked, which is why it is kept in a variable.
    if (!ToXML(name, dokument, fehler) || !store.SpeichernXML(otTankSimu, name, dokument)) {
        ZeigeFehler(QStringLiteral("Tankverbrauch Vorlage konnte nicht gespeichert werden:\n") +
                    (fehler.isEmpty() ? store.LetzterFehler() : fehler));
        return;
    }
    // The shown template name changes only after a successful save.
    m_Werte.edNameVorlage = name;
    lblVorlage->setText(name);
}
