/*
 * Reads the two Bluetooth pairing codes from the settings, with a default for an empty entry, and
 * stores a new one only after a digit check. The check returns an empty string for success and the
 * store functions pass that string on, so a caller tests one value for both a bad format and a
 * failed write.
 */
#include "devices/cu/UBtKopplungsDaten.h"

#include "core/URegHelper.h"

namespace {

bool BtNurZiffern(const QString& text, int stellen)
{
    if (text.size() != stellen)
        return false;
    // Compared with '0' to '9' directly because QChar::isDigit would also accept the digits of
    // other scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString BtLeseEinstellung(const QString& name, const QString& vorgabe)
{
    const QString text = RegLeseString(RegKeyEinstellungen, name);
    // An entry stored as empty counts as missing.
    return text.isEmpty() ? vorgabe : text;
}

} // namespace

QString BT_Passkey()
{
    return BtLeseEinstellung(BtPasskeyName, BtPasskeyVorgabe);
}

QString BT_Pin()
{
    return BtLeseEinstellung(BtPinName, BtPinVorgabe);
}

QString BT_PruefePasskey(const QString& passkey)
{
    if (BtNurZiffern(passkey, BtPasskeyStellen))
        return QString();
    return QStringLiteral("Der Bluetooth-Passkey muss genau %1 Ziffern (0-9) haben. Der Passkey "
                          "wurde nicht gespeichert.")
        .arg(BtPasskeyStellen);
}

QString BT_PruefePin(const QString& pin)
{
    if (BtNurZiffern(pin, BtPinStellen))
        return QString();
    return QStringLiteral("Die Bluetooth-PIN muss genau %1 Ziffern (0-9) haben. Die PIN wurde "
                          "nicht gespeichert.")
        .arg(BtPinStellen);
}

QString BT_SpeicherePasskey(const QString& passkey)
{
    QString fehler = BT_PruefePasskey(passkey);
    // A refused value never reaches the write, so the stored one stays as it was.
    if (fehler.isEmpty() && !RegSchreibeString(RegKeyEinstellungen, BtPasskeyName, passkey))
        fehler = QStringLiteral("Der Bluetooth-Passkey konnte nicht gespeichert werden.");
    return fehler;
}

QString BT_SpeicherePin(const QString& pin)
{
    QString fehler = BT_PruefePin(pin);
    if (fehler.isEmpty() && !RegSchreibeString(RegKeyEinstellungen, BtPinName, pin))
        fehler = QStringLiteral("Die Bluetooth-PIN konnte nicht gespeichert werden.");
    return fehler;
}
