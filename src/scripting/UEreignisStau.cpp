/*
 * Turns the results of TEreignisStau into log lines: three drops give Verwirf true, false, false,
 * so one system line and two add-on lines, then a total of 3.
 */
#include "scripting/UEreignisStau.h"

#include "core/ULogFileHelper.h"

void LogStauVerwurf(const QString& text, bool erster)
{
    if (erster)
        LogSystem(text + QStringLiteral(" (weitere werden nur in LogAddOn.txt vermerkt, die "
                                        "Summe folgt, wenn der Stau vorbei ist)"));
    else
        LogAddOn(text);
}

void LogStauEnde(const QString& wer, int anzahl)
{
    if (anzahl > 0)
        LogSystem(QStringLiteral("%1: Stau vorbei, insgesamt %2 Ereignisse verworfen")
                      .arg(wer)
                      .arg(anzahl));
}
