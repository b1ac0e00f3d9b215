/*
 * Base dialog that enters itself as the open change dialog, passes ChaosChanged on to the derived
 * window, and notifies the race window when it is done.
 */
#include "series/ui/SRWechselDialog.h"

#include "core/LwNachrichten.h"

#include <QCheckBox>
#include <QPushButton>

TSRWechselDialog::TSRWechselDialog(QWidget* owner) : TFrmBase(owner)
{
    WechselDialogHandle.store(this);
    cbaktiviert->hide();
    btnSave->hide();
    btnCancel->hide();
}

TSRWechselDialog::~TSRWechselDialog()
{
    QObject* ich = this;
    // Clears the handle only while it still points here, so a dialog registered later keeps its
    // entry.
    WechselDialogHandle.compare_exchange_strong(ich, nullptr);
}

bool TSRWechselDialog::event(QEvent* e)
{
    if (IstNachricht(e, ChaosChanged)) {
        ChaosGeaendert(static_cast<TLwNachricht*>(e)->WParam);
        e->accept();
        return true;
    }
    return TFrmBase::event(e);
}

void TSRWechselDialog::done(int r)
{
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}
