// Turning the value of a race-screen variable into the text the screen shows.
//
// TLwFormat holds the element's formatting values (catalogue number, decimals "nks", index
// "mst", length "len", sample text, "option", prefix and post text) and formats a value by
// the format of its catalogue number (ULwVariablen.h): times, differences, gaps, laps, dates.
// The race screens' text variables use it, and the online link creates one per value it
// sends. Numbers use the German decimal comma whatever the machine's locale.
//
// A TLwFormat is used by one thread at a time. It reads nothing global: the slot record for
// the lap history and the clock for dates are handed in (the slot record is a copy taken under
// the kernel's lock, never the live record).
#pragma once

#include "screens/ULwVariablen.h"

#include <QDateTime>
#include <QString>
#include <functional>

struct tSlotData;

// Kinds of script variables (as the script-variable manager reports them).
enum class TLwSkriptTyp { Keiner, Text, Integer, Real };

class TLwFormat
{
public:
    TLwFormat() = default;
    // The online link's formatter: catalogue number, decimals, length limit and the
    // minute-format switch.
    TLwFormat(int nummer, int nks, int len, bool minuten);

    int Nummer = -1; // catalogue number; decides the format
    int Nks = 0;
    int Mst = 1;
    int Len = 0;
    QString Beispieltext; // the element text
    QString Option;
    QString Prefix;
    QString Post;
    // Set by Vorbereiten() from the sample text and "option"; the online link sets Minuten.
    bool Minuten = false; // times as minutes and seconds
    bool Stunden = false; // times of TH as hours, minutes and seconds

    // The lap history of "histrundenzeit" comes from this slot record (a copy).
    const tSlotData* Slot = nullptr;
    // The clock of "datum"; the system clock when empty.
    std::function<QDateTime()> Uhr;

    // Results of the last FormatValue: the text is to be drawn in the second colour "fcn";
    // the element is to be drawn again on the next refresh even when its text is the same.
    bool ZweiteFarbe = false;
    bool NeuZeichnen = false;

    // Sets the time forms from the sample text without prefix and post text (":" minutes)
    // and "option" ("h" or "H" hours).
    void Vorbereiten();
    // Length limit L: "len" when above 0, else the length of the sample text. 0 = no limit.
    int MaxLaenge() const;

    // The text of an integer value by the format of the catalogue number.
    void FormatValue(qint32 wert, QString& text);
    // A floating-point value with "nks" decimals ("_._" for -1 where the variable says so).
    QString FormatReal(double wert) const;
    // A script variable's value: texts as they are, integers divided by 10, 100 or 1000 with
    // 1 to 3 decimals when "nks" is 1 to 3, floating-point values with "nks" decimals.
    QString SkriptVariableText(TLwSkriptTyp typ, const QString& text, qint64 ganz,
                               double real) const;
    // Prefix and post text around a non-empty value; an empty value stays empty.
    void AddPrefixPost(const QString& wert, QString& text) const;

    // The time form T: minutes and seconds, or seconds with "nks" decimals, cut to L.
    QString ZeitText(qint32 ms) const;

private:
    QString SekundenText(qint32 ms) const;
    QString Kuerze(const QString& text) const; // plain cut to L
    QString Historie() const;
};
