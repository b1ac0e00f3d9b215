// TFormRennenHilfe ("Hilfe zu den Tastenfunktionen im Rennbildschirm"): the race window's keys
// as a read-only text, opened modally with F2. "Schließen" closes it; closing brings the race
// window back to the top.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QPlainTextEdit;

class TFormRennenHilfe : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormRennenHilfe(QWidget* parent = nullptr);

    // The help text, line by line.
    static QString HilfeText();

    void done(int r) override;

    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnSchliessen = nullptr; // the base's cancel button, captioned "Schließen"
};
