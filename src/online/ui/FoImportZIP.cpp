/*
 * Reads and imports a ZIP file on a worker thread while a local event loop keeps the window
 * responding. ReadZipPackage and btnSaveClick both put their work between BeginneLauf and
 * BeendeLauf and hand it to AufArbeiter. Progress comes back through Melde, which queues
 * ZeigeStand to the window thread; a cancel goes the other way through the atomic m_Abbruch, which
 * the worker gets to see as the result of its next Melde call.
 */
#include "online/ui/FoImportZIP.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ui/FMainSymbole.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "scripting/UAddOnRBSManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <thread>

TFormImportZIP::TFormImportZIP(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormImportZIP"));
    setWindowTitle(QStringLiteral("Daten Importer"));
    tv = new QTreeWidget(Inhalt);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setIndentation(15);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);
    KnotenAddOns = new QTreeWidgetItem(tv, {QStringLiteral("AddOns")});
    KnotenAddOns->setIcon(0, Symbol(48, 16));
    KnotenRBS = new QTreeWidgetItem(tv, {QStringLiteral("Rennbildschirme")});
    KnotenRBS->setIcon(0, Symbol(13, 16));
    tv->expandAll();

    btnSave->setText(QStringLiteral("Daten importieren"));
    btnSave->setIcon(Symbol(49, 16));
    cbaktiviert->hide();
    // Cuts the connections made to this dialog before, so that one click runs btnSaveClick and
    // nothing else of it.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormImportZIP::btnSaveClick);
    Import.RBSImportiert = [] {
        if (FormHoleNeuenScreen)
            FormHoleNeuenScreen->AktualisiereBaum();
    };
    Import.Fortschritt = [this](const TImportStand& stand) { return Melde(stand); };

    m_Fortschritt = new QProgressDialog(this);
    m_Fortschritt->setObjectName(QStringLiteral("EntpackFortschritt"));
    m_Fortschritt->setCancelButtonText(QStringLiteral("Abbrechen"));
    m_Fortschritt->setWindowModality(Qt::WindowModal);
    // One dialog serves all phases of a run. With these two left on, reaching the maximum in one
    // phase would reset and close it before the next.
    m_Fortschritt->setAutoClose(false);
    m_Fortschritt->setAutoReset(false);
    // A new QProgressDialog shows itself after a while even when unused; reset stops that timer.
    // With automatic closing off, reset does not hide the dialog, hence the separate hide.
    m_Fortschritt->reset();
    m_Fortschritt->hide();
    connect(m_Fortschritt, &QProgressDialog::canceled, this, [this] { m_Abbruch = true; });
}

void TFormImportZIP::BeginneLauf()
{
    // Read anew for each run, so changed settings count from the next one. All of this is set
    // before the worker starts.
    m_Grenzen = TZipGrenzen::AusEinstellungen();
    m_Abbruch = false;
    m_Gross = false;
    m_Laeuft = true;
}

void TFormImportZIP::BeendeLauf()
{
    // Cleared first: ZeigeStand returns at once from here on, so a late progress call cannot bring
    // the dialog back.
    m_Laeuft = false;
    m_Fortschritt->hide();
    m_Fortschritt->reset();
}

void TFormImportZIP::AufArbeiter(const std::function<void()>& arbeit)
{
    // The former states are put back rather than the buttons simply enabled: ReadZipPackage
    // disables btnSave before it calls, and the button must stay disabled when the read fails.
    const bool speichern = btnSave->isEnabled();
    const bool abbrechen = btnCancel->isEnabled();
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    QEventLoop schleife;
    // The quit is queued behind every progress call the worker queued before it.
    std::thread arbeiter([&arbeit, &schleife] {
        // No exception may leave `arbeit`: one that escapes a thread's function ends the program.
        arbeit();
        QMetaObject::invokeMethod(&schleife, &QEventLoop::quit, Qt::QueuedConnection);
    });
    schleife.exec();
    // The loop ends only through the queued quit, which is delivered once exec runs, even if the
    // work was finished earlier. After the join the caller may read the results that `arbeit`
    // wrote through references.
    arbeiter.join();
    btnSave->setEnabled(speichern);
    btnCancel->setEnabled(abbrechen);
}

bool TFormImportZIP::Melde(const TImportStand& stand)
{
    // On the worker `stand` is copied into the queued call, since the worker goes on without
    // waiting for it to be shown.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, stand] { ZeigeStand(stand); }, Qt::QueuedConnection);
        return !m_Abbruch;
    }
    ZeigeStand(stand);
    QCoreApplication::processEvents();
    return !m_Abbruch;
}

void TFormImportZIP::ZeigeStand(const TImportStand& stand)
{
    if (!m_Laeuft)
        return;
    // A job large in bytes or entries shows every phase from then on: the user sees that the
    // window works.
    m_Gross = m_Gross || stand.BytesGesamt >= m_Grenzen.FortschrittAb ||
              stand.EintraegeGesamt >= m_Grenzen.FortschrittAbEintraege;
    if (!m_Gross)
        return;
    QString text;
    // Compared below with whether the dialog has a button at the moment, so the button is rebuilt
    // only on a change. A null text makes QProgressDialog remove it.
    bool abbrechbar = false;
    switch (stand.Phase) {
    case TImportPhase::Lesen:
        text = QStringLiteral("Das ZIP-Archiv wird gelesen … (%1 von %2 Einträgen)");
        abbrechbar = true;
        break;
    case TImportPhase::Entpacken:
        text = QStringLiteral("Die Pakete werden entpackt … (%1 von %2 Dateien)");
        abbrechbar = true;
        break;
    case TImportPhase::Uebernehmen:
        text = QStringLiteral("Die Pakete werden an ihren Platz gebracht … (%1 von %2 Paketen)");
        break;
    case TImportPhase::Katalog:
        text = QStringLiteral("Der AddOn-Katalog wird neu eingelesen …");
        break;
    case TImportPhase::Eingaben:
        text = QStringLiteral("Die Eingaben der AddOns werden geladen … (%1 von %2 AddOns)");
        break;
    }
    if (text.contains(QLatin1String("%1")))
        text = text.arg(stand.Eintraege).arg(stand.EintraegeGesamt);
    // Moving into place and what follows cannot be undone: no "Abbrechen" then.
    if (abbrechbar != (m_Fortschritt->findChild<QPushButton*>() != nullptr))
        m_Fortschritt->setCancelButtonText(abbrechbar ? QStringLiteral("Abbrechen") : QString());
    m_Fortschritt->setLabelText(text);
    // Both numbers are capped at INT_MAX because the dialog counts in int. The maximum is set
    // before the value, which has to fit into the new range.
    m_Fortschritt->setMaximum(int(std::min<qint64>(stand.ArbeitGesamt(), INT_MAX)));
    m_Fortschritt->setValue(int(std::min<qint64>(stand.Arbeit(), INT_MAX)));
    if (!m_Fortschritt->isVisible())
        m_Fortschritt->show();
}

bool TFormImportZIP::ReadZipPackage(const QString& zipDatei)
{
    // takeChildren only detaches the items, so they are deleted here. A second read thus starts
    // with empty nodes.
    qDeleteAll(KnotenAddOns->takeChildren());
    qDeleteAll(KnotenRBS->takeChildren());
    tv->hide();
    btnSave->setEnabled(false);
    const QString daten = GlobalData->DatenPfad;
    bool gelesen = false;
    QString fehler;
    BeginneLauf();
    AufArbeiter([&] { gelesen = Import.LiesPakete(zipDatei, daten, fehler); });
    BeendeLauf();
    if (!gelesen) {
        // A read can fail without a text; then no message is shown, but the tree stays hidden and
        // the import disabled all the same.
        if (!fehler.isEmpty())
            ZeigeFehler(fehler);
        return false;
    }
    for (const TImportItem& item : Import.Items) {
        const bool istAddOn = item.Art == QLatin1String("AddOn");
        auto* knoten =
            new QTreeWidgetItem(istAddOn ? KnotenAddOns : KnotenRBS, {item.Knotentext()});
        knoten->setIcon(0, Symbol(istAddOn ? 48 : 13, 16));
    }
    tv->expandAll();
    tv->show();
    btnSave->setEnabled(true);
    return true;
}

void TFormImportZIP::btnSaveClick()
{
    // Unpacking, moving into place and reading the catalogue run on the worker; the info box,
    // the updated add-ons' input variables and the program-wide catalogue are the window
    // thread's. "Abbrechen" while unpacking leaves everything as it was.
    const QString daten = GlobalData->DatenPfad;
    // -1 counts as failed. The catalogue is still scanned when Import.Uebernommen is set,
    // otherwise `katalog` goes into Abschliessen as null.
    int anzahl = -1;
    QString fehler;
    std::unique_ptr<TAddOnRBSManager> katalog;
    BeginneLauf();
    AufArbeiter([&] {
        anzahl = Import.EntpackeStill(daten, fehler);
        if (anzahl >= 0 || Import.Uebernommen)
            katalog = Import.ScanneKatalog();
    });
    // Reset as well as hidden: the dialog's own show timer must not bring it back over the
    // info box.
    m_Fortschritt->hide();
    m_Fortschritt->reset();
    // Runs before BeendeLauf, so m_Laeuft is still set and progress reported from in here is
    // shown.
    Import.Abschliessen(anzahl, fehler, std::move(katalog));
    BeendeLauf();
    accept();
}

void TFormImportZIP::ZeigeImport(const QString& zipDatei, QWidget* owner)
{
    TFormImportZIP dialog(owner);
    // The result is not needed: after a failed read the dialog opens with the tree hidden and the
    // import button disabled.
    dialog.ReadZipPackage(zipDatei);
    dialog.exec();
}
