/*
 * Opens an address through a given opener or the desktop's own, reports a failure in an error box,
 * and builds the German texts for such failures.
 */
#include "core/ui/UDesktopOeffnen.h"

#include "core/Meldungen.h"

#include <QDesktopServices>
#include <QDir>

bool OeffneMitDesktop(const QUrl& url, const QString& fehlertext, const TDesktopOeffner& oeffner)
{
    // An empty std::function must not be called, hence the test before it.
    const bool geoeffnet = oeffner ? oeffner(url) : QDesktopServices::openUrl(url);
    if (!geoeffnet)
        ZeigeFehler(fehlertext);
    return geoeffnet;
}

QString DesktopDateiFehler(const QString& was, const QString& datei)
{
    // Both values go in with one arg() call, so a "%1" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2 konnte nicht gestartet werden. Ist auf diesem Rechner ein "
                          "Programm zum Öffnen dieser Datei eingerichtet?")
        .arg(was, QDir::toNativeSeparators(datei));
}

QString DesktopOrdnerFehler(const QString& was, const QString& ordner)
{
    return QStringLiteral("%1 %2 konnte nicht geöffnet werden. Ist auf diesem Rechner ein "
                          "Dateimanager eingerichtet?")
        .arg(was, QDir::toNativeSeparators(ordner));
}

QString DesktopLinkFehler(const QUrl& url)
{
    // toDisplayString leaves out a password contained in the address.
    return QStringLiteral("Die Adresse %1 konnte nicht geöffnet werden. Ist auf diesem Rechner "
                          "ein Webbrowser eingerichtet?")
        .arg(url.toDisplayString());
}
