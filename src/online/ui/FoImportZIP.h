// The "Daten Importer": the packages of a ZIP file as a tree under "AddOns" and
// "Rennbildschirme" with their comparison against the installed ones, imported by
// "Daten importieren". The work is TZipImport's (online/UZipImport.h).
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "online/UZipImport.h"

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
};
