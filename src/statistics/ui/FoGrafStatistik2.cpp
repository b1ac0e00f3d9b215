/*
 * Turns the rows of a record list into a bar chart of lap times and prints it. Prepare copies the
 * readable rows into m_Zeilen and fills the track box; Zeichne then rebuilds the whole chart from
 * that copy, the chosen track, seMax and the window title. Both input boxes call Zeichne on a
 * change, so the list view is not needed again after Prepare. Printing hands over the chart view
 * as it was last drawn.
 */
#include "statistics/ui/FoGrafStatistik2.h"

#include "core/UKonvertierung.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/ui/GrafikDruck.h"
#include "statistics/ui/StatistikSeitenHilfen.h"

#include <QAbstractItemView>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <numeric>

TFormGrafStatistik2::TFormGrafStatistik2(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormGrafStatistik2"));
    btnSave->setText(QStringLiteral("Schließen"));
    btnSave->setIcon(Symbol(24, 16));
    btnCancel->hide();
    cbaktiviert->hide();

    cbRennbahn = new QComboBox(Inhalt);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    seMax = new QSpinBox(Inhalt);
    seMax->setObjectName(QStringLiteral("seMax"));
    seMax->setRange(1, 50);
    seMax->setValue(15);
    btnDrucken = new QPushButton(QStringLiteral("Grafik drucken"), Inhalt);
    Grafik = new QChartView(new QChart, Inhalt);
    Grafik->setRenderHint(QPainter::Antialiasing);

    auto* oben = new QHBoxLayout;
    oben->addWidget(cbRennbahn, 1);
    oben->addWidget(new QLabel(QStringLiteral("Maximal Anzahl Säulen"), Inhalt));
    oben->addWidget(seMax);
    oben->addWidget(btnDrucken);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addLayout(oben);
    layout->addWidget(Grafik, 1);
    resize(900, 600);

    // Connected only after the boxes have their defaults and Grafik exists: Zeichne uses Grafik at
    // once, and setValue(15) above would otherwise have called it while the pointer was still
    // null.
    connect(cbRennbahn, &QComboBox::currentIndexChanged, this, &TFormGrafStatistik2::Zeichne);
    connect(seMax, &QSpinBox::valueChanged, this, &TFormGrafStatistik2::Zeichne);
    connect(btnDrucken, &QPushButton::clicked, this, &TFormGrafStatistik2::DruckeMitDialog);
}

void TFormGrafStatistik2::Prepare(const QString& titel, QAbstractItemView* liste)
{
    // The title must be set before anything is drawn, because Zeichne reads it back from the
    // window to choose the kind of chart.
    setWindowTitle(titel);
    m_Zeilen.clear();
    const QAbstractItemModel* m = liste ? liste->model() : nullptr;
    if (!m)
        return;
    auto spalte = [m](const char* titel) { return SpalteNachTitel(m, QString::fromUtf8(titel)); };
    const int bahn = spalte("Rennbahn"), zeit = spalte("Rundenzeit (sec)");
    const int fahrer = spalte("Fahrer"), fahrzeug = spalte("Fahrzeug"), spur = spalte("Spur");
    // A negative column index stands for a caption the list does not have and gives an empty text,
    // so a list without a "Spur" column still delivers its rows.
    auto zelle = [m](int r, int c) { return c < 0 ? QString() : m->index(r, c).data().toString(); };
    QStringList bahnen;
    for (int r = 0; r < m->rowCount(); ++r) {
        TBalkenZeile z;
        // A row whose time cannot be read is left out.
        if (!TextZuFloat(zelle(r, zeit), z.Sekunden))
            continue;
        z.Rennbahn = zelle(r, bahn);
        z.Fahrer = zelle(r, fahrer);
        z.Fahrzeug = zelle(r, fahrzeug);
        z.Spur = zelle(r, spur);
        // Each track is offered once, in the order of its first row: rows of A, B, A give the
        // entries A, B.
        if (!bahnen.contains(z.Rennbahn))
            bahnen << z.Rennbahn;
        m_Zeilen << z;
    }
    {
        // Clearing and filling the box changes its current index, which would call Zeichne in
        // between. With the signals blocked the chart is drawn once, by the call below.
        const QSignalBlocker sperre(cbRennbahn);
        cbRennbahn->clear();
        cbRennbahn->addItems(bahnen);
        cbRennbahn->setCurrentIndex(bahnen.isEmpty() ? -1 : 0);
    }
    Zeichne();
}

void TFormGrafStatistik2::Zeichne()
{
    QChart* chart = Grafik->chart();
    chart->removeAllSeries();
    // removeAxis gives the axis back to the caller; the series are deleted by removeAllSeries.
    for (QAbstractAxis* achse : chart->axes()) {
        chart->removeAxis(achse);
        delete achse;
    }
    // Emptied before the title is checked, so that Beschriftungen() and Werte() report no bars
    // when the title is none of the three.
    m_Beschriftungen.clear();
    m_Werte.clear();
    const QString titel = windowTitle();
    const bool fahrzeuge = titel == QLatin1String("Die schnellsten Fahrzeuge");
    if (!fahrzeuge && titel != QLatin1String("Die schnellsten Fahrer") &&
        titel != QLatin1String("Die schnellsten Slotzeiten"))
        return;
    chart->setTitle(titel);

    // Pointers into m_Zeilen, so sorting moves no strings. They hold only as long as m_Zeilen is
    // not changed, which nothing in this method does.
    QList<const TBalkenZeile*> zeilen;
    for (const TBalkenZeile& z : std::as_const(m_Zeilen))
        if (z.Rennbahn == cbRennbahn->currentText())
            zeilen << &z;
    // Stable, so rows with equal times keep the order they had in the list.
    std::stable_sort(
        zeilen.begin(), zeilen.end(),
        [](const TBalkenZeile* a, const TBalkenZeile* b) { return a->Sekunden < b->Sekunden; });
    // Cut only after sorting, so the fastest remain: times 9.2, 8.1 and 8.7 with seMax 2 leave 8.1
    // and 8.7.
    zeilen = zeilen.mid(0, seMax->value());
    auto* satz = new QBarSet(QStringLiteral("Rundenzeit"));
    satz->setColor(Qt::gray);
    for (const TBalkenZeile* z : std::as_const(zeilen)) {
        QString name = fahrzeuge ? z->Fahrzeug : z->Fahrer;
        if (!z->Spur.isEmpty())
            name += QStringLiteral(" Spur ") + z->Spur;
        m_Beschriftungen << name;
        m_Werte << z->Sekunden;
    }
    satz->append(m_Werte);
    auto* reihe = new QBarSeries;
    reihe->append(satz);
    reihe->setLabelsVisible(true);
    // The series has to be in the chart before attachAxis, and so does each axis; otherwise the
    // two cannot be joined. The chart owns them from then on.
    chart->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    x->append(m_Beschriftungen);
    chart->addAxis(x, Qt::AlignBottom);
    reihe->attachAxis(x);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Rundenzeit in Sec."));
    y->setMin(0);
    // The axis ends a tenth above the slowest bar drawn, so 8.7 as the largest value gives 9.57.
    // Without bars max_element would return the end iterator, which must not be dereferenced.
    if (!m_Werte.isEmpty())
        y->setMax(*std::max_element(m_Werte.cbegin(), m_Werte.cend()) * 1.1);
    chart->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(y);
    chart->legend()->hide();
}

void TFormGrafStatistik2::Drucke(QPagedPaintDevice& geraet)
{
    DruckeGrafik(Grafik, geraet);
}

void TFormGrafStatistik2::DruckeMitDialog()
{
    DruckeGrafikMitDialog(Grafik, this);
}
