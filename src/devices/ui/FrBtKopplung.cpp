/*
 * Edits two pairing values in masked fields: Zeige loads the stored ones, Speichere writes back
 * those that differ and returns the error texts. Zeige has to run first, because the fields start
 * empty and an empty field counts as a change against a stored value.
 */
#include "devices/ui/FrBtKopplung.h"

#include "devices/cu/UBtKopplungsDaten.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* Geheimfeld(QWidget* eltern, int stellen)
{
    auto* ed = new QLineEdit(eltern);
    // Shown while it is edited only: the values are secrets of the pairing.
    ed->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // Room for four digits more than needed plus 16 pixels: a 6-digit value gets the width of ten
    // zeros. This limits the width only, not the length of the input.
    ed->setMaximumWidth(
        ed->fontMetrics().horizontalAdvance(QString(stellen + 4, QLatin1Char('0'))) + 16);
    return ed;
}

} // namespace

TFrameBtKopplung::TFrameBtKopplung(QWidget* parent)
    : QGroupBox(QStringLiteral("Bluetooth-Kopplung (AppConnect)"), parent)
{
    setObjectName(QStringLiteral("FrameBtKopplung"));
    edPasskey = Geheimfeld(this, BtPasskeyStellen);
    edPasskey->setObjectName(QStringLiteral("edPasskey"));
    edPin = Geheimfeld(this, BtPinStellen);
    edPin->setObjectName(QStringLiteral("edPin"));
    auto* hinweis = new QLabel(
        QStringLiteral("Fragt die CU beim Verbinden nach einer Kopplung, antwortet Lapwerk unter "
                       "Linux (BlueZ) mit diesen Werten, solange die AppConnect-Verbindung oder "
                       "die Diagnose offen ist. Die Werte gelten für diesen PC."),
        this);
    hinweis->setWordWrap(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Passkey (%1 Ziffern)").arg(BtPasskeyStellen), edPasskey);
    form->addRow(QStringLiteral("PIN (%1 Ziffern)").arg(BtPinStellen), edPin);
    form->addRow(hinweis);
}

void TFrameBtKopplung::Zeige()
{
    edPasskey->setText(BT_Passkey());
    edPin->setText(BT_Pin());
}

// An empty list means no error was reported. Each value is handled on its own: a rejected passkey
// does not keep the PIN from being written, and both can add a message.
QStringList TFrameBtKopplung::Speichere()
{
    QStringList meldungen;
    // Trimmed first, so blanks around a pasted value do not count as a change.
    const QString passkey = edPasskey->text().trimmed();
    const QString pin = edPin->text().trimmed();
    // Unchanged values are not written: a stored default stays a default.
    if (passkey != BT_Passkey())
        if (const QString f = BT_SpeicherePasskey(passkey); !f.isEmpty())
            meldungen << f;
    if (pin != BT_Pin())
        if (const QString f = BT_SpeicherePin(pin); !f.isEmpty())
            meldungen << f;
    return meldungen;
}
