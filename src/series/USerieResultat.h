// The answer of a series operation that can refuse its input: empty Fehler on success, else a
// German text the window shows. The model itself never shows a message.
#pragma once

#include <QString>

struct TSerieResultat
{
    QString Fehler;
    // A note for the user on an operation that succeeded (e.g. damaged values read as 0); the
    // caller decides whether to show it.
    QString Hinweis;

    bool Ok() const { return Fehler.isEmpty(); }
    static TSerieResultat Fehlerhaft(const QString& text) { return TSerieResultat{text, {}}; }
};
