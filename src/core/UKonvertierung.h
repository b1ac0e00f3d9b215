// Conversions between milliseconds, numbers and the program's texts.
//
// Every list, printout and export formats times through these routines, so their output is
// part of the program's look. Numbers shown to people use the German decimal comma whatever
// the machine's locale; number input accepts "," and "." as decimal separator.
// All functions are free of shared state and may be called from any thread; TMsZaehler is one
// stopwatch per user.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <stdexcept>

// ---- time and number texts --------------------------------------------------------------

// ms / 1000 with exactly three decimals and a decimal comma: 12345 -> "12,345",
// -500 -> "-0,500", 60000 -> "60,000" (no minutes).
QString MsZuSekText(qint32 ms);
inline QString RundenzeitZuText(qint32 ms)
{
    return MsZuSekText(ms);
}

// ms / 1000 with n decimals, rounded half away from zero (n < 0 counts as 0).
QString MsZuSekTextNk(qint32 ms, int n);
inline QString MsZuSekTextNk2(qint32 ms, int n)
{
    return MsZuSekTextNk(ms, n);
}

// Tenths as a value with one decimal: 235 -> "23,5".
QString ZehntelZuText(qint32 zehntel);
// A floating value with one decimal, rounded to the nearest tenth: 2.26 -> "2,3".
QString FloatZuText(double wert);

// Minutes and seconds "MM:SS" with a fraction after "," that is truncated, never rounded:
// art 0 none, 1 tenths, 2 hundredths, any other thousandths. Minutes are not split into
// hours (100 minutes -> "100:00"); a negative time gets a leading "-".
QString MsZuMinSekText(qint32 ms, int art);
inline QString MsZuMinSekTausendstel(qint32 ms)
{
    return MsZuMinSekText(ms, 3);
}

QString DatumZuText(const QDateTime& zeit);   // "dd.mm.yyyy"
QString UhrzeitZuText(const QDateTime& zeit); // "hh:mm:ss"
// Local time of day in ms since midnight, as decimal text.
QString TageszeitMsText();
QString TageszeitMsText(const QTime& zeit);

// Decimal text with a leading "0" for 0 to 9: 7 -> "07", 12 -> "12", -3 -> "-3".
QString ZweiStellig(int wert);

// A millisecond stopwatch. Each user (Control Unit thread, lap-counter thread, race window)
// keeps its own instance; one instance is used by one thread at a time.
class TMsZaehler
{
public:
    // uhr returns a monotonic time in ms; the default is the system's steady clock.
    explicit TMsZaehler(std::function<qint64()> uhr = {});
    // With reset: restarts and returns 0. Without: ms since the last reset (0 before the first).
    qint64 MsZaehler(bool reset);

private:
    std::function<qint64()> m_Uhr;
    qint64 m_Start = 0;
    bool m_Gestartet = false;
};

// ---- number input -----------------------------------------------------------------------

// Thrown by the throwing forms below; what() is a German text naming the input.
class EKonvertierungsFehler : public std::runtime_error
{
public:
    explicit EKonvertierungsFehler(const QString& text);
    QString Text() const { return QString::fromUtf8(what()); }
};

// Every "." and "," becomes the decimal comma.
QString NormalisiereDezimaltrenner(const QString& text);

// Reads a decimal number written with a decimal comma; when that fails, again after
// NormalisiereDezimaltrenner. "12,5" and "12.5" give 12.5; "1.234,5" is refused (no thousands
// separators). Surrounding blanks are allowed, an exponent ("1,5E3") too.
bool StrToFloatTolerant(const QString& text, double& wert);
double StrToFloatTolerant(const QString& text); // throws EKonvertierungsFehler
// The same for text normalised first.
bool TextZuFloat(const QString& text, double& wert);
double TextZuFloat(const QString& text); // throws EKonvertierungsFehler

// The integer in text (optional sign, surrounding blanks allowed), 0 when it is none.
int StrToIntSicher(const QString& text);
// Strict integer reading: decimal digits with an optional sign, 32-bit range.
bool TextZuInt(const QString& text, int& wert);

// Nearest 64-bit integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// NaN gives 0; values beyond the 64-bit range give its nearest end.
qint64 Runden(double wert);

// ---- text handling ----------------------------------------------------------------------

// Cut to breite characters or padded with blanks on the right; breite <= 0 gives "".
QString FuelleLeerzeichen(const QString& text, int breite);
inline QString AufLaengeBringen(const QString& text, int breite)
{
    return FuelleLeerzeichen(text, breite);
}
QString WiederholeText(const QString& text, int anzahl);
// Removes leading and trailing blanks (only the space character).
void TrimLeerzeichen(QString& text);
void ErsetzeZeichen(QString& text, QChar alt, QChar neu);
// Splits at the first zeichen, which belongs to neither part; not found: links = text.
void TeileAnZeichen(const QString& text, QChar zeichen, QString& links, QString& rechts);
// Appends the pieces between the separators, the last one too (also when empty).
void TextZuListe(const QString& text, const QString& trenner, QStringList& liste);

// Position (1-based, 0 = not found) of sub in text. Flag bit 0: compare with case;
// flag bit 1: whole words only (no letter right before or after the hit).
enum : int { peMitGrossKlein = 1, peGanzesWort = 2 };
int PosErweitert(const QString& sub, const QString& text, int flags);

// Every "'" doubled. Only for text shown to people or written to files: the program binds
// every SQL value as a parameter and never builds SQL from quoted literals.
QString VerdoppleHochkomma(const QString& text);
// '"' -> "'", "<" -> "(", ">" -> ")", "&" removed.
QString EntferneXMLZeichen(const QString& text);
// Ö Oe, ö oe, Ä Ae, ä ae, Ü Ue, ü ue, ß ss (names stored as keys).
QString UmlauteErsetzen(const QString& text);
