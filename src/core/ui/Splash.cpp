/*
 * Builds one dialog for two uses, chosen by the constructor's flag. As splash it determines the
 * folders and hands them to the rest of the program; as info window it copies them from the global
 * objects. Either way m_Pfade must be filled before BaueFenster runs, because the labels and the
 * grid are filled from it once and not refreshed. Afterwards only the close buttons and a click on
 * the data folder's row lead to any action.
 */
#include "core/ui/Splash.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The project's web addresses shown in the info grid (rows 6 to 11). The ".example" addresses
// are placeholders until the project has its own site.
const struct
{
    // Both texts are UTF-8 and are converted in FuelleGrid, which gives each entry its own row.
    const char* Titel;
    const char* Adresse;
} Verweise[] = {
    {"Homepage", "https://lapwerk-zt.example/"},
    {"Wiki", "https://lapwerk-zt.example/wiki/"},
    {"Dokumente", "https://lapwerk-zt.example/dokumente/"},
    {"Rennbildschirme und AddOns", "https://lapwerk-zt.example/downloads/"},
    {"Rennbildschirme und AddOns der Anwender", "https://lapwerk-zt.example/forum/"},
    {"Icons", "Symbole: Lapwerk-ZT-Projekt"},
};

QPixmap ZeichneBild()
{
    // A new pixmap has undefined contents; the gradient below covers all of it. Painting needs the
    // application object to exist.
    QPixmap bild(460, 120);
    QPainter p(&bild);
    QLinearGradient verlauf(0, 0, bild.width(), bild.height());
    verlauf.setColorAt(0, QColor(0x10, 0x30, 0x60));
    verlauf.setColorAt(1, QColor(0x20, 0x80, 0x40));
    p.fillRect(bild.rect(), verlauf);
    p.setPen(Qt::white);
    QFont schrift = p.font();
    schrift.setPointSize(28);
    schrift.setBold(true);
    p.setFont(schrift);
    p.drawText(bild.rect(), Qt::AlignCenter, QStringLiteral("Lapwerk-ZT"));
    return bild;
}

QString ProgrammVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("NoVersionInfo") : v;
}

} // namespace

// In splash mode the error box for a broken configuration appears before this window is built, and
// construction then continues. The caller has to look at KonfigFehler() afterwards, since nothing
// here ends the program.
TSplashForm::TSplashForm(bool alsSplash, QWidget* parent) : QDialog(parent), m_AlsSplash(alsSplash)
{
    if (m_AlsSplash) {
        // Fixed before anything else reads a path.
        const TDatenPfadErgebnis e = ErmittleDatenPfade(QCoreApplication::applicationDirPath());
        m_Pfade = e.Pfade;
        m_KonfigFehler = e.Fehler;
        UebernehmeDatenPfade(m_Pfade);
        // Needs the data folder just determined, so it follows the lookup.
        LegeDownloadsAn(m_Pfade.DatenPfad);
        if (!m_KonfigFehler.isEmpty()) {
            LogSystem(m_KonfigFehler);
            ZeigeFehler(m_KonfigFehler);
        }
    } else {
        // Without GlobalData the folder cells stay empty and a click on the data row does nothing.
        if (GlobalData) {
            m_Pfade.ProgrammPfad = GlobalData->ProgrammPfad;
            m_Pfade.TreiberPfad = GlobalData->TreiberPfad;
            m_Pfade.DatenPfad = GlobalData->DatenPfad;
        }
        if (DataModul2)
            m_Pfade.Datenbank = DataModul2->Einstellungen;
    }
    BaueFenster();
}

void TSplashForm::BaueFenster()
{
    setWindowTitle(QStringLiteral("Lapwerk-ZT - Info"));
    // The splash replaces the dialog's flags altogether, while the info window adds staying on top
    // to those it has.
    if (m_AlsSplash)
        setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    Bild = new QLabel(this);
    Bild->setPixmap(ZeichneBild());
    Bild->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(QStringLiteral("Version ") + ProgrammVersion(), this);
    lblDatenbank = new QLabel(DatenbankLabelText(m_Pfade.Datenbank), this);
    // A path containing characters that look like markup is shown literally.
    lblDatenbank->setTextFormat(Qt::PlainText);

    Seiten = new QTabWidget(this);
    auto* gridSeite = new QWidget;
    // Twelve rows: 0 to 5 for program and folders, 6 to 11 for the six entries of Verweise. A
    // further entry needs a larger count here.
    Grid = new QTableWidget(12, 2, gridSeite);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    // The value column takes the width that the title column, fitted at the end of FuelleGrid,
    // leaves over.
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), gridSeite);
    auto* gridLayout = new QVBoxLayout(gridSeite);
    gridLayout->addWidget(Grid);
    gridLayout->addWidget(btnSchliessen, 0, Qt::AlignRight);
    Seiten->addTab(gridSeite, QStringLiteral("Info"));

    auto* memoSeite = new QWidget;
    Memo = new QPlainTextEdit(memoSeite);
    Memo->setReadOnly(true);
    Memo->setPlainText(QStringLiteral("Lapwerk-ZT\nZeitnahme und Rennleitung für Slotcar-Bahnen\n"
                                      "Qt %1")
                           .arg(QLatin1String(qVersion())));
    btnSchliessen2 = new QPushButton(QStringLiteral("Schließen"), memoSeite);
    auto* memoLayout = new QVBoxLayout(memoSeite);
    memoLayout->addWidget(Memo);
    memoLayout->addWidget(btnSchliessen2, 0, Qt::AlignRight);
    Seiten->addTab(memoSeite, QStringLiteral("Hinweise"));
    Seiten->setCurrentIndex(0);
    Seiten->setFixedHeight(300);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bild);
    auto* labels = new QHBoxLayout;
    labels->addWidget(lblVersion);
    labels->addStretch();
    labels->addWidget(lblDatenbank);
    layout->addLayout(labels);
    layout->addWidget(Seiten);

    // Writes into Grid, so the table must exist by now.
    FuelleGrid();
    // The splash offers no close button; whoever created it has to close it.
    btnSchliessen->setVisible(!m_AlsSplash);
    btnSchliessen2->setVisible(!m_AlsSplash);
    connect(btnSchliessen, &QPushButton::clicked, this, &TSplashForm::SchliessenGeklickt);
    connect(btnSchliessen2, &QPushButton::clicked, this, &TSplashForm::SchliessenGeklickt);
    connect(Grid, &QTableWidget::cellClicked, this, &TSplashForm::GridZelleGeklickt);
}

void TSplashForm::FuelleGrid()
{
    // The table takes ownership of the items, so they are not deleted here.
    auto setze = [this](int zeile, const QString& titel, const QString& wert) {
        Grid->setItem(zeile, 0, new QTableWidgetItem(titel));
        Grid->setItem(zeile, 1, new QTableWidgetItem(wert));
    };
    setze(0, QStringLiteral("Programm"), QStringLiteral("Lapwerk-ZT"));
    setze(1, QStringLiteral("Version"), ProgrammVersion());
    setze(2, QStringLiteral("Programmverzeichnis"), m_Pfade.ProgrammPfad);
    setze(3, QStringLiteral("Treiberverzeichnis"), m_Pfade.TreiberPfad);
    setze(4, QStringLiteral("Datenbank"), DatenbankLabelText(m_Pfade.Datenbank));
    // The click handler compares with the same constant, so row and action stay together if it
    // changes.
    setze(DatenZeile, QStringLiteral("Datenverzeichnis"), m_Pfade.DatenPfad);
    // Starts at 6 and ends at 11, the table's last row.
    int zeile = DatenZeile + 1;
    for (const auto& v : Verweise)
        setze(zeile++, QString::fromUtf8(v.Titel), QString::fromUtf8(v.Adresse));
    Grid->resizeColumnToContents(0);
}

void TSplashForm::GridZelleGeklickt(int zeile, int)
{
    // Clicks on other rows, the web addresses included, are ignored. The leading "::" is needed
    // because the member OeffneMitDesktop hides the function of that name; the member is passed as
    // the opener and may be empty.
    if (zeile == DatenZeile && !m_Pfade.DatenPfad.isEmpty())
        ::OeffneMitDesktop(
            QUrl::fromLocalFile(m_Pfade.DatenPfad),
            DesktopOrdnerFehler(QStringLiteral("Das Datenverzeichnis"), m_Pfade.DatenPfad),
            OeffneMitDesktop);
}

void TSplashForm::SchliessenGeklickt()
{
    // The text is set only in BaueFenster, so a closed window is meant to be replaced by a new
    // object, not shown again.
    Memo->clear();
    close();
}
