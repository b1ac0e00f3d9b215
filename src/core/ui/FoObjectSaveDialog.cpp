/*
 * Fills a list with the stored template names of one type and turns a click, a typed name or a
 * button press into one chosen name. The constructor takes over the base's two buttons and loads
 * the list. Picking an entry copies its text into the name field, and saving, loading and deleting
 * then read that field rather than the list selection. The result is set just before the dialog is
 * accepted and emptied before it is rejected.
 */
#include "core/ui/FoObjectSaveDialog.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/ui/FMainSymbole.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormObjectSaveDialog::TFormObjectSaveDialog(QWidget* owner, quint8 typ, bool speichern,
                                             const QString& caption)
    : TFrmBase(owner), m_Typ(typ), m_Speichern(speichern), m_Caption(caption)
{
    setObjectName(QStringLiteral("FormObjectSaveDialog"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cbaktiviert->hide();

    sListBox = new QListWidget(Inhalt);
    sListBox->setObjectName(QStringLiteral("sListBox"));
    auto* namePanel = new QGroupBox(QStringLiteral("Name"), Inhalt);
    sName = new QLineEdit(namePanel);
    sName->setObjectName(QStringLiteral("sName"));
    auto* nameLayout = new QVBoxLayout(namePanel);
    nameLayout->addWidget(sName);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(sListBox, 1);
    layout->addWidget(namePanel);

    btnDelete = new QPushButton(Symbol(7, 16), QStringLiteral("Löschen"), Panel1);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setAutoDefault(false);
    btnDelete->setGeometry(264, 8, 105, 37); // the place of the hidden check box
    btnDelete->hide();

    btnSave->setIcon(Symbol(speichern ? 50 : 82, 24));
    btnSave->setText(speichern ? QStringLiteral("Speichern") : QStringLiteral("Laden"));
    setWindowTitle(caption +
                   (speichern ? QStringLiteral("  Speichern") : QStringLiteral("  Laden")));

    // The base's accept and reject give way to the dialog's own handling.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    // Null receiver and method drop all connections of the signal, so the dialog's own connections
    // have to be made after this.
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormObjectSaveDialog::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormObjectSaveDialog::CancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFormObjectSaveDialog::DeleteClick);
    connect(sListBox, &QListWidget::itemClicked, this, &TFormObjectSaveDialog::EintragGewaehlt);
    // The name field has to be filled first, because SaveClick() reads the field and not the
    // entry.
    connect(sListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* eintrag) {
        EintragGewaehlt(eintrag);
        SaveClick();
    });

    FuelleListe();
}

void TFormObjectSaveDialog::NachVorne()
{
    // The attribute is looked at when the window is shown, so setting it later would not keep the
    // focus where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    raise();
}

void TFormObjectSaveDialog::FuelleListe()
{
    sListBox->clear();
    QList<tListObject> liste;
    TObjectDB store;
    // A false result without an error text counts as an empty list and gives no message.
    if (!store.Liste(m_Typ, 0, QString(), liste) && !store.LetzterFehler().isEmpty())
        ZeigeFehler(QStringLiteral("Die Vorlagen konnten nicht gelesen werden:\n") +
                    store.LetzterFehler());
    for (const tListObject& o : liste)
        sListBox->addItem(o.Name);
}

void TFormObjectSaveDialog::EintragGewaehlt(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    sName->setText(eintrag->text());
    btnDelete->show();
}

void TFormObjectSaveDialog::SaveClick()
{
    const QString name = sName->text();
    // The store is asked only when saving under a non-empty name. Answering no leaves the dialog
    // open with the name still in the field.
    if (m_Speichern && !name.isEmpty() && TObjectDB().Existiert(m_Typ, name) &&
        !FrageJaNein(name + QStringLiteral(" existiert bereits. Soll überschrieben werden ?")))
        return;
    m_GewaehlterName = name;
    accept();
}

void TFormObjectSaveDialog::CancelClick()
{
    sName->clear();
    m_GewaehlterName.clear();
    reject();
}

void TFormObjectSaveDialog::DeleteClick()
{
    if (!FrageJaNein(QStringLiteral("Ausgewählte ") + m_Caption +
                     QStringLiteral(" wirklich löschen ?")))
        return;
    TObjectDB store;
    if (!store.Loeschen(m_Typ, sName->text()))
        ZeigeFehler(QStringLiteral("Die Vorlage konnte nicht gelöscht werden:\n") +
                    store.LetzterFehler());
    // The list is read again after a failed deletion too, so it shows what the store really holds.
    // The button then stays hidden until an entry is picked again.
    FuelleListe();
    sName->clear();
    sName->setFocus();
    btnDelete->hide();
}
