// The Bluetooth pairing values of the Control Unit's AppConnect link on the device editor's
// serial-link page: the passkey (6 digits) and the PIN (4 digits) with which the program
// answers pairing requests (UBtKopplungsDaten.h). They are settings of this PC, not of the
// track: Speichere writes them at once.
//
// Window thread only.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QLineEdit;

class TFrameBtKopplung : public QGroupBox
{
public:
    explicit TFrameBtKopplung(QWidget* parent);

    // The stored values into the fields.
    void Zeige();
    // Stores each value that passes its check; a value that fails stays in its field,
    // unstored, and its German message is returned.
    QStringList Speichere();

    QLineEdit* edPasskey = nullptr;
    QLineEdit* edPin = nullptr;
};
