// The program update window: the program updates of the update service that apply to the
// running build, each with its state and an "Install" button. The work is TProgrammUpdate's
// (online/UProgrammUpdate.h).
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "online/UProgrammUpdate.h"
#include "online/UUpdateServiceHelper.h"

#include <vector>

class QProgressBar;
class QTableWidget;

class TFormUpdateExe : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormUpdateExe(QWidget* parent = nullptr, TServiceHelper* helper = nullptr);
    ~TFormUpdateExe() override;

    void ZeigeListe();
    // The "Install" button of a row (1 = first item).
    void ControlClick(int row);
    const TUploadSet* ZeilenItem(int row) const;

    QTableWidget* AdvStringGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TProgrammUpdate Update;

private:
    void FuelleZeile(int row);

    TServiceHelper& m_Helper;
    std::vector<TUploadSet> m_Zeilen;
};
