// The "Daten Importer": the packages of a ZIP file as a tree under "AddOns" and
// "Rennbildschirme" with their comparison against the installed ones, imported by
// "Daten importieren". The work is TZipImport's (online/UZipImport.h).
//
// Window thread only. Reading the package and unpacking it (moving into place and reading the
// add-on catalogue afresh included) run on a worker thread while the window's loop goes on:
// the worker reports its progress through queued calls and touches no widget; the window
// thread waits for it in a local event loop, so both calls still return their result. A large
// job shows its progress in a dialog ("Abbrechen" while reading and unpacking).
#pragma once

#include "core/ui/FBase.h"
#include "online/UZipImport.h"

#include <atomic>
#include <functional>

class QProgressDialog;
class QTreeWidget;
class QTreeWidgetItem;

class TFormImportZIP : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormImportZIP(QWidget* owner = nullptr);

    // Reads the file and fills the tree; false after an error (the tree stays hidden and the
    // import disabled).
    bool ReadZipPackage(const QString& zipDatei);
    void btnSaveClick();

    // Reads the file and shows the dialog modally (the information page's import button).
    static void ZeigeImport(const QString& zipDatei, QWidget* owner);

    TZipImport Import;
    QTreeWidget* tv = nullptr;
    QTreeWidgetItem* KnotenAddOns = nullptr;
    QTreeWidgetItem* KnotenRBS = nullptr;

private:
    // Runs `arbeit` on a thread of its own and returns when it ended; the window's events are
    // handled meanwhile and the dialog's buttons are disabled.
    void AufArbeiter(const std::function<void()>& arbeit);
    // Import.Fortschritt: on the worker queued to the window thread, on the window thread
    // shown at once (with the window's events handled). False once the user cancelled.
    bool Melde(const TImportStand& stand);
    void ZeigeStand(const TImportStand& stand);
    void BeginneLauf();
    void BeendeLauf();

    QProgressDialog* m_Fortschritt = nullptr;
    TZipGrenzen m_Grenzen;
    bool m_Laeuft = false; // a read or an import is under way
    bool m_Gross = false;  // this one is large enough to show its progress
    std::atomic<bool> m_Abbruch = false;
};
