/*
 * Edits one pair of text and points in a form laid into the base dialog's content area. SetzeWerte
 * fills both fields, and a click on the save button leads to Speichern, which stores the points
 * and accepts. Text reads its field directly, while Punkte returns what the last successful
 * Speichern stored.
 */
#include "core/ui/FoStrafpunkteEintrag.h"

#include "core/Meldungen.h"
#include "core/ui/LapwerkEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TFormStrafpunkteEintrag::TFormStrafpunkteEintrag(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormStrafpunkteEintrag"));
    setWindowTitle(QStringLiteral("Strafpunkte Eintrag bearbeiten"));
    cbaktiviert->hide();
    edText = new QLineEdit(Inhalt);
    edText->setObjectName(QStringLiteral("edText"));
    edPunkte = new TLkEdit(Inhalt);
    edPunkte->setObjectName(QStringLiteral("edPunkte"));
    edPunkte->SetzeAnzahlNkSt(0);
    edPunkte->SetzeMinValue(QStringLiteral("1"));
    edPunkte->SetzeMaxValue(QStringLiteral("100"));
    edPunkte->SetzeMinMaxCheck(true);
    edPunkte->setToolTip(QStringLiteral("[Min=1 Max=100]"));
    auto* layout = new QFormLayout(Inhalt);
    layout->addRow(QStringLiteral("Strafpunktetext"), edText);
    layout->addRow(QStringLiteral("Strafpunkte"), edPunkte);
    // Cuts every connection already made to this click, so that Speichern alone decides whether
    // the dialog closes.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormStrafpunkteEintrag::Speichern);
}

void TFormStrafpunkteEintrag::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    // Spontaneous show events come from the window system, such as after minimising; focus and
    // selection then stay as the user left them.
    if (e->spontaneous())
        return;
    edText->setFocus(Qt::OtherFocusReason);
    edText->selectAll();
}

void TFormStrafpunkteEintrag::SetzeWerte(const QString& text, const QString& punkte)
{
    edText->setText(text);
    edPunkte->setText(punkte);
}

QString TFormStrafpunkteEintrag::Text() const
{
    return edText->text();
}

void TFormStrafpunkteEintrag::Speichern()
{
    if (edText->text().trimmed().isEmpty() || edPunkte->text().trimmed().isEmpty())
        return;
    bool ok = false;
    // toInt refuses "12,5" as well as "12.0", so no fraction is cut off silently.
    const int punkte = edPunkte->text().trimmed().toInt(&ok);
    if (!ok || punkte < 1 || punkte > 100) {
        ZeigeFehler(QStringLiteral("Die Strafpunkte müssen eine ganze Zahl von 1 bis 100 sein"));
        return;
    }
    m_Punkte = punkte;
    accept();
}
