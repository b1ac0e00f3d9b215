// "Strafpunkte Eintrag bearbeiten": one entry of the penalty catalogue, its text and its points
// (1..100). "Speichern" closes only with a text and a whole number of points; otherwise the
// dialog stays open and says what is missing.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QLineEdit;
class TLkEdit;

class TFormStrafpunkteEintrag : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormStrafpunkteEintrag(QWidget* owner = nullptr);

    void SetzeWerte(const QString& text, const QString& punkte);
    QString Text() const;
    // Valid after the dialog was accepted.
    int Punkte() const { return m_Punkte; }

    // Checks the fields; accepts the dialog when they are complete.
    void Speichern();

    QLineEdit* edText = nullptr;
    TLkEdit* edPunkte = nullptr;

protected:
    // The text field has the focus, its text selected: typing goes there at once.
    void showEvent(QShowEvent* e) override;

private:
    int m_Punkte = 0;
};
