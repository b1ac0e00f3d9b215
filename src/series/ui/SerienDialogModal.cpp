/*
 * Shows dialogs through one stored function that callers can swap.
 */
#include "series/ui/SerienDialogModal.h"

#include <QDialog>

namespace {

std::function<int(QDialog&)>& SerienModalFunktion()
{
    // Created on first use, so it is ready however early it is called.
    static std::function<int(QDialog&)> zeige;
    return zeige;
}

} // namespace

int ZeigeSerienDialogModal(QDialog& dialog)
{
    const std::function<int(QDialog&)>& zeige = SerienModalFunktion();
    return zeige ? zeige(dialog) : dialog.exec();
}

std::function<int(QDialog&)> SetzeSerienDialogModal(std::function<int(QDialog&)> zeige)
{
    // Handing the returned function back in restores the earlier state.
    std::function<int(QDialog&)> alt = std::move(SerienModalFunktion());
    SerienModalFunktion() = std::move(zeige);
    return alt;
}
