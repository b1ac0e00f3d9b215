// Hands a file, folder or web address to the program the desktop has for it (file manager,
// browser, ...). QDesktopServices::openUrl only says whether that worked; a link that nothing
// opens must not just do nothing, so a failure is said in a German error box.
//
// Window thread.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The desktop's opener: true when a program was started for the address.
using TDesktopOeffner = std::function<bool(const QUrl&)>;

// Opens url with oeffner (empty: QDesktopServices::openUrl). When nothing could be started,
// shows fehlertext as an error box (Meldungen.h) and gives false.
bool OeffneMitDesktop(const QUrl& url, const QString& fehlertext,
                      const TDesktopOeffner& oeffner = {});

// The error texts for the three kinds of address the program hands over. `was` names the file
// or folder as the user knows it ("Das FirmwareLoader Programm", "Das Datenverzeichnis").
QString DesktopDateiFehler(const QString& was, const QString& datei);
QString DesktopOrdnerFehler(const QString& was, const QString& ordner);
QString DesktopLinkFehler(const QUrl& url);
