/*
 * Formats times and numbers as text with a decimal comma, reads typed numbers back, and offers
 * small string helpers. Times given in seconds or tenths pass through Betrag for the magnitude and
 * FestKomma for the digits, so no binary fraction enters their text. Number input checks a strict
 * pattern before converting and writes the output argument only on success; the throwing forms
 * build on the bool forms. Only TMsZaehler carries changing state from one call to the next.
 */
#include "core/UKonvertierung.h"

#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

const QChar Komma(QLatin1Char(','));

// |wert| as unsigned, safe for the most negative value.
quint64 Betrag(qint64 wert)
{
    // The subtraction runs in unsigned arithmetic, which wraps: -500 gives 500. Negating wert
    // itself would overflow for the minimum.
    return wert < 0 ? quint64(0) - quint64(wert) : quint64(wert);
}

// Fixed-point text of betrag / 10^stellen with a decimal comma, from integers only.
QString FestKomma(bool negativ, quint64 betrag, int stellen)
{
    quint64 teiler = 1;
    for (int i = 0; i < stellen; ++i)
        teiler *= 10;
    QString s = negativ ? QStringLiteral("-") : QString();
    s += QString::number(betrag / teiler);
    // The remainder is padded to stellen digits: 12005 with 3 places gives 12 and "005", so
    // "12,005". Unpadded it would read "12,5".
    if (stellen > 0)
        s += Komma + QStringLiteral("%1").arg(betrag % teiler, stellen, 10, QLatin1Char('0'));
    return s;
}

QString NullGefuellt(quint64 wert, int breite)
{
    return QStringLiteral("%1").arg(wert, breite, 10, QLatin1Char('0'));
}

// A letter for whole-word search: ASCII letters and every non-ASCII letter (umlauts, accents).
bool IstBuchstabe(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    // Digits and "_" are not letters, so "Slot" counts as a whole word in "Slot1".
    return u >= 0x80 && c.isLetter();
}

// A number as typed with a decimal comma: sign, digits with at most one comma, exponent.
bool LeseMitKomma(const QString& text, double& wert)
{
    static const QRegularExpression muster(
        QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!muster.match(t).hasMatch())
        return false;
    QString c = t;
    c.replace(Komma, QLatin1Char('.'));
    bool ok = false;
    const double w = c.toDouble(&ok);
    // "1e999" passes the pattern but overflows here; wert then keeps its old value.
    if (!ok || !std::isfinite(w))
        return false;
    wert = w;
    return true;
}

QString KeinGleitkommawert(const QString& text)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

} // namespace

// ---- time and number texts --------------------------------------------------------------

QString MsZuSekText(qint32 ms)
{
    return FestKomma(ms < 0, Betrag(ms), 3);
}

QString MsZuSekTextNk(qint32 ms, int n)
{
    n = qBound(0, n, 15);
    const bool negativ = ms < 0;
    quint64 betrag = Betrag(ms); // in thousandths
    if (n >= 3) {
        for (int i = 3; i < n; ++i)
            betrag *= 10;
        return FestKomma(negativ, betrag, n);
    }
    quint64 teiler = 1;
    for (int i = n; i < 3; ++i)
        teiler *= 10;
    // Adding half the divisor rounds the magnitude: 1250 ms with n = 1 gives (1250 + 50) / 100 =
    // 13, so "1,3", and -1250 gives "-1,3".
    const quint64 gerundet = (betrag + teiler / 2) / teiler;
    // The sign goes when nothing is left after rounding: -4 ms with n = 2 gives "0,00", not
    // "-0,00".
    return FestKomma(negativ && gerundet != 0, gerundet, n);
}

QString ZehntelZuText(qint32 zehntel)
{
    return FestKomma(zehntel < 0, Betrag(zehntel), 1);
}

QString FloatZuText(double wert)
{
    QString s = QString::number(wert, 'f', 1);
    // Small negative values such as -0.04 round to "-0.0". The test must precede the comma
    // replacement, as it compares with a point.
    if (s == QLatin1String("-0.0"))
        s = QStringLiteral("0.0");
    s.replace(QLatin1Char('.'), Komma);
    return s;
}

QString MsZuMinSekText(qint32 ms, int art)
{
    const bool negativ = ms < 0;
    const quint64 t = Betrag(ms);
    QString s = negativ ? QStringLiteral("-") : QString();
    s += NullGefuellt(t / 60000, 2) + QLatin1Char(':') + NullGefuellt((t / 1000) % 60, 2);
    // 83456 ms gives "01:23" and a rest of 456, shown as ",4", ",45" or ",456" depending on art.
    const quint64 rest = t % 1000;
    switch (art) {
    case 0:
        break;
    case 1:
        s += Komma + QString::number(rest / 100);
        break;
    case 2:
        s += Komma + NullGefuellt(rest / 10, 2);
        break;
    default:
        s += Komma + NullGefuellt(rest, 3);
        break;
    }
    return s;
}

QString DatumZuText(const QDateTime& zeit)
{
    return zeit.date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString UhrzeitZuText(const QDateTime& zeit)
{
    return zeit.time().toString(QStringLiteral("HH:mm:ss"));
}

QString TageszeitMsText()
{
    return TageszeitMsText(QTime::currentTime());
}

QString TageszeitMsText(const QTime& zeit)
{
    const qint64 ms =
        qint64(zeit.hour()) * 3600000 + zeit.minute() * 60000 + zeit.second() * 1000 + zeit.msec();
    return QString::number(ms);
}

QString ZweiStellig(int wert)
{
    if (wert >= 0 && wert <= 9)
        return QLatin1Char('0') + QString::number(wert);
    return QString::number(wert);
}

TMsZaehler::TMsZaehler(std::function<qint64()> uhr) : m_Uhr(std::move(uhr))
{
    // An empty function would throw when called, so m_Uhr is filled here. The steady clock does
    // not jump when the system time is changed.
    if (!m_Uhr) {
        m_Uhr = [] {
            using namespace std::chrono;
            return qint64(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
    }
}

qint64 TMsZaehler::MsZaehler(bool reset)
{
    const qint64 jetzt = m_Uhr();
    // The first call starts the watch even without reset. A separate flag is needed because 0 is a
    // possible clock value.
    if (reset || !m_Gestartet) {
        m_Start = jetzt;
        m_Gestartet = true;
        return 0;
    }
    return jetzt - m_Start;
}

// ---- number input -----------------------------------------------------------------------

EKonvertierungsFehler::EKonvertierungsFehler(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

QString NormalisiereDezimaltrenner(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('.'), Komma);
    return s;
}

bool StrToFloatTolerant(const QString& text, double& wert)
{
    // The comma form is tried first, the normalised text second. "1.234,5" turns into "1,234,5",
    // whose two commas fail the pattern again.
    return LeseMitKomma(text, wert) || LeseMitKomma(NormalisiereDezimaltrenner(text), wert);
}

double StrToFloatTolerant(const QString& text)
{
    double wert = 0;
    if (!StrToFloatTolerant(text, wert))
        throw EKonvertierungsFehler(KeinGleitkommawert(text));
    return wert;
}

bool TextZuFloat(const QString& text, double& wert)
{
    return StrToFloatTolerant(NormalisiereDezimaltrenner(text), wert);
}

double TextZuFloat(const QString& text)
{
    // The text is normalised before the call, so the exception names it with commas: "1.2.3" is
    // reported as '1,2,3'.
    return StrToFloatTolerant(NormalisiereDezimaltrenner(text));
}

bool TextZuInt(const QString& text, int& wert)
{
    static const QRegularExpression muster(QStringLiteral("^[+-]?\\d+$"));
    if (!muster.match(text).hasMatch())
        return false;
    bool ok = false;
    const int w = text.toInt(&ok, 10);
    // 2147483648 passes the pattern but exceeds int; wert stays unchanged.
    if (!ok)
        return false;
    wert = w;
    return true;
}

int StrToIntSicher(const QString& text)
{
    int wert = 0;
    // A result of 0 can mean "0" or unreadable text; a caller that must tell them apart uses
    // TextZuInt.
    return TextZuInt(text.trimmed(), wert) ? wert : 0;
}

qint64 Runden(double wert)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(wert))
        return 0;
    // 2^63 is exact as a double; everything at or beyond it is out of range.
    constexpr double grenze = 9223372036854775808.0;
    if (wert >= grenze)
        return std::numeric_limits<qint64>::max();
    // Strictly less, because -2^63 itself still fits, while +2^63 does not.
    if (wert < -grenze)
        return std::numeric_limits<qint64>::min();
    const double unten = std::floor(wert);
    const double rest = wert - unten; // exact for doubles
    qint64 r = qint64(unten);
    // -2.5 has floor -3 and rest 0.5; -3 is odd, so the result is -2. The test is != 0 because r %
    // 2 is -1 for negative odd numbers.
    if (rest > 0.5 || (rest == 0.5 && (r % 2 != 0)))
        ++r;
    return r;
}

// ---- text handling ----------------------------------------------------------------------

QString FuelleLeerzeichen(const QString& text, int breite)
{
    if (breite <= 0)
        return QString();
    if (text.size() >= breite)
        return text.left(breite);
    return text + QString(breite - text.size(), QLatin1Char(' '));
}

QString WiederholeText(const QString& text, int anzahl)
{
    return anzahl > 0 ? text.repeated(anzahl) : QString();
}

void TrimLeerzeichen(QString& text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && text.at(anfang) == QLatin1Char(' '))
        ++anfang;
    while (ende > anfang && text.at(ende - 1) == QLatin1Char(' '))
        --ende;
    // For text made only of blanks the first loop moves anfang up to ende, so the result is empty.
    // Unlike trimmed(), tabs and line breaks stay.
    text = text.mid(anfang, ende - anfang);
}

void ErsetzeZeichen(QString& text, QChar alt, QChar neu)
{
    text.replace(alt, neu);
}

void TeileAnZeichen(const QString& text, QChar zeichen, QString& links, QString& rechts)
{
    const qsizetype p = text.indexOf(zeichen);
    if (p < 0) {
        links = text;
        rechts.clear();
        return;
    }
    // "a=b=c" split at "=" gives "a" and "b=c". links must not be the same object as text, since
    // it is assigned before rechts is cut from text.
    links = text.left(p);
    rechts = text.mid(p + 1);
}

void TextZuListe(const QString& text, const QString& trenner, QStringList& liste)
{
    // Splitting at an empty separator would break the text into single characters, so it is
    // appended whole.
    if (trenner.isEmpty()) {
        liste.append(text);
        return;
    }
    liste.append(text.split(trenner, Qt::KeepEmptyParts));
}

int PosErweitert(const QString& sub, const QString& text, int flags)
{
    // indexOf finds an empty string at 0, which would be reported as a hit at position 1.
    if (sub.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs =
        (flags & peMitGrossKlein) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype p = text.indexOf(sub, 0, cs);
    if (!(flags & peGanzesWort))
        return int(p + 1);
    while (p >= 0) {
        const qsizetype nach = p + sub.size();
        const bool vorneFrei = p == 0 || !IstBuchstabe(text.at(p - 1));
        const bool hintenFrei = nach >= text.size() || !IstBuchstabe(text.at(nach));
        if (vorneFrei && hintenFrei)
            return int(p + 1);
        // Searching resumes one character after the rejected hit, so overlapping hits are not
        // missed. "Bahn" in "Rennbahn Bahn", ignoring case, is rejected at index 4 and accepted at
        // 9, returning 10.
        p = text.indexOf(sub, p + 1, cs);
    }
    return 0;
}

QString VerdoppleHochkomma(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

QString EntferneXMLZeichen(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1Char('<'), QLatin1Char('('));
    s.replace(QLatin1Char('>'), QLatin1Char(')'));
    // Existing entities are not decoded: "&lt;" becomes "lt;".
    s.remove(QLatin1Char('&'));
    return s;
}

QString UmlauteErsetzen(const QString& text)
{
    QString s = text;
    // Only the single-character umlauts are matched; a base letter followed by a combining
    // diaeresis stays as it is. Capitals give mixed case, so "ÖL" becomes "OeL".
    s.replace(QChar(0x00D6), QStringLiteral("Oe"));
    s.replace(QChar(0x00F6), QStringLiteral("oe"));
    s.replace(QChar(0x00C4), QStringLiteral("Ae"));
    s.replace(QChar(0x00E4), QStringLiteral("ae"));
    s.replace(QChar(0x00DC), QStringLiteral("Ue"));
    s.replace(QChar(0x00FC), QStringLiteral("ue"));
    s.replace(QChar(0x00DF), QStringLiteral("ss"));
    return s;
}
