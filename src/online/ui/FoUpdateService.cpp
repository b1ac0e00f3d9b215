/*
 * Provides the cells, the set-up and the installation progress that the update windows share, and
 * the window that installs and removes add-ons and race screens. Liste asks the server, copies the
 * result into m_Zeilen, works out each state and draws the rows; FuelleMeine does the same folder
 * by folder for what is on disk. Grid row r belongs to m_Zeilen[r - 1], with m_PaketFarbe and
 * m_PaketName running beside it in the package layout. The helper has one progress callback: the
 * window sets it, and TPaketFortschritt wraps it for one installation and puts it back.
 */
#include "online/ui/FoUpdateService.h"

#include "core/Meldungen.h"
#include "core/UBilderStil.h"
#include "core/ULkData.h"
#include "core/ui/FMainSymbole.h"
#include "screens/ui/FoHoleNeuenScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString HerstellerText(const TUploadSet& item)
{
    return QStringLiteral("<b>") + item.entwickler.toHtmlEscaped() + QStringLiteral("</b><br>") +
           item.info + QStringLiteral("<br>") + item.moreinfo;
}

// Every folder below `wurzel` that holds a "Version.xml" (any letter case), by folder name.
QStringList PaketOrdnerNamen(const QString& wurzel)
{
    QStringList namen;
    QDirIterator it(wurzel, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The name taken is that of the folder directly holding the file:
        // "AddOn/Tools/Uhr/Version.xml" gives "Uhr". Equal folder names in different places appear
        // more than once.
        if (info.fileName().compare(QLatin1String("Version.xml"), Qt::CaseInsensitive) == 0)
            namen << info.dir().dirName();
    }
    return namen;
}

} // namespace

// The label has no parent yet; the grid takes it over in setCellWidget. Each text passes
// BegrenzeHtmlBilder before it is shown.
QLabel* UpdateHtmlZelle(const QString& text, int punkt, const QColor& farbe)
{
    auto* l = new QLabel(BegrenzeHtmlBilder(text));
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSize(punkt);
    l->setFont(f);
    // Without this a label paints no background of its own, and the colour set in the palette
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, farbe);
    l->setPalette(p);
    return l;
}

QWidget* UpdateStatusZelle(const QColor& farbe, const QString& status,
                           const QList<QPushButton*>& knoepfe, const QString& statusName)
{
    auto* zelle = new QWidget;
    zelle->setAutoFillBackground(true);
    QPalette p = zelle->palette();
    p.setColor(QPalette::Window, farbe);
    zelle->setPalette(p);
    auto* layout = new QVBoxLayout(zelle);
    // The buttons arrive without a parent; adding them to the layout makes them children of the
    // cell, so they go when the cell is replaced.
    for (QPushButton* b : knoepfe) {
        b->setFixedWidth(80);
        layout->addWidget(b);
    }
    auto* text = new QLabel(QStringLiteral("<b>") + status + QStringLiteral("</b>"), zelle);
    text->setObjectName(statusName);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
    return zelle;
}

// `grid` and `balken` are set here, so a window must call this before it puts them into its
// layout. It also takes over the helper's progress callback, which the window has to clear in its
// destructor because the callback holds the bar.
void RichteUpdateFensterEin(TFrmBase& fenster, TServiceHelper& helper, QTableWidget*& grid,
                            QProgressBar*& balken)
{
    grid = new QTableWidget(fenster.Inhalt);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    balken = new QProgressBar(fenster.Inhalt);
    fenster.btnSave->setText(QStringLiteral("Save"));
    fenster.btnCancel->setText(QStringLiteral("Schließen"));
    fenster.cbaktiviert->hide();
    // Earlier connections to the window are cut first, so both buttons do no more than close it,
    // "Save" with accept and the other with reject.
    QObject::disconnect(fenster.btnSave, nullptr, &fenster, nullptr);
    QObject::disconnect(fenster.btnCancel, nullptr, &fenster, nullptr);
    QObject::connect(fenster.btnSave, &QPushButton::clicked, &fenster, &QDialog::accept);
    QObject::connect(fenster.btnCancel, &QPushButton::clicked, &fenster, &QDialog::reject);
    helper.Fortschritt = [balken](qint64 empfangen, qint64 gesamt) {
        // A hidden bar is left alone. An unknown total (negative) becomes 0, and a bar running
        // from 0 to 0 shows itself as busy.
        if (balken->isVisible()) {
            // In kB: a package may hold more bytes than an int counts.
            balken->setMaximum(int(qMax<qint64>(gesamt, 0) / 1024));
            balken->setValue(int(empfangen / 1024));
        }
        return true;
    };
}

// m_Vorher takes a copy of the current callback before the body replaces it. Objects for the same
// helper must therefore end in the reverse order of their creation.
TPaketFortschritt::TPaketFortschritt(QWidget* fenster, const QString& name, TServiceHelper& helper,
                                     QProgressBar* balken, TEntpackFortschritt& entpacken)
    : m_Helper(helper), m_Entpacken(entpacken), m_Vorher(helper.Fortschritt)
{
    Dialog = new QProgressDialog(name + QStringLiteral(": Download läuft …"),
                                 QStringLiteral("Abbrechen"), 0, 0, fenster);
    Dialog->setObjectName(QStringLiteral("PaketFortschritt"));
    Dialog->setWindowTitle(name);
    // Window-modal also means that setValue handles pending events, which is how a click on
    // "Abbrechen" gets through while a step is running.
    Dialog->setWindowModality(Qt::WindowModal);
    Dialog->setMinimumDuration(500);
    // `zeige` ends a step itself, so the dialog must not close or reset on reaching the maximum.
    Dialog->setAutoClose(false);
    Dialog->setAutoReset(false);
    Dialog->reset(); // shown only once a step runs long, not after the dialog's creation
    QProgressDialog* dialog = Dialog;
    const auto zeige = [dialog](qint64 teil, qint64 gesamt) {
        // Asked before anything else, because reset below clears the cancelled mark and the click
        // would be lost.
        const bool weiter = !dialog->wasCanceled();
        // 2048 of 2048 bytes ends the step. With a total of 0 or less the step is never taken as
        // done, as its size is unknown.
        if (gesamt > 0 && teil >= gesamt) {
            // A step is done: no dialog behind the message boxes that follow.
            dialog->hide();
            dialog->reset();
            return weiter;
        }
        dialog->setMaximum(int(qMax<qint64>(gesamt, 0) / 1024));
        dialog->setValue(int(teil / 1024));
        // Asked a second time because the click may have come in while setValue handled events.
        return weiter && !dialog->wasCanceled();
    };
    // The former callback still moves the window's bar, but its result is dropped: whether to go
    // on is decided by the dialog alone.
    helper.Fortschritt = [vorher = m_Vorher, zeige](qint64 empfangen, qint64 gesamt) {
        if (vorher)
            vorher(empfangen, gesamt);
        return zeige(empfangen, gesamt);
    };
    entpacken = [dialog, balken, zeige, name](qint64 geschrieben, qint64 gesamt) {
        // A report of 0 bytes marks the start of unpacking: the label changes from download to
        // unpacking and the bar goes back to the start.
        if (geschrieben == 0) {
            dialog->setLabelText(name + QStringLiteral(": wird entpackt …"));
            balken->setValue(0);
        }
        balken->setMaximum(int(qMax<qint64>(gesamt, 0) / 1024));
        balken->setValue(int(geschrieben / 1024));
        return zeige(geschrieben, gesamt);
    };
}

TPaketFortschritt::~TPaketFortschritt()
{
    // Both callbacks hold the dialog's pointer, so they are replaced before it is deleted.
    m_Helper.Fortschritt = m_Vorher;
    m_Entpacken = nullptr;
    delete Dialog;
}

TFormUpdateService::TFormUpdateService(QWidget* parent, TServiceHelper* helper)
    : TFrmBase(parent), Service(helper ? *helper : *ServiceHelper),
      m_Helper(helper ? *helper : *ServiceHelper)
{
    setObjectName(QStringLiteral("FormUpdateService"));
    setWindowTitle(QStringLiteral(
        "Willkommen beim Lapwerk-ZT Online UpdateService für Rennbildschirme und AddOns"));
    const auto werkzeug = [this](const QString& text, int bild) {
        auto* b = new QToolButton(Inhalt);
        b->setText(text);
        b->setIcon(Symbol(bild, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(90);
        return b;
    };
    btnAddOn = werkzeug(QStringLiteral("AddOns"), 48);
    btnRBS = werkzeug(QStringLiteral("Rennbild-\r\nSchirme"), 13);
    btnPakete = werkzeug(QStringLiteral("Themen\r\nPakete"), 49);
    btnMeineAddOnsRBS = werkzeug(QStringLiteral("Meine\r\nAddOns und RBS"), 26);
    sSearch = new QLineEdit(Inhalt);
    sSearch->setPlaceholderText(QStringLiteral("Suche in Name/Stichwörter"));
    cbHersteller = new QComboBox(Inhalt);
    cbRennbahnTyp = new QComboBox(Inhalt);
    cbRennbahnTyp->addItems(
        {QStringLiteral("Alle"), QStringLiteral("Digital"), QStringLiteral("Analog")});
    // Has to come before the layouts below, since it creates the grid and the bar they take in.
    RichteUpdateFensterEin(*this, m_Helper, AdvStringGrid1, ProgressBar1);
    ProgressBar1->hide();

    auto* leiste = new QHBoxLayout;
    for (QToolButton* b : {btnAddOn, btnRBS, btnPakete, btnMeineAddOnsRBS})
        leiste->addWidget(b);
    auto* filter = new QVBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Suche in Name/Stichwörter"), Inhalt));
    filter->addWidget(sSearch);
    auto* filter2 = new QVBoxLayout;
    filter2->addWidget(new QLabel(QStringLiteral("Hersteller"), Inhalt));
    filter2->addWidget(cbHersteller);
    auto* filter3 = new QVBoxLayout;
    filter3->addWidget(new QLabel(QStringLiteral("Rennbahn-Typ"), Inhalt));
    filter3->addWidget(cbRennbahnTyp);
    leiste->addLayout(filter);
    leiste->addLayout(filter2);
    leiste->addLayout(filter3);
    leiste->addStretch();
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addLayout(leiste);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addWidget(ProgressBar1);

    connect(btnAddOn, &QToolButton::clicked, this, &TFormUpdateService::btnAddOnClick);
    connect(btnRBS, &QToolButton::clicked, this, &TFormUpdateService::btnRBSClick);
    connect(btnPakete, &QToolButton::clicked, this, &TFormUpdateService::btnPaketeClick);
    connect(btnMeineAddOnsRBS, &QToolButton::clicked, this,
            &TFormUpdateService::btnMeineAddOnsRBSClick);

    // The race screen chooser need not exist, so the pointer is checked at each call and not once
    // here.
    Service.RBSGeaendert = [] {
        if (FormHoleNeuenScreen)
            FormHoleNeuenScreen->AktualisiereBaum();
    };
    SetzeLayout(false);
    QStringList hersteller;
    // The first entry stands for no filter, as Liste ignores the choice at index 0. The
    // constructor asks for the manufacturers only; the rows come with a later request.
    m_Helper.GetEntwicklerList(hersteller);
    cbHersteller->addItems(hersteller);
    cbHersteller->setCurrentIndex(0);
}

TFormUpdateService::~TFormUpdateService()
{
    // The helper can outlive this window, and its callback points to the window's bar.
    m_Helper.Fortschritt = nullptr;
}

const TUploadSet* TFormUpdateService::ZeilenItem(int row) const
{
    return row >= 1 && row <= int(m_Zeilen.size()) ? &m_Zeilen[size_t(row - 1)] : nullptr;
}

// Switches between five columns and six, the sixth being the package name in front. Every change
// of the list type goes through here before rows are drawn, because FuelleZeile picks its columns
// by m_Pakete.
void TFormUpdateService::SetzeLayout(bool pakete)
{
    m_Pakete = pakete;
    AdvStringGrid1->clear();
    AdvStringGrid1->setRowCount(2);
    const QStringList koepfe =
        pakete ? QStringList{QString(),
                             QStringLiteral("Paketname"),
                             QStringLiteral("Name und Version der AddOns/RBS"),
                             QStringLiteral("Beschreibung"),
                             QStringLiteral("Hersteller"),
                             QStringLiteral("Installiere/Entferne")}
               : QStringList{QString(), QStringLiteral("Name und Version"),
                             QStringLiteral("Beschreibung"), QStringLiteral("Hersteller"),
                             QStringLiteral("Installiere/Entferne")};
    AdvStringGrid1->setColumnCount(int(koepfe.size()));
    AdvStringGrid1->setHorizontalHeaderLabels(koepfe);
    const QList<int> breiten =
        pakete ? QList<int>{30, 200, 350, 400, 300, 100} : QList<int>{30, 350, 400, 300, 100};
    for (int c = 0; c < breiten.size(); ++c)
        AdvStringGrid1->setColumnWidth(c, breiten[c]);
    // Cutting down to one row drops the old rows together with their cells and leaves the blank
    // row 0.
    AdvStringGrid1->setRowCount(1);
}

void TFormUpdateService::Liste(const QString& typ)
{
    Service.ListenTyp = typ;
    // Index 0 and -1 (an empty box) both mean all manufacturers and are sent as an empty text.
    const QString hersteller =
        cbHersteller->currentIndex() <= 0 ? QString() : cbHersteller->currentText();
    // A failed request returns before m_Zeilen is touched, so the rows shown so far stay usable.
    if (!m_Helper.GetUploadList(typ, sSearch->text(), hersteller, cbRennbahnTyp->currentText())) {
        ZeigeFehler(QStringLiteral("Fehler ist aufgetreten. StatusCode: ") +
                    QString::number(m_Helper.Status));
        return;
    }
    m_Zeilen.clear();
    for (const auto& item : m_Helper.Items)
        m_Zeilen.push_back(*item);
    SetzeLayout(typ == QLatin1String("Paket"));
    // Package layout: a "Paket" item starts a package; the packages alternate grey and white.
    m_PaketFarbe.assign(m_Zeilen.size(), Qt::white);
    m_PaketName.assign(m_Zeilen.size(), QString());
    // Starts white, so the first package turns grey: Paket, AddOn, Paket, AddOn become grey, grey,
    // white, white. Items ahead of the first "Paket" stay white and have no package name.
    QColor farbe(255, 255, 255);
    QString paket;
    for (size_t i = 0; i < m_Zeilen.size(); ++i) {
        if (m_Zeilen[i].typ == QLatin1String("Paket")) {
            paket = m_Zeilen[i].name;
            farbe = farbe == QColor(230, 230, 230) ? QColor(255, 255, 255) : QColor(230, 230, 230);
        }
        m_PaketFarbe[i] = farbe;
        m_PaketName[i] = paket;
    }
    // The rows must exist before cells can be put into them; the extra one is the blank row 0.
    AdvStringGrid1->setRowCount(int(m_Zeilen.size()) + 1);
    for (int r = 1; r <= int(m_Zeilen.size()); ++r) {
        Service.ZeigeZustand(m_Zeilen[size_t(r - 1)]);
        FuelleZeile(r);
    }
}

void TFormUpdateService::FuelleZeile(int row)
{
    const TUploadSet& item = m_Zeilen[size_t(row - 1)];
    // Names and versions are text; the server's descriptions and previews are its HTML.
    const QString nameText = QStringLiteral("<b>") + item.name.toHtmlEscaped() +
                             QStringLiteral("</b><br>Version: ") + item.version.toHtmlEscaped() +
                             QStringLiteral("<br><br>") + item.Vorschau;
    AdvStringGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    // Becomes the index of the last column, which takes the status and the buttons: 5 in the
    // package layout, else 4.
    int spalte = 1;
    const bool paketZeile = m_Pakete && item.typ == QLatin1String("Paket");
    if (m_Pakete) {
        const QColor farbe = m_PaketFarbe[size_t(row - 1)];
        AdvStringGrid1->setCellWidget(
            row, 1,
            UpdateHtmlZelle(QStringLiteral("<b>") + m_PaketName[size_t(row - 1)].toHtmlEscaped() +
                                QStringLiteral("</b>"),
                            12, farbe));
        AdvStringGrid1->setCellWidget(
            row, 2, UpdateHtmlZelle(paketZeile ? item.Vorschau : nameText, 10, farbe));
        AdvStringGrid1->setCellWidget(row, 3, UpdateHtmlZelle(item.beschreibung, 9, farbe));
        AdvStringGrid1->setCellWidget(row, 4, UpdateHtmlZelle(HerstellerText(item), 8, farbe));
        spalte = 5;
    } else {
        AdvStringGrid1->setCellWidget(row, 1, UpdateHtmlZelle(nameText, 10, Qt::white));
        AdvStringGrid1->setCellWidget(row, 2, UpdateHtmlZelle(item.beschreibung, 9, Qt::white));
        AdvStringGrid1->setCellWidget(row, 3, UpdateHtmlZelle(HerstellerText(item), 8, Qt::white));
        spalte = 4;
    }
    AdvStringGrid1->setRowHeight(row, 160);
    // A package's own row only heads the items below it, so it gets no buttons. Anything left in
    // its status cell is taken out.
    if (paketZeile) {
        AdvStringGrid1->removeCellWidget(row, spalte);
        return;
    }
    QList<QPushButton*> knoepfe;
    // The click gets row and action by value, since both locals are gone when it comes. The object
    // names carry the row, e.g. "INST3" and "DEL3".
    const auto knopf = [&](const QString& text, const QString& id, bool entfernen) {
        auto* b = new QPushButton(text);
        b->setObjectName(id);
        connect(b, &QPushButton::clicked, this,
                [this, row, entfernen] { ControlClick(row, entfernen); });
        knoepfe << b;
    };
    // The two flags are independent, so a row can show both buttons, one of them or none.
    if (item.Installierbar)
        knopf(QStringLiteral("Installiere"), QStringLiteral("INST%1").arg(row), false);
    if (item.Installiert)
        knopf(QStringLiteral("Entferne"), QStringLiteral("DEL%1").arg(row), true);
    QWidget* zelle =
        UpdateStatusZelle(item.Farbe, item.Status, knoepfe, QStringLiteral("Status%1").arg(row));
    AdvStringGrid1->setCellWidget(row, spalte, zelle);
}

// Asks the server once per package folder with the folder name as search text and takes the first
// hit; a folder without a hit gets no row. `ok` is shared by both calls of btnMeineAddOnsRBSClick,
// so an error in the first also stops the second.
void TFormUpdateService::FuelleMeine(const QString& ordner, const QString& typ, bool& ok)
{
    for (const QString& name : PaketOrdnerNamen(ordner)) {
        if (!ok)
            return;
        if (!m_Helper.GetUploadList(typ, name, QString(), QStringLiteral("Alle"))) {
            ZeigeFehler(QStringLiteral("Fehler ist aufgetreten. StatusCode: ") +
                        QString::number(m_Helper.Status));
            ok = false;
            return;
        }
        if (m_Helper.Items.empty())
            continue;
        // Copied because the next request refills the helper's items. The entry and its row must
        // both exist before FuelleZeile: the third entry makes four rows and is drawn in row 3.
        m_Zeilen.push_back(*m_Helper.Items.front());
        Service.ZeigeZustand(m_Zeilen.back());
        AdvStringGrid1->setRowCount(int(m_Zeilen.size()) + 1);
        FuelleZeile(int(m_Zeilen.size()));
    }
}

void TFormUpdateService::btnMeineAddOnsRBSClick()
{
    // Must be the plain layout: m_PaketFarbe and m_PaketName are not filled here, and FuelleZeile
    // reads them in the package layout.
    SetzeLayout(false);
    m_Zeilen.clear();
    bool ok = true;
    // Set to the type that is being listed before FuelleMeine has Service work out the states.
    Service.ListenTyp = QStringLiteral("AddOn");
    FuelleMeine(GlobalData->DatenPfad + QStringLiteral("AddOn"), QStringLiteral("AddOn"), ok);
    Service.ListenTyp = QStringLiteral("RBS");
    FuelleMeine(GlobalData->DatenPfad + QStringLiteral("RennBildschirm"), QStringLiteral("RBS"),
                ok);
}

void TFormUpdateService::ControlClick(int row, bool entfernen)
{
    if (!ZeilenItem(row))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A reference into m_Zeilen, so the list must not be rebuilt before this method is through
    // with it.
    TUploadSet& item = m_Zeilen[size_t(row - 1)];
    bool ok = false;
    if (entfernen)
        ok = Service.Entferne(item);
    else {
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // Ends with this branch, so the progress dialog is gone and the callbacks are back in
        // place before the row is drawn again.
        TPaketFortschritt fortschritt(this, item.name, m_Helper, ProgressBar1,
                                      Service.EntpackFortschritt);
        ok = Service.Installiere(item);
        ProgressBar1->hide();
    }
    // After a failure or a cancel the row keeps its former state. After a success it is drawn
    // first, then NachAenderung gets the item with its new state.
    if (ok) {
        Service.ZeigeZustand(item);
        FuelleZeile(row);
        Service.NachAenderung(item);
    }
    QApplication::restoreOverrideCursor();
}
