#include "statistics/ui/FrStatistikCenter2.h"

#include "core/UDatabase2.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString SplitterWert = QStringLiteral("StatistikCenterSplitter");
const QString DarstellungWert = QStringLiteral("StatistikCenterDarstellung");
const QString RennbahnWert = QStringLiteral("StatistikRennbahn");
} // namespace

TFrameStatistikCenter2::TFrameStatistikCenter2(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameStatistikCenter2"));

    sCoolBar1 = new QFrame(this);
    sCoolBar1->setObjectName(QStringLiteral("Titel"));
    auto* symbol = new QToolButton(sCoolBar1);
    symbol->setIcon(Symbol(28, 32));
    symbol->setIconSize(QSize(32, 32));
    symbol->setAutoRaise(true);
    sLabel1 = new QLabel(QStringLiteral("StatistikCenter"), sCoolBar1);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    auto* titel = new QHBoxLayout(sCoolBar1);
    titel->setContentsMargins(4, 2, 4, 2);
    titel->addWidget(symbol);
    titel->addWidget(sLabel1);
    titel->addStretch();

    auto* links = new QWidget;
    cbRennbahn = new QComboBox(links);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    tv = new QTreeWidget(links);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->addWidget(cbRennbahn);
    linksLayout->addWidget(tv, 1);

    m_SeitenBereich = new QWidget;
    new QVBoxLayout(m_SeitenBereich);
    m_SeitenBereich->layout()->setContentsMargins(0, 0, 0, 0);

    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->addWidget(links);
    sSplitter1->addWidget(m_SeitenBereich);
    sSplitter1->setStretchFactor(1, 1);
    const int breite = RegLeseInteger(RegKeyEinstellungen, SplitterWert, 200);
    sSplitter1->setSizes({breite, 800});
    connect(sSplitter1, &QSplitter::splitterMoved, this, &TFrameStatistikCenter2::SplitterBewegt);

    QString darstellung = RegLeseString(RegKeyEinstellungen, DarstellungWert);
    if (darstellung.isEmpty())
        darstellung = QStringLiteral("1");
    m_KleineSymbole = darstellung == QLatin1String("1");
    const int groesse = m_KleineSymbole ? 16 : 24;
    tv->setIconSize(QSize(groesse, groesse));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sCoolBar1);
    layout->addWidget(sSplitter1, 1);

    connect(cbRennbahn, &QComboBox::activated, this, &TFrameStatistikCenter2::ZeigeStatistik);
    connect(tv, &QTreeWidget::itemClicked, this, &TFrameStatistikCenter2::ZeigeStatistik);
}

void TFrameStatistikCenter2::ErzeugeBaum()
{
    if (m_BaumErzeugt)
        return;
    m_BaumErzeugt = true;

    cbRennbahn->clear();
    cbRennbahn->addItem(QStringLiteral(" "));
    if (DataModul2 && DataModul2->IstVerbunden()) {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select Course from CourseItems where Activ=1 order by Course"));
        for (; q.isValid(); q.next())
            cbRennbahn->addItem(q.value(0).toString());
    }
    const QString letzte = RegLeseString(RegKeyEinstellungen, RennbahnWert);
    const int index = cbRennbahn->findText(letzte.isEmpty() ? QStringLiteral(" ") : letzte);
    cbRennbahn->setCurrentIndex(std::max(0, index));
    // The statistics pages hang their nodes here once they are part of the program.
}

QString TFrameStatistikCenter2::Rennbahn() const
{
    const QString text = cbRennbahn->currentText();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

void TFrameStatistikCenter2::ZeigeStatistik()
{
    if (m_BaumErzeugt)
        RegSchreibeString(RegKeyEinstellungen, RennbahnWert, Rennbahn());
    delete Seite;
    Seite = nullptr;
    // No page kind is available yet, so no page is created for the selected node.
}

void TFrameStatistikCenter2::SplitterBewegt()
{
    const QList<int> groessen = sSplitter1->sizes();
    if (!groessen.isEmpty())
        RegSchreibeString(RegKeyEinstellungen, SplitterWert, QString::number(groessen.first()));
}
