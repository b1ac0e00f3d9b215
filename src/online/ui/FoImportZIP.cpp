#include "online/ui/FoImportZIP.h"

#include "core/ui/FMainSymbole.h"
#include "screens/ui/FoHoleNeuenScreen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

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
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormImportZIP::btnSaveClick);
    Import.RBSImportiert = [] {
        if (FormHoleNeuenScreen)
            FormHoleNeuenScreen->AktualisiereBaum();
    };
}

bool TFormImportZIP::ReadZipPackage(const QString& zipDatei)
{
    qDeleteAll(KnotenAddOns->takeChildren());
    qDeleteAll(KnotenRBS->takeChildren());
    tv->hide();
    btnSave->setEnabled(false);
    if (!Import.ReadZipPackage(zipDatei))
        return false;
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
    // Packages with much to write, in bytes or in entries, show their unpacking by work;
    // "Abbrechen" leaves everything as it was.
    QProgressDialog fortschritt(QStringLiteral("Die Pakete werden entpackt …"),
                                QStringLiteral("Abbrechen"), 0, 0, this);
    fortschritt.setObjectName(QStringLiteral("EntpackFortschritt"));
    fortschritt.setWindowModality(Qt::WindowModal);
    fortschritt.setMinimumDuration(500);
    fortschritt.setAutoClose(false);
    fortschritt.setAutoReset(false);
    fortschritt.reset();
    const TZipGrenzen grenzen = TZipGrenzen::AusEinstellungen();
    Import.Fortschritt = [&fortschritt, grenzen](const TImportStand& stand) {
        if (stand.BytesGesamt < grenzen.FortschrittAb &&
            stand.EintraegeGesamt < grenzen.FortschrittAbEintraege)
            return true;
        if (stand.Arbeit() >= stand.ArbeitGesamt()) {
            fortschritt.hide();
            fortschritt.reset();
            return true;
        }
        // A large job shows its dialog at once: the user sees that the window works.
        if (!fortschritt.isVisible())
            fortschritt.show();
        fortschritt.setLabelText(QStringLiteral("Die Pakete werden entpackt … (%1 von %2 Dateien)")
                                     .arg(stand.Eintraege)
                                     .arg(stand.EintraegeGesamt));
        fortschritt.setMaximum(int(std::min<qint64>(stand.ArbeitGesamt(), INT_MAX)));
        fortschritt.setValue(int(std::min<qint64>(stand.Arbeit(), INT_MAX)));
        // QProgressDialog keeps the window's events moving only for a dialog it showed itself;
        // this one was shown at once, so it is done here: the dialog paints and "Abbrechen"
        // can be clicked.
        QCoreApplication::processEvents();
        return !fortschritt.wasCanceled();
    };
    Import.Importiere();
    Import.Fortschritt = nullptr;
    accept();
}

void TFormImportZIP::ZeigeImport(const QString& zipDatei, QWidget* owner)
{
    TFormImportZIP dialog(owner);
    dialog.ReadZipPackage(zipDatei);
    dialog.exec();
}
