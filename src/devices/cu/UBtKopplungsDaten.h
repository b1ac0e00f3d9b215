// The passkey and the PIN with which the program answers Bluetooth pairing requests
// (UBlueZAgent.h). Both are settings of this PC, stored beside "BTLEAddress" under
// "Software\LapwerkV2\Einstellungen"; without a stored value the defaults hold.
//
// They are secrets: nothing here or in the agent writes them to a log.
//
// Threading: any thread (the settings are read through their own QSettings each time).
#pragma once

#include <QString>

inline const QString BtPasskeyName = QStringLiteral("BTLEPasskey");
inline const QString BtPinName = QStringLiteral("BTLEPin");
inline const QString BtPasskeyVorgabe = QStringLiteral("907218");
inline const QString BtPinVorgabe = QStringLiteral("8539");
constexpr int BtPasskeyStellen = 6;
constexpr int BtPinStellen = 4;

// The stored value, or the default when none is stored. The value is returned as stored, so
// a hand-edited one may fail its check.
QString BT_Passkey();
QString BT_Pin();

// Empty when the text has exactly the digits it needs, else the German message naming the
// rule (the value is then not stored).
QString BT_PruefePasskey(const QString& passkey);
QString BT_PruefePin(const QString& pin);

// Store a value that passes its check; otherwise store nothing and return the message.
QString BT_SpeicherePasskey(const QString& passkey);
QString BT_SpeicherePin(const QString& pin);
