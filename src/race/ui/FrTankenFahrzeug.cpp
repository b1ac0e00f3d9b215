/*
 * Edits one curve record, m_Kurve, and shows it as a line with markers. Buttons, range fields,
 * mouse drags and loaded documents all change m_Kurve first and then reach Zeichne, which copies
 * the record into the chart; nothing is read back from the chart's series. Loading runs from
 * VorlageLaden through FromXML to SetzeKurve, saving from VorlageSpeichern through ToXML to the
 * object store. While SetzeKurve fills the range fields, m_Laedt keeps their change signals from
 * writing into the record.
 */
#include "race/ui/FrTankenFahrzeug.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "race/ui/KurvenChart.h"

#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The value is set last because a spin box clamps and rounds to the range and decimals in force at
// that moment. The German locale makes the field show and accept a decimal comma.
QDoubleSpinBox* VoltFeld(QWidget* parent, const QString& name, double wert)
{
    auto* feld = new QDoubleSpinBox(parent);
    feld->setObjectName(name);
    feld->setRange(0.0, 25.0);
    feld->setDecimals(1);
    feld->setSingleStep(0.1);
    feld->setLocale(QLocale(QLocale::German, QLocale::Germany));
    feld->setValue(wert);
    return feld;
}

QPushButton* Knopf(QWidget* parent, const QString& text, const QString& name)
{
    auto* knopf = new QPushButton(text, parent);
    knopf->setObjectName(name);
    return knopf;
}

} // namespace

TFrameTankenFahrzeug::TFrameTankenFahrzeug(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTankenFahrzeug"));
    // The range fields start from the default record. Their signals are connected only further
    // down, so these first values do not run AchsenGeaendert.
    seMax = VoltFeld(this, QStringLiteral("seMax"), m_Kurve.Max);
    seMin = VoltFeld(this, QStringLiteral("seMin"), m_Kurve.Min);
    seSetze = VoltFeld(this, QStringLiteral("seSetze"), 0.0);
    btnPlus = Knopf(this, QStringLiteral("+"), QStringLiteral("btnPlus"));
    btnMinus = Knopf(this, QStringLiteral("-"), QStringLiteral("btnMinus"));
    btnSetze = Knopf(this, QStringLiteral("Setze"), QStringLiteral("btnSetze"));
    btnReset = Knopf(this, QStringLiteral("Reset"), QStringLiteral("btnReset"));
    btnDrucken = Knopf(this, QStringLiteral("Drucken"), QStringLiteral("btnDrucken"));
    FrameVorlage =
        new TFrameObjectSaveDialog(this, otTNTFahrzeug, QStringLiteral("Vorlage Fahrzeug-TNT"));
    FrameVorlage->OnVorlageLaden = [this](const QString& name) { VorlageLaden(name); };
    FrameVorlage->OnVorlageSpeichern = [this](const QString& name) { VorlageSpeichern(name); };

    Linie = new QLineSeries;
    Punkte = new QScatterSeries;
    Punkte->setMarkerSize(8);
    // The frame is passed twice: as parent of the view and as the filter that gets its mouse
    // events, which arrive in eventFilter.
    const TKurvenChart chart =
        BaueKurvenChart(this, {Linie, Punkte}, QStringLiteral("Tankinhalt (%)"),
                        QStringLiteral("Spannung (V)"), this);
    m_Chart = chart.Chart;
    m_AchseX = chart.AchseX;
    // The fuel axis is fixed once here; the voltage axis follows the record and is set in each
    // Zeichne.
    m_AchseX->setRange(0, 100);
    m_AchseY = chart.AchseY;
    ChartView = chart.View;

    auto* leiste = new QGridLayout;
    leiste->addWidget(new QLabel(QStringLiteral("Max (V)"), this), 0, 0);
    leiste->addWidget(seMax, 0, 1);
    leiste->addWidget(new QLabel(QStringLiteral("Min (V)"), this), 1, 0);
    leiste->addWidget(seMin, 1, 1);
    leiste->addWidget(btnPlus, 0, 2);
    leiste->addWidget(btnMinus, 1, 2);
    leiste->addWidget(seSetze, 0, 3);
    leiste->addWidget(btnSetze, 1, 3);
    leiste->addWidget(btnReset, 0, 4);
    leiste->addWidget(btnDrucken, 1, 4);
    leiste->addWidget(FrameVorlage, 0, 5, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(leiste);
    layout->addWidget(ChartView, 1);

    connect(btnPlus, &QPushButton::clicked, this, [this] {
        TNTKurvePlus(m_Kurve);
        Zeichne();
    });
    connect(btnMinus, &QPushButton::clicked, this, [this] {
        TNTKurveMinus(m_Kurve);
        Zeichne();
    });
    connect(btnSetze, &QPushButton::clicked, this, [this] {
        SetzeTNTKurve(m_Kurve, seSetze->value());
        Zeichne();
    });
    connect(btnReset, &QPushButton::clicked, this, &TFrameTankenFahrzeug::ResetKurve);
    connect(btnDrucken, &QPushButton::clicked, this, &TFrameTankenFahrzeug::Drucke);
    connect(seMax, &QDoubleSpinBox::valueChanged, this, &TFrameTankenFahrzeug::AchsenGeaendert);
    connect(seMin, &QDoubleSpinBox::valueChanged, this, &TFrameTankenFahrzeug::AchsenGeaendert);
    Zeichne();
}

// The fields clamp to 0 to 25 V and round to one decimal, but m_Kurve keeps the exact values given
// until the user changes a field.
void TFrameTankenFahrzeug::SetzeKurve(const tTNTFahrzeugKurve& kurve)
{
    m_Kurve = kurve;
    // Without the flag the first setValue would run AchsenGeaendert while seMin still shows the
    // old value. Going from 0..20 to 5..15, setting seMax to 15 would store the old minimum 0 over
    // the new 5.
    m_Laedt = true;
    seMax->setValue(m_Kurve.Max);
    seMin->setValue(m_Kurve.Min);
    m_Laedt = false;
    Zeichne();
}

bool TFrameTankenFahrzeug::FromXML(const QString& dokument)
{
    // Read into a local record, so an unreadable document leaves the current curve and chart
    // untouched.
    tTNTFahrzeugKurve kurve;
    if (dokument.trimmed().isEmpty() || !LeseTNTFahrzeugVorlage(dokument, kurve)) {
        ZeigeFehler(QStringLiteral("Fahrzeug-TNT Vorlage konnte nicht geladen werden"));
        return false;
    }
    SetzeKurve(kurve);
    return true;
}

bool TFrameTankenFahrzeug::ToXML(const QString& name, QString& dokument, QString& fehler) const
{
    return SchreibeTNTFahrzeugVorlage(m_Kurve, name, dokument, fehler);
}

void TFrameTankenFahrzeug::ResetKurve()
{
    // Goes through SetzeKurve so that the range fields and the chart follow the default record
    // too.
    SetzeKurve(tTNTFahrzeugKurve());
}

void TFrameTankenFahrzeug::ZiehePunkt(double prozent, double volt)
{
    // Redraws only when ZieheTNTPunkt returns true; otherwise the chart stays as it is.
    if (ZieheTNTPunkt(m_Kurve, prozent, volt))
        Zeichne();
}

void TFrameTankenFahrzeug::AchsenGeaendert()
{
    if (m_Laedt)
        return;
    // Both limits are taken over whichever field changed, so the record matches what the two
    // fields show.
    m_Kurve.Max = seMax->value();
    m_Kurve.Min = seMin->value();
    Zeichne();
}

void TFrameTankenFahrzeug::Zeichne()
{
    // Keeps the axis at least 0,1 V high when Max is not above Min: Min 12 and Max 10 give an axis
    // from 12 to 12,1. The record itself keeps the entered limits.
    m_AchseY->setRange(m_Kurve.Min, qMax(m_Kurve.Min + 0.1, m_Kurve.Max));
    QList<QPointF> punkte;
    // The record holds tenths of a volt, one entry per 10 % of fuel: 125 at index 3 becomes the
    // point (30, 12.5). It needs eleven entries, 0 to 10.
    for (int i = 0; i <= 10; ++i)
        punkte << QPointF(10.0 * i, m_Kurve.Punkte[i] / 10.0);
    Linie->replace(punkte);
    Punkte->replace(punkte);
}

bool TFrameTankenFahrzeug::eventFilter(QObject* objekt, QEvent* ereignis)
{
    QPointF wert;
    bool links = false;
    // A press counts as well as a move, so a plain click already sets a point. Moves without the
    // left button change nothing, and the event still goes on to the chart view.
    if (KurvenMausWert(m_Chart, ChartView, objekt, ereignis, Linie, wert, links) && links)
        ZiehePunkt(wert.x(), wert.y());
    return QWidget::eventFilter(objekt, ereignis);
}

void TFrameTankenFahrzeug::Drucke()
{
    DruckeKurvenChart(ChartView, this);
}

void TFrameTankenFahrzeug::VorlageLaden(const QString& name)
{
    QString dokument;
    TObjectDB().Laden(otTNTFahrzeug, name, dokument);
    // A document left empty by the load ends in the error message of FromXML, and the curve stays.
    FromXML(dokument);
}

void TFrameTankenFahrzeug::VorlageSpeichern(const QString& name)
{
    QString dokument, fehler;
    TObjectDB store;
    // When ToXML fails the store is not called. The message shows the text from ToXML if there is
    // one, otherwise the store's last error.
    if (!ToXML(name, dokument, fehler) || !store.SpeichernXML(otTNTFahrzeug, name, dokument))
        ZeigeFehler(QStringLiteral("Fahrzeug-TNT Vorlage konnte nicht gespeichert werden:\n") +
                    (fehler.isEmpty() ? store.LetzterFehler() : fehler));
}
