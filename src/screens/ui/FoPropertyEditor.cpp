#include "screens/ui/FoPropertyEditor.h"

#include "core/UFensterPlatz.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TFrmPropertyEditor* FrmPropertyEditor = nullptr;

TFrmPropertyEditor::TFrmPropertyEditor(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPropertyEditor"));
    setWindowTitle(QStringLiteral("Eigenschafts-Editor"));
    // No close entry: the designer decides when the editor goes.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    Seiten = new QStackedWidget(Inhalt);
    edElementText = new QLineEdit(Inhalt);
    edElementText->setReadOnly(true);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Seiten, 1);
    layout->addWidget(edElementText);
    cbaktiviert->hide();
}

void TFrmPropertyEditor::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    if (e->spontaneous())
        return;
    // Without a stored top the editor opens in the top-left corner at 270 x 450.
    bool gespeichert = false;
    LadeFensterPlatz(objectName(), size(), AktuelleMonitore(), &gespeichert);
    if (!gespeichert)
        setGeometry(0, 0, 270, 450);
}
