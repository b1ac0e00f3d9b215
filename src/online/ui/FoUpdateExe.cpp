/*
 * Shows the offered program updates in a grid and installs the one whose button is clicked.
 * ZeigeListe copies the helper's items into m_Zeilen, lets Update work out the state of each copy
 * and has FuelleZeile draw it. Grid row r belongs to m_Zeilen[r - 1], and row 0 stays blank. After
 * an installation only the clicked row is worked out and drawn again.
 */
#include "online/ui/FoUpdateExe.h"

#include "online/ui/FoUpdateService.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Without a helper the program-wide ServiceHelper is used, which must exist by then. Update is
// declared before m_Helper and so built first, which is why both repeat the choice.
TFormUpdateExe::TFormUpdateExe(QWidget* parent, TServiceHelper* helper)
    : TFrmBase(parent), Update(helper ? *helper : *ServiceHelper),
      m_Helper(helper ? *helper : *ServiceHelper)
{
    setObjectName(QStringLiteral("FormUpdateExe"));
    setWindowTitle(
        QStringLiteral("Willkommen beim Lapwerk-ZT Online UpdateService für Lapwerk-ZT"));
    // Creates the grid and the bar, so it has to run before they go into the layout.
    RichteUpdateFensterEin(*this, m_Helper, AdvStringGrid1, ProgressBar1);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addWidget(ProgressBar1);

    ProgressBar1->setValue(0);
    ZeigeListe();
    ProgressBar1->hide();
}

TFormUpdateExe::~TFormUpdateExe()
{
    // The callback set in the constructor holds a pointer to this window's bar, and the helper can
    // outlive the window.
    m_Helper.Fortschritt = nullptr;
}

const TUploadSet* TFormUpdateExe::ZeilenItem(int row) const
{
    // With three items the rows 1 to 3 are valid; 0 and 4 give null.
    return row >= 1 && row <= int(m_Zeilen.size()) ? &m_Zeilen[size_t(row - 1)] : nullptr;
}

void TFormUpdateExe::ZeigeListe()
{
    AdvStringGrid1->clear();
    AdvStringGrid1->setColumnCount(5);
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Name und Version"), QStringLiteral("Beschreibung"),
         QStringLiteral("Hersteller"), QStringLiteral("Install")});
    const int breiten[] = {30, 350, 400, 300, 100};
    for (int c = 0; c < 5; ++c)
        AdvStringGrid1->setColumnWidth(c, breiten[c]);
    AdvStringGrid1->setRowCount(1);
    m_Zeilen.clear();
    // When the list cannot be had, the grid keeps its header and the blank row, and m_Zeilen stays
    // empty.
    if (!Update.ZeigeListe())
        return;
    for (const auto& item : m_Helper.Items)
        m_Zeilen.push_back(*item);
    AdvStringGrid1->setRowCount(int(m_Zeilen.size()) + 1);
    for (int r = 1; r <= int(m_Zeilen.size()); ++r) {
        Update.ZeigeZustand(m_Zeilen[size_t(r - 1)]);
        FuelleZeile(r);
    }
}

void TFormUpdateExe::FuelleZeile(int row)
{
    const TUploadSet& item = m_Zeilen[size_t(row - 1)];
    AdvStringGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    AdvStringGrid1->setCellWidget(
        row, 1,
        UpdateHtmlZelle(QStringLiteral("<b>") + item.name.toHtmlEscaped() +
                            QStringLiteral("</b><br><br>Version: ") + item.version.toHtmlEscaped() +
                            QStringLiteral("<br>Build: ") + item.build.toHtmlEscaped() +
                            QStringLiteral("<br><br>") + item.Vorschau,
                        12, Qt::white));
    AdvStringGrid1->setCellWidget(row, 2, UpdateHtmlZelle(item.beschreibung, 9, Qt::white));
    AdvStringGrid1->setCellWidget(row, 3,
                                  UpdateHtmlZelle(QStringLiteral("<b>") + item.entwickler +
                                                      QStringLiteral("</b><br>") + item.info +
                                                      QStringLiteral("<br>") + item.moreinfo,
                                                  8, Qt::white));
    QList<QPushButton*> knoepfe;
    if (item.Installierbar) {
        auto* b = new QPushButton(QStringLiteral("Install"));
        b->setObjectName(QStringLiteral("CK%1").arg(row));
        // The row is captured by value and leads ControlClick back to the item, so m_Zeilen must
        // keep its order while the buttons exist.
        connect(b, &QPushButton::clicked, this, [this, row] { ControlClick(row); });
        knoepfe << b;
    }
    AdvStringGrid1->setCellWidget(
        row, 4,
        UpdateStatusZelle(item.Farbe, item.Status, knoepfe, QStringLiteral("Status%1").arg(row)));
    AdvStringGrid1->setRowHeight(row, 250);
}

void TFormUpdateExe::ControlClick(int row)
{
    if (!ZeilenItem(row))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    {
        // Lives only in this block: its end puts the helper's callback back and deletes the
        // progress dialog before the row is drawn again.
        TPaketFortschritt fortschritt(this, m_Zeilen[size_t(row - 1)].name, m_Helper, ProgressBar1,
                                      Update.EntpackFortschritt);
        Update.Installiere(m_Zeilen[size_t(row - 1)]);
    }
    ProgressBar1->hide();
    // The state is asked again whatever came of the installation. FuelleZeile then replaces the
    // row's cells, the clicked button included.
    Update.ZeigeZustand(m_Zeilen[size_t(row - 1)]);
    FuelleZeile(row);
    QApplication::restoreOverrideCursor();
}
