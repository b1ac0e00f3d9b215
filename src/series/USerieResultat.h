// The answer of a series operation that can refuse its input: empty Fehler on success, else a
// German text the window shows. The model itself never shows a message.
#pragma once

#include <QString>

struct TSerieResultat
{
    QString Fehler;

    bool Ok() const { return Fehler.isEmpty(); }
    static TSerieResultat Fehlerhaft(const QString& text) { return TSerieResultat{text}; }
};
