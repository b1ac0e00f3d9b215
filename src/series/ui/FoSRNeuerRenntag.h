// TFormSRNeuerRenntag: asks for the date of a new race day (today at first). The race day is
// named by the date as "dd.MM.yyyy" whatever the locale, since the name is the heats' key.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QDate>

class QDateEdit;

class TFormSRNeuerRenntag : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormSRNeuerRenntag(QWidget* owner);

    void btnSaveClick();
    void btnCancelClick();
    QString RenntagName() const;

    static QString RenntagName(const QDate& datum);
    // The whole question as the series explorer asks it: shown modally; true with the new race
    // day's name when confirmed.
    static bool FrageRenntag(QWidget* owner, QString& renntag);

    bool Ergebnis = false;
    QDateEdit* deDatum = nullptr;
};
