/*
 * Draws one line per driver over the laps of a race, for a value chosen in cbWert. Prepare reads
 * the lap rows out of the given list view into m_Daten, sets the driver boxes and lap range from
 * them and triggers the first drawing. Zeichne then works from m_Daten and the controls alone,
 * rebuilding the series each time while the two axes are kept. The 3-D helper works on the same
 * chart and is refreshed after the series and axis ranges are in place; the legend colours come
 * last.
 */
#include "statistics/ui/FoGrafStatistik.h"

#include "core/Meldungen.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/ui/Grafik3D.h"
#include "statistics/ui/GrafikDruck.h"
#include "statistics/ui/StatistikSeitenHilfen.h"

#include <QAbstractItemView>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

TFormGrafStatistik::TFormGrafStatistik(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormGrafStatistik"));
    setWindowTitle(QStringLiteral("Grafik Statistik Einzelrunden"));
    btnSave->setText(QStringLiteral("Schließen"));
    btnSave->setIcon(Symbol(24, 16));
    btnCancel->hide();
    cbaktiviert->hide();

    auto* links = new QVBoxLayout;
    // A fixed set of boxes is made once and reused; Prepare shows as many as there are drivers.
    // Object names count from 1 while the list counts from 0, so cbFahrer[0] is "cbFahrer1".
    for (int i = 1; i <= TGrafEinzelrunden::MaxFahrer; ++i) {
        auto* cb = new QCheckBox(Inhalt);
        cb->setObjectName(QStringLiteral("cbFahrer%1").arg(i));
        cb->hide();
        links->addWidget(cb);
        cbFahrer << cb;
    }
    auto* werte = new QGridLayout;
    RundeVon = new QSpinBox(Inhalt);
    RundeVon->setObjectName(QStringLiteral("RundeVon"));
    RundeBis = new QSpinBox(Inhalt);
    RundeBis->setObjectName(QStringLiteral("RundeBis"));
    werte->addWidget(new QLabel(QStringLiteral("Runde von"), Inhalt), 0, 0);
    werte->addWidget(RundeVon, 0, 1);
    werte->addWidget(new QLabel(QStringLiteral("Runde bis"), Inhalt), 1, 0);
    werte->addWidget(RundeBis, 1, 1);
    cbWert = new QComboBox(Inhalt);
    cbWert->setObjectName(QStringLiteral("cbWert"));
    // The order is tied to the index numbers in GewaehlterWert and to the preselection in Prepare;
    // a new entry in between shifts both.
    cbWert->addItems({QStringLiteral("TankStand"), QStringLiteral("Verbrauch pro Runde"),
                      QStringLiteral("Rundenzeit"), QStringLiteral("Position")});
    werte->addWidget(cbWert, 2, 0, 1, 2);
    lblRz = new QLabel(QStringLiteral("Max. Rundenzeit in Sek."), Inhalt);
    sEditRz = new QDoubleSpinBox(Inhalt);
    sEditRz->setObjectName(QStringLiteral("sEditRz"));
    // A spin box ends at 99.99 by default and would cut a lap time of 120.5 down to that.
    sEditRz->setRange(0, 1e6);
    sEditRz->setDecimals(3);
    werte->addWidget(lblRz, 3, 0);
    werte->addWidget(sEditRz, 3, 1);
    links->addLayout(werte);
    cb3D = new QCheckBox(QStringLiteral("3D Ansicht"), Inhalt);
    cb3D->setObjectName(QStringLiteral("cb3D"));
    cbWerte = new QCheckBox(QStringLiteral("Werte anzeigen"), Inhalt);
    cbWerte->setObjectName(QStringLiteral("cbWerte"));
    links->addWidget(cb3D);
    links->addWidget(cbWerte);
    btnAktualisieren = new QPushButton(QStringLiteral("Grafik aktualisieren"), Inhalt);
    btnDrucken = new QPushButton(QStringLiteral("Grafik drucken"), Inhalt);
    links->addWidget(btnAktualisieren);
    links->addWidget(btnDrucken);
    links->addStretch();

    auto* chart = new QChart;
    // Axis labels in German form ("30,5"), like the lap list beside the chart.
    QLocale deutsch(QLocale::German, QLocale::Germany);
    // Without group separators 1234.5 reads "1234,5" and not "1.234,5".
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(deutsch);
    chart->setLocalizeNumbers(true);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    Grafik = new QChartView(chart, Inhalt);
    Grafik->setRenderHint(QPainter::Antialiasing);
    Grafik3D = new TGrafik3D(chart);
    auto* layout = new QHBoxLayout(Inhalt);
    layout->addLayout(links);
    layout->addWidget(Grafik, 1);
    resize(1000, 650);
    lblRz->hide();
    sEditRz->hide();

    connect(btnAktualisieren, &QPushButton::clicked, this, &TFormGrafStatistik::Zeichne);
    connect(btnDrucken, &QPushButton::clicked, this,
            [this] { DruckeGrafikMitDialog(Grafik, this); });
    // Connected after the entries were added: the first one moves the index from -1 to 0, which
    // would otherwise start a drawing before the window is complete.
    connect(cbWert, &QComboBox::currentIndexChanged, this, &TFormGrafStatistik::WertGewaehlt);
}

TGrafWert TFormGrafStatistik::GewaehlterWert() const
{
    switch (cbWert->currentIndex()) {
    case 1:
        return TGrafWert::Verbrauch;
    case 2:
        return TGrafWert::Rundenzeit;
    case 3:
        return TGrafWert::Position;
    }
    // Index 0 and the -1 of an empty choice both end here.
    return TGrafWert::TankStand;
}

void TFormGrafStatistik::Prepare(const QString& titel, QAbstractItemView* liste)
{
    m_Titel = titel;
    QList<TGrafRundenZeile> zeilen;
    // Without a list or model the rows stay empty, and Setze below still replaces the data of an
    // earlier call.
    if (const QAbstractItemModel* m = liste ? liste->model() : nullptr) {
        // Columns are found by their heading, so their order in the list does not matter. One that
        // is not found has a negative index and yields empty cells.
        auto spalte = [m](const char* titel) {
            return SpalteNachTitel(m, QString::fromUtf8(titel));
        };
        const int runde = spalte("Runde");
        const int position = spalte("Position");
        const int zeit = spalte("Rundenzeit (sec)");
        const int tank = spalte("TankStand");
        const int fahrer = spalte("Fahrer");
        auto zelle = [m](int r, int c) {
            return c < 0 ? QString() : m->index(r, c).data().toString();
        };
        for (int r = 0; r < m->rowCount(); ++r)
            zeilen << TGrafRundenZeile{zelle(r, fahrer), zelle(r, runde), zelle(r, position),
                                       zelle(r, zeit),   zelle(r, tank),  QString()};
    }
    m_Daten.Setze(std::move(zeilen));

    sEditRz->setValue(m_Daten.MaxRundenzeit());
    const QStringList fahrer = m_Daten.Fahrer();
    // Boxes beyond the number of drivers are hidden and unticked; value(i) gives them an empty
    // text instead of reading past the list's end.
    for (int i = 0; i < cbFahrer.size(); ++i) {
        cbFahrer[i]->setVisible(i < fahrer.size());
        cbFahrer[i]->setChecked(i < fahrer.size());
        cbFahrer[i]->setText(fahrer.value(i));
    }
    const int hoechste = m_Daten.HoechsteRunde();
    // The range has to come before the values, because setValue clamps to the range in force:
    // after a race of 20 laps, lap 50 would be cut to 20.
    for (QSpinBox* s : {RundeVon, RundeBis})
        s->setRange(0, hoechste);
    // Starts at lap 1, or at 0 when the highest lap is 0, where 1 would lie outside the range.
    RundeVon->setValue(std::min(1, hoechste));
    RundeBis->setValue(hoechste);
    {
        // Lap times are what a driver looks at first; the fuel level is one choice away.
        const QSignalBlocker sperre(cbWert);
        cbWert->setCurrentIndex(2);
    }
    // Called directly because the signal was blocked above. It would also stay silent if index 2
    // had already been chosen, and the new data would not be drawn.
    WertGewaehlt();
}

void TFormGrafStatistik::WertGewaehlt()
{
    const bool rz = GewaehlterWert() == TGrafWert::Rundenzeit;
    lblRz->setVisible(rz);
    sEditRz->setVisible(rz);
    Zeichne();
}

bool TFormGrafStatistik::Zeichne()
{
    // Checked before the chart is touched, so the previous drawing remains after the error.
    if (RundeVon->value() > RundeBis->value()) {
        ZeigeFehler(QStringLiteral("RundeVon ist größer als RundeBis"));
        return false;
    }
    QChart* chart = Grafik->chart();
    // The chart deletes its series here, so no pointer to one may be kept from one drawing to the
    // next.
    chart->removeAllSeries();
    chart->setTitle(m_Titel);
    const TGrafWert wert = GewaehlterWert();
    // The axes stay for the chart's life: a removed axis leaves its title drawn on the scene.
    if (!m_AchseX) {
        m_AchseX = new QValueAxis;
        m_AchseX->setTitleText(QStringLiteral("Runde"));
        // With localised numbers Qt Charts reads only formats with a precision; "%d" would
        // leave the labels empty.
        m_AchseX->setLabelFormat(QStringLiteral("%.0f"));
        // Ticks on whole laps only: five fixed ticks over two laps read "1 1 1 1 2".
        m_AchseX->setTickType(QValueAxis::TicksDynamic);
        m_AchseX->setMinorTickCount(0);
        m_AchseY = new QValueAxis;
        chart->addAxis(m_AchseX, Qt::AlignBottom);
        chart->addAxis(m_AchseY, Qt::AlignLeft);
    }
    QValueAxis* x = m_AchseX;
    QValueAxis* y = m_AchseY;
    y->setTitleText(TGrafEinzelrunden::AchsenTitel(wert));
    // The 3-D view moves the grid onto its walls; the flat chart has it on the plot area.
    for (QValueAxis* a : {x, y}) {
        a->setGridLineVisible(true);
        a->setMinorGridLineVisible(true);
    }

    // The axis spans at least one lap: from 5 to 5 becomes 5 to 6, since a range of zero width
    // cannot be drawn.
    double xMin = RundeVon->value(), xMax = std::max(RundeBis->value(), RundeVon->value() + 1);
    double yMin = 0, yMax = 0;
    // The first point sets both limits. Starting from 0 instead, lap times of 30.5 and 31.2 would
    // give a minimum of 0 and squeeze the lines together at the top.
    bool ersterPunkt = true;
    QList<QColor> farben;
    for (QCheckBox* cb : std::as_const(cbFahrer)) {
        // isHidden asks for the box's own state. isVisible would be false for all boxes while the
        // window itself is not yet shown, and a Prepare before showing would draw nothing.
        if (cb->isHidden() || !cb->isChecked())
            continue;
        auto* reihe = new QLineSeries;
        reihe->setName(cb->text());
        reihe->setPointsVisible(true);
        reihe->setPointLabelsVisible(cbWerte->isChecked());
        // The value, not "lap, value"; drawn by Grafik3D in both views.
        reihe->setPointLabelsFormat(QStringLiteral("@yPoint"));
        const QList<QPointF> punkte =
            m_Daten.Punkte(cb->text(), wert, RundeVon->value(), RundeBis->value());
        reihe->replace(punkte);
        for (const QPointF& p : punkte) {
            yMin = ersterPunkt ? p.y() : std::min(yMin, p.y());
            yMax = ersterPunkt ? p.y() : std::max(yMax, p.y());
            ersterPunkt = false;
        }
        chart->addSeries(reihe);
        // A series can be attached to an axis only once both belong to the same chart, hence after
        // addSeries.
        reihe->attachAxis(x);
        reihe->attachAxis(y);
        farben << reihe->color(); // the theme's, given on adding
    }
    x->setRange(xMin, xMax);
    x->setTickAnchor(xMin);
    x->setTickInterval(TGrafEinzelrunden::RundenSchritt(int(xMax - xMin)));
    // For lap times the field sets the upper end: with a fastest lap of 28.4 and 35 entered, the
    // axis runs from 28.4 to 35 and slower laps fall outside. A limit not above the fastest lap is
    // ignored and the general scaling applies.
    if (wert == TGrafWert::Rundenzeit && sEditRz->value() > yMin && !ersterPunkt) {
        y->setRange(yMin, sEditRz->value());
    } else {
        // Qt Charts does not scale a value axis by itself: a margin around the values drawn.
        const double rand = std::max(1.0, (yMax - yMin) * 0.05);
        // Values from 10 to 50 get a margin of 40 * 0.05 = 2 and an axis from 8 to 52. Equal
        // values still get a margin of 1, so the range does not collapse; without points it is 0
        // to 1.
        y->setRange(ersterPunkt ? 0 : yMin - rand, ersterPunkt ? 1 : yMax + rand);
    }
    Grafik3D->SetzeAktiv(cb3D->isChecked());
    Grafik3D->Aktualisiere();
    // After the 3-D view took the lines' pens: each driver's marker and name in the colour of
    // his line, set as the legend's own so that no change of the series' pen takes it away.
    const QList<QAbstractSeries*> reihen = chart->series();
    // Series were added in the order their colours were collected, so the same index fits both
    // lists.
    for (int i = 0; i < reihen.size() && i < farben.size(); ++i)
        for (QLegendMarker* m : chart->legend()->markers(reihen.at(i))) {
            m->setVisible(true);
            m->setBrush(farben.at(i));
            m->setPen(QPen(farben.at(i).darker(130)));
            m->setLabelBrush(farben.at(i));
        }
    return true;
}

// Prints the chart as last drawn, without a dialog; call Zeichne first if controls have changed
// since.
void TFormGrafStatistik::Drucke(QPagedPaintDevice& geraet)
{
    DruckeGrafik(Grafik, geraet);
}
