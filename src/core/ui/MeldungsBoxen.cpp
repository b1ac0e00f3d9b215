/*
 * Turns a message into a configured QMessageBox, runs it and translates the button pressed back
 * into a result code. One table works in both directions: it captions the buttons while the box is
 * built and gives the code once the box has closed. A single heap instance is registered as the
 * program's message display and must be unregistered before it is deleted. The folder chooser
 * shares none of this state.
 */
#include "core/ui/MeldungsBoxen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon Symbol(int art)
{
    switch (art) {
    case maFehler:
        return QMessageBox::Critical;
    case maInformation:
        return QMessageBox::Information;
    case maBestaetigung:
        return QMessageBox::Question;
    case maOhneSymbol:
        return QMessageBox::NoIcon;
    default:
        return QMessageBox::Warning;
    }
}

QMessageBox::StandardButtons Knoepfe(int knoepfe)
{
    switch (knoepfe) {
    case mkOKAbbrechen:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case mkAbbrechenWiederholenIgnorieren:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case mkJaNeinAbbrechen:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case mkJaNein:
        return QMessageBox::Yes | QMessageBox::No;
    case mkWiederholenAbbrechen:
        return QMessageBox::Retry | QMessageBox::Cancel;
    // An unknown set still gets one button, so the box can be answered.
    default:
        return QMessageBox::Ok;
    }
}

struct TBeschriftung
{
    QMessageBox::StandardButton Knopf;
    const char* Text;
    int Ergebnis;
};

// A button added to Knoepfe needs a row here; without one it keeps Qt's caption and its press
// yields StandardAntwort.
const TBeschriftung Beschriftungen[] = {
    {QMessageBox::Ok, "OK", mrOk},
    {QMessageBox::Cancel, "Abbrechen", mrCancel},
    {QMessageBox::Abort, "&Abort", mrAbort},
    {QMessageBox::Retry, "&Retry", mrRetry},
    {QMessageBox::Ignore, "&Ignore", mrIgnore},
    {QMessageBox::Yes, "&Ja", mrYes},
    {QMessageBox::No, "&Nein", mrNo},
};

// Keeps the normal arrow while the box is up, whatever cursor the caller had set.
class TPfeilCursor
{
public:
    // Qt stacks override cursors, so each push here needs the one pop in the destructor; copying
    // is deleted because a copy would pop twice.
    TPfeilCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~TPfeilCursor() { QApplication::restoreOverrideCursor(); }
    TPfeilCursor(const TPfeilCursor&) = delete;
    TPfeilCursor& operator=(const TPfeilCursor&) = delete;
};

TMeldungsBoxen* g_Boxen = nullptr;

} // namespace

std::unique_ptr<QMessageBox> TMeldungsBoxen::ErzeugeBox(const TMeldung& m)
{
    auto box = std::make_unique<QMessageBox>(Symbol(m.Art), m.Titel, QString(), Knoepfe(m.Knoepfe),
                                             QApplication::activeWindow());
    // Messages carry names, file paths and script texts: "<b>" in one is shown, not obeyed.
    box->setTextFormat(Qt::PlainText);
    box->setText(m.Text);
    for (const TBeschriftung& b : Beschriftungen) {
        // button() gives null for a button the set lacks, so the whole table can be tried on any
        // box.
        if (QAbstractButton* knopf = box->button(b.Knopf))
            knopf->setText(QString::fromUtf8(b.Text));
    }
    // Modality first: QMessageBox resets the window flags when its modality is set.
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

int TMeldungsBoxen::Ergebnis(const QMessageBox& box, int knoepfe)
{
    // With no clicked button this is NoButton, which matches no row, and the set's standard answer
    // is returned. For mkJaNein with "&Nein" pressed it is No, which gives mrNo.
    const QMessageBox::StandardButton gedrueckt = box.standardButton(box.clickedButton());
    for (const TBeschriftung& b : Beschriftungen) {
        if (b.Knopf == gedrueckt)
            return b.Ergebnis;
    }
    return StandardAntwort(knoepfe);
}

int TMeldungsBoxen::Zeige(const TMeldung& meldung)
{
    TPfeilCursor cursor;
    std::unique_ptr<QMessageBox> box = ErzeugeBox(meldung);
    box->exec();
    return Ergebnis(*box, meldung.Knoepfe);
}

void InstalliereMeldungsBoxen()
{
    // A repeated call keeps the instance and only registers it again.
    if (!g_Boxen)
        g_Boxen = new TMeldungsBoxen;
    InstalliereMeldungsAnzeige(g_Boxen);
}

void EntferneMeldungsBoxen()
{
    // Another display installed meanwhile stays in place. Ours is taken out before the delete, so
    // no dangling pointer stays registered.
    if (InstallierteMeldungsAnzeige() == g_Boxen)
        InstalliereMeldungsAnzeige(nullptr);
    delete g_Boxen;
    g_Boxen = nullptr;
}

bool WaehleOrdner(const QString& titel, QString& ordner)
{
    const QString start = QFileInfo(ordner).isDir() ? ordner : QString();
    const QString gewaehlt = QFileDialog::getExistingDirectory(QApplication::activeWindow(), titel,
                                                               start, QFileDialog::ShowDirsOnly);
    if (gewaehlt.isEmpty())
        return false;
    ordner = gewaehlt;
    return true;
}
