/*
 * Offers two buttons that differ only in the flag they pass to ZeigeDialog. That method runs the
 * template dialog for the stored type and title, takes the chosen name and hands it to the load or
 * the save callback. The bar itself reads and writes no template.
 */
#include "core/ui/FrObjectSaveDialog.h"

#include "core/ui/FMainSymbole.h"
#include "core/ui/FoObjectSaveDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

TFrameObjectSaveDialog::TFrameObjectSaveDialog(QWidget* owner, quint8 typ, const QString& titel)
    : QFrame(owner), m_Typ(typ), m_Titel(titel)
{
    setObjectName(QStringLiteral("FrameObjectSaveDialog"));
    gbTitel = new QGroupBox(titel, this);
    gbTitel->setObjectName(QStringLiteral("gbTitel"));
    btnLaden = new QPushButton(Symbol(82, 16), QStringLiteral("Laden"), gbTitel);
    btnLaden->setObjectName(QStringLiteral("btnLaden"));
    btnSpeichern = new QPushButton(Symbol(50, 16), QStringLiteral("Speichern"), gbTitel);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    auto* knoepfe = new QHBoxLayout(gbTitel);
    knoepfe->addWidget(btnLaden);
    knoepfe->addWidget(btnSpeichern);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbTitel);

    connect(btnLaden, &QPushButton::clicked, this, [this] { ZeigeDialog(false); });
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { ZeigeDialog(true); });
}

void TFrameObjectSaveDialog::SetzeTitel(const QString& text)
{
    gbTitel->setTitle(text);
}

void TFrameObjectSaveDialog::ZeigeDialog(bool speichern)
{
    QString name;
    {
        // The inner block destroys the dialog before the callback runs; only the copied name
        // outlives it.
        TFormObjectSaveDialog dialog(nullptr, m_Typ, speichern, m_Titel);
        dialog.NachVorne();
        dialog.exec();
        name = dialog.GewaehlterName();
    }
    if (name.isEmpty())
        return;
    // Binds to the member itself without copying it, so the bar must stay alive until the callback
    // returns.
    const auto& rueckruf = speichern ? OnVorlageSpeichern : OnVorlageLaden;
    if (rueckruf)
        rueckruf(name);
}
