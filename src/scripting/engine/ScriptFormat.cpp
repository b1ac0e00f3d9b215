/*
 * Turns script values into text and text back into dates, with German conventions: a decimal
 * comma, dots between thousands and day.month.year. A moment is a double whose whole part counts
 * days and whose fraction is the share of the day that has passed. The printf-like formatter walks
 * its format once and hands numbers to the shared fixed, scientific and general helpers, while the
 * picture formatter first collects what its placeholders ask for and builds the number afterwards.
 * Date output decodes the double first and calls itself for composite codes. Parsing helpers
 * report failure as false, and their public callers turn that into a ScriptError the script can
 * see.
 */
#include "scripting/engine/ScriptFormat.h"

#include "scripting/engine/ScriptInterpreter.h"

#include <cmath>

namespace lwscript {

namespace {

// Subtracting this from a Julian day gives the script's day number, so 1 Jan 1900 (2415021)
// becomes 2.
constexpr qint64 kJulianOfZero = 2415019; // 30 Dec 1899

// Indexed with Sunday as 0, which is what formatDateTime computes for the weekday.
const char* const kDayLong[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                "Donnerstag", "Freitag", "Samstag"};
const char* const kDayShort[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
// Indexed by month - 1. The names go through QString::fromUtf8, so these literals must stay UTF-8.
const char* const kMonthLong[] = {"Januar",    "Februar", "März",     "April",
                                  "Mai",       "Juni",    "Juli",     "August",
                                  "September", "Oktober", "November", "Dezember"};
const char* const kMonthShort[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Callers rely on this not returning: they go on to use the argument or format character they have
// just checked without a return of their own.
[[noreturn]] void formatError(const QString& spec)
{
    throw ScriptError(
        QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument").arg(spec),
        QStringLiteral("EConvertError"));
}

// Expects bare digits without a sign. A dot goes in front of a digit when the number of digits
// from there to the end is a multiple of 3: "1234567" gets dots at i = 1 and i = 4, giving
// "1.234.567".
QString group(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

// Fixed notation with the decimal comma; thousands separated by "." when asked.
QString fixed(double v, int decimals, bool thousands)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    decimals = std::clamp(decimals, 0, 18);
    // Formats the magnitude only, because the sign can be decided only once rounding is done.
    QString s = QString::number(std::fabs(v), 'f', decimals);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    QString frac = s.section(QLatin1Char('.'), 1);
    // Looks at the rounded digits, so that a value rounding to nothing loses its minus: -0.004
    // with two decimals gives "0,00", not "-0,00".
    bool zero = true;
    for (QChar c : s)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    QString out = (v < 0 && !zero) ? QStringLiteral("-") : QString();
    out += thousands ? group(intPart) : intPart;
    if (decimals > 0)
        out += QLatin1Char(',') + frac;
    return out;
}

// `digits` counts significant digits, one of them before the comma, hence digits - 1 for Qt. The
// exponent is padded to at least three places: 1234.5 with 3 digits gives "1,23E+003".
QString scientific(double v, int digits)
{
    if (std::isnan(v) || std::isinf(v))
        return fixed(v, 0, false);
    digits = std::clamp(digits, 1, 18);
    QString s = QString::number(v, 'E', digits - 1); // d.dddE+xx
    const int e = int(s.indexOf(QLatin1Char('E')));
    QString mant = s.left(e);
    mant.replace(QLatin1Char('.'), QLatin1Char(','));
    const int exp = s.mid(e + 1).toInt();
    return mant + QLatin1Char('E') + (exp < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(std::abs(exp), 3, 10, QLatin1Char('0'));
}

// Shortest form within `digits` significant digits: plain notation for middling sizes, an exponent
// otherwise, without trailing zeros in either case.
QString general(double v, int digits)
{
    if (std::isnan(v) || std::isinf(v))
        return fixed(v, 0, false);
    // Zero must leave here, since its logarithm is minus infinity and could not be converted to
    // int below.
    if (v == 0)
        return QStringLiteral("0");
    digits = std::clamp(digits, 1, 18);
    const int exp = int(std::floor(std::log10(std::fabs(v))));
    // Plain notation would need more integer digits than allowed, or too many leading zeros. With
    // 4 digits, 1234567 has exp 6 and becomes "1,235E6"; 0.00001 has exp -5 and stays plain.
    if (exp >= digits || exp < -5) {
        QString s = QString::number(v, 'E', digits - 1);
        const int e = int(s.indexOf(QLatin1Char('E')));
        QString mant = s.left(e);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        mant.replace(QLatin1Char('.'), QLatin1Char(','));
        return mant + QLatin1Char('E') + QString::number(s.mid(e + 1).toInt());
    }
    // The integer part uses exp + 1 of the significant digits and the rest become decimals: 1234.5
    // with 15 digits has exp 3, so 11 decimals are produced and their zeros stripped to "1234,5".
    QString s = QString::number(v, 'f', std::max(0, digits - 1 - exp));
    // Zeros may go only behind a decimal point; without this test "1200" would shrink to "12".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

// Each placeholder is read as %[index:][-][width][.precision]type. An array supplies its items as
// the arguments, null supplies none, and another value counts as a single argument.
QString formatString(const QString& fmt, const Value& argsIn)
{
    std::vector<Value> args;
    if (argsIn.isArray())
        args = argsIn.arrayValue()->items;
    else if (!argsIn.isNull())
        args.push_back(argsIn);
    QString out;
    // Index of the argument taken next. An explicit index moves it, and later placeholders go on
    // from there: "%1:s %0:s %s" with a and b gives "b a b".
    size_t next = 0;
    const int n = int(fmt.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = fmt[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // Remembered so that an error can quote the placeholder from its percent sign on.
        const int start = i;
        if (++i >= n)
            formatError(fmt.mid(start));
        if (fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // Reads a number at i, or takes the next argument for "*". Returns false without moving i
        // or touching v when neither is there, so callers keep their defaults. Written digits are
        // refused above 100000, long before the accumulator could overflow.
        auto readNum = [&](int& v) -> bool {
            if (i < n && fmt[i] == QLatin1Char('*')) {
                ++i;
                if (next >= args.size())
                    formatError(fmt.mid(start, i - start));
                v = int(args[next++].toInt64());
                return true;
            }
            if (i >= n || !fmt[i].isDigit())
                return false;
            qint64 acc = 0;
            while (i < n && fmt[i].isDigit()) {
                acc = acc * 10 + fmt[i].digitValue();
                if (acc > 100000)
                    formatError(fmt.mid(start, i - start + 1));
                ++i;
            }
            v = int(acc);
            return true;
        };
        int num = -1;
        // Digits after the percent sign may be an index or a width, and only a following colon
        // tells which. Without one, i returns here and the same digits are read again as the
        // width: in "%8d" the 8 is first tried as an index.
        const int save = i;
        if (readNum(num) && i < n && fmt[i] == QLatin1Char(':')) {
            next = size_t(num);
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < n && fmt[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        readNum(width);
        if (i < n && fmt[i] == QLatin1Char('.')) {
            ++i;
            // A point with no number behind it means precision 0, which differs from -1, the mark
            // for no precision given.
            if (!readNum(prec))
                prec = 0;
        }
        if (i >= n)
            formatError(fmt.mid(start));
        const QChar type = fmt[i].toLower();
        const QString spec = fmt.mid(start, i - start + 1);
        // Also catches an explicit index beyond the last argument, since that was stored in `next`
        // unchecked.
        if (next >= args.size())
            formatError(spec);
        const Value& a = args[next++];
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            if (!(a.isInt() || a.isBool()))
                formatError(spec);
            qint64 v = a.toInt64();
            bool neg = false;
            QString digits;
            if (type == QLatin1Char('x')) {
                // Values that fit 32 bits are shown as 32-bit patterns, so -1 gives FFFFFFFF with
                // x and 4294967295 with u. Larger magnitudes use all 64 bits.
                const quint64 u =
                    (v >= INT32_MIN && v <= INT32_MAX) ? quint64(quint32(v)) : quint64(v);
                digits = QString::number(u, 16).toUpper();
            } else if (type == QLatin1Char('u')) {
                const quint64 u =
                    (v >= INT32_MIN && v <= INT32_MAX) ? quint64(quint32(v)) : quint64(v);
                digits = QString::number(u);
            } else {
                neg = v < 0;
                // Negating as unsigned keeps the smallest 64-bit integer correct, where a signed
                // negation would overflow.
                digits = QString::number(neg ? quint64(0) - quint64(v) : quint64(v));
            }
            // For integers the precision is a minimum number of digits. The sign is added
            // afterwards and does not count: "%.5d" with -42 gives "-00042".
            if (prec > digits.size())
                digits = QString(prec - digits.size(), QLatin1Char('0')) + digits;
            piece = neg ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!a.isNumber())
                formatError(spec);
            const double v = a.toFloat();
            // Precision means significant digits for e and g (default 15) but decimals for f, n
            // and m (default 2). So "%m" with 1234.5 gives "1.234,50 €".
            switch (type.unicode()) {
            case 'e':
                piece = scientific(v, prec < 0 ? 15 : prec);
                break;
            case 'f':
                piece = fixed(v, prec < 0 ? 2 : prec, false);
                break;
            case 'g':
                piece = general(v, prec < 0 ? 15 : prec);
                break;
            case 'n':
                piece = fixed(v, prec < 0 ? 2 : prec, true);
                break;
            default:
                piece = fixed(v, prec < 0 ? 2 : prec, true) + QStringLiteral(" €");
                break;
            }
            break;
        }
        case 's':
            if (a.isArray() || a.isObject())
                formatError(spec);
            piece = a.toString();
            // For strings the precision is a maximum length.
            if (prec >= 0 && prec < piece.size())
                piece.truncate(prec);
            break;
        default:
            formatError(spec);
        }
        // Width only pads and never cuts; text is right-aligned unless the minus flag was given.
        if (width > piece.size())
            piece = left ? piece + QString(width - piece.size(), QLatin1Char(' '))
                         : QString(width - piece.size(), QLatin1Char(' ')) + piece;
        // Compared before appending, and in 64 bits so that the sum itself cannot overflow.
        if (qint64(out.size()) + piece.size() > Interpreter::kMaxStringLength)
            throw ScriptError(QStringLiteral("String zu lang"), QStringLiteral("EOutOfMemory"));
        out += piece;
    }
    return out;
}

// Works in stages: split the picture into sections, choose one by the sign of the value, scan it
// for placeholders and literal text, then round and assemble. A comma in the picture asks for
// grouping and a dot marks the decimals, so "#,##0.00" turns 1234.5 into "1.234,50".
QString formatFloat(const QString& fmtIn, double value)
{
    if (std::isnan(value) || std::isinf(value))
        return fixed(value, 0, false);
    // Sections: positive;negative;zero.
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : fmtIn) {
        // Quotes are kept in the section text, because the placeholder scan below needs them
        // again. Here they only stop a quoted semicolon from splitting.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    QString fmt = sections[0];
    bool sign = value < 0;
    // A negative section brings its own marking, so the automatic minus is dropped: "0;(0)" turns
    // -5 into "(5)". An empty section falls back to the first one. The choice uses the unrounded
    // value.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        fmt = sections[1];
        sign = false;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        fmt = sections[2];
    }
    if (fmt.isEmpty())
        return general(value, 15);

    QString prefix, suffix;
    // intZeros is the minimum of integer digits and fracPlaces the maximum of decimals. fracZeros
    // is the position of the last "0" behind the point, hence the minimum of decimals: "0.0#"
    // yields one or two. intPlaces matters only for scaling with an exponent.
    int intZeros = 0, intPlaces = 0, fracZeros = 0, fracPlaces = 0;
    bool decimal = false, thousands = false, seenPlace = false;
    int expDigits = -1;
    bool expPlus = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(fmt.indexOf(c, i + 1));
            // A quote that is never closed takes the rest of the picture as literal text.
            const QString lit = fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            (seenPlace ? suffix : prefix) += lit;
            i = end < 0 ? int(fmt.size()) : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenPlace = true;
            if (!suffix.isEmpty() && expDigits < 0) {
                // Literal text between placeholders goes behind the number.
            }
            if (decimal) {
                ++fracPlaces;
                if (c == QLatin1Char('0'))
                    fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == QLatin1Char('0'))
                    ++intZeros;
            }
        } else if (c == QLatin1Char('.') && !decimal && expDigits < 0) {
            decimal = true;
        } else if (c == QLatin1Char(',') && expDigits < 0) {
            thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < fmt.size() &&
                   (fmt[i + 1] == QLatin1Char('+') || fmt[i + 1] == QLatin1Char('-')) &&
                   seenPlace) {
            // Reached only for an E with a sign behind it and a placeholder before it; otherwise
            // the letter is literal text.
            expPlus = fmt[i + 1] == QLatin1Char('+');
            i += 2;
            expDigits = 0;
            while (i < fmt.size() && fmt[i] == QLatin1Char('0')) {
                ++expDigits;
                ++i;
            }
            // The loop header advances i again, so step back onto the last character consumed.
            --i;
        } else {
            (seenPlace ? suffix : prefix) += c;
        }
    }
    // A picture without placeholders shows only its text; the number itself does not appear.
    if (!seenPlace)
        return (sign ? QStringLiteral("-") : QString()) + prefix + suffix;
    double v = std::fabs(value);
    QString expText;
    if (expDigits >= 0) {
        int exp = 0;
        if (v != 0) {
            // Chosen so that the mantissa has as many integer digits as the picture has integer
            // places: "00.0E+0" with 12345 gives 4 - 1 = 3, hence "12,3E+3".
            exp = int(std::floor(std::log10(v))) - (std::max(intPlaces, 1) - 1);
            v /= std::pow(10.0, exp);
            // Rounding may carry into one more digit.
            const double r =
                std::round(v * std::pow(10.0, fracPlaces)) / std::pow(10.0, fracPlaces);
            // With "0.0E+0", 9.99 would round to 10.0, one digit too many. Dividing by ten and
            // raising the exponent gives "1,0E+1" instead.
            if (r >= std::pow(10.0, std::max(intPlaces, 1))) {
                v /= 10;
                ++exp;
            }
        }
        expText =
            QStringLiteral("E") +
            (exp < 0   ? QStringLiteral("-")
             : expPlus ? QStringLiteral("+")
                       : QString()) +
            QStringLiteral("%1").arg(std::abs(exp), std::max(expDigits, 1), 10, QLatin1Char('0'));
    }
    QString s = QString::number(v, 'f', fracPlaces);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    QString frac = s.section(QLatin1Char('.'), 1);
    // Decimals beyond the required ones stay only while they are not trailing zeros.
    while (frac.size() > fracZeros && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Without a "0" before the point the lone zero disappears: "#.##" shows 0.5 as ",5".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    // Padding must come before grouping, as group() adds dots that would count as length: "0,000"
    // with 5 becomes "0005" and then "0.005".
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (thousands)
        intPart = group(intPart);
    // Tested on the rounded digits, so -0.001 with "0.00" carries no minus. The digit check skips
    // the grouping dots.
    bool allZero = true;
    for (QChar c : intPart + frac)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    QString out = (sign && !allZero) ? QStringLiteral("-") : QString();
    out += prefix + intPart;
    if (!frac.isEmpty())
        out += QLatin1Char(',') + frac;
    return out + expText + suffix;
}

// The fraction counts forward from midnight even before day zero: 29 Dec 1899 18:00 is -1 + 0.75 =
// -0.25. decodeDateTime relies on this by rounding down.
double toDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return double(d.toJulianDay() - kJulianOfZero) + t.msecsSinceStartOfDay() / 86400000.0;
}

double encodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // QDate refuses days such as 31 February; the year limits are the same as in parseDate.
    if (!d.isValid() || year < 1 || year > 9999)
        throw ScriptError(QStringLiteral("Ungültiges Argument für Datumskodierung"),
                          QStringLiteral("EConvertError"));
    return double(d.toJulianDay() - kJulianOfZero);
}

// The result lies from 0 up to but below 1, so it can be added to a day number. 12:00 gives 0.5.
double encodeTime(int hour, int min, int sec, int ms)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || ms < 0 || ms > 999)
        throw ScriptError(QStringLiteral("Ungültiges Argument für Zeitkodierung"),
                          QStringLiteral("EConvertError"));
    return (((hour * 60 + min) * 60 + sec) * 1000 + ms) / 86400000.0;
}

void decodeDateTime(double dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& ms)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The limits also keep the conversion to an integer well in range.
    if (!(dt > -700000 && dt < 3000000))
        throw ScriptError(QStringLiteral("Ungültiges Datum"), QStringLiteral("EConvertError"));
    // Rounds down rather than towards zero: -0.25 is day -1 with 0.75 of it passed, which is
    // 18:00.
    qint64 days = qint64(std::floor(dt));
    qint64 msDay = qint64(std::llround((dt - double(days)) * 86400000.0));
    // Rounding to milliseconds can reach a full day, as for 0.999999999999. That is midnight of
    // the next day, not hour 24.
    if (msDay >= 86400000) {
        ++days;
        msDay -= 86400000;
    }
    const QDate d = QDate::fromJulianDay(days + kJulianOfZero);
    year = d.year();
    month = d.month();
    day = d.day();
    hour = int(msDay / 3600000);
    min = int(msDay / 60000 % 60);
    sec = int(msDay / 1000 % 60);
    ms = int(msDay % 1000);
}

// Walks the format in runs of the same letter, ignoring case; the run length selects the form.
// Composite codes call this function again with formats that hold no composite codes, so the
// nesting stops after one level.
QString formatDateTime(const QString& fmtIn, double dt)
{
    int y, mo, d, h, mi, s, ms;
    decodeDateTime(dt, y, mo, d, h, mi, s, ms);
    // Qt numbers Monday to Sunday 1 to 7, so the remainder moves Sunday to 0.
    const int dow = QDate(y, mo, d).dayOfWeek() % 7; // 0 = Sunday
    const bool hasTime = h != 0 || mi != 0 || s != 0 || ms != 0;
    QString fmt = fmtIn.isEmpty() ? QStringLiteral("c") : fmtIn;
    // "am/pm" switches the hours to 12.
    const bool twelve = fmt.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                        fmt.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hh = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    bool lastWasHour = false;
    const int n = int(fmt.size());
    for (int i = 0; i < n;) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && fmt[i + run].toLower() == lc)
            ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(fmt.indexOf(c, i + 1));
            out += fmt.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Must precede the switch, which would copy the "a" as plain text. It tests h, since hh
        // has already lost the half of the day.
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += h < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        switch (lc.unicode()) {
        case 'c':
            out += formatDateTime(QStringLiteral("dd.mm.yyyy"), dt);
            // At exact midnight only the date is written.
            if (hasTime)
                out += QLatin1Char(' ') + formatDateTime(QStringLiteral("hh:nn:ss"), dt);
            i += 1;
            continue;
        case 'd':
            if (run >= 6) {
                out += formatDateTime(QStringLiteral("dddd, d. mmmm yyyy"), dt);
                // Cutting the run to what this code consumed leaves surplus letters for the next
                // round. The other codes that lower `run` do the same.
                run = 6;
            } else if (run == 5) {
                out += formatDateTime(QStringLiteral("dd.mm.yyyy"), dt);
            } else if (run == 4) {
                out += QString::fromUtf8(kDayLong[dow]);
            } else if (run == 3) {
                out += QString::fromUtf8(kDayShort[dow]);
            } else {
                out += run == 2 ? two(d) : QString::number(d);
            }
            break;
        case 'm':
            // One or two m right after an hour mean minutes: "hh:mm" shows minutes, "dd.mm" the
            // month. Three or more are a month name even there.
            if (lastWasHour && run <= 2) {
                out += run == 2 ? two(mi) : QString::number(mi);
            } else if (run >= 4) {
                out += QString::fromUtf8(kMonthLong[mo - 1]);
                run = 4;
            } else if (run == 3) {
                out += QString::fromUtf8(kMonthShort[mo - 1]);
            } else {
                out += run == 2 ? two(mo) : QString::number(mo);
            }
            break;
        case 'y':
            out += run <= 2 ? two(y % 100) : QString::number(y);
            break;
        case 'h':
            out += run >= 2 ? two(hh) : QString::number(hh);
            run = std::min(run, 2);
            break;
        case 'n':
            out += run >= 2 ? two(mi) : QString::number(mi);
            run = std::min(run, 2);
            break;
        case 's':
            out += run >= 2 ? two(s) : QString::number(s);
            run = std::min(run, 2);
            break;
        case 'z':
            out += run >= 3 ? QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'))
                            : QString::number(ms);
            run = std::min(run, 3);
            break;
        case 't':
            out +=
                formatDateTime(run >= 2 ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"), dt);
            run = std::min(run, 2);
            break;
        case '/':
            // The slash stands for the date separator, which is a dot here.
            out += QString(run, QLatin1Char('.'));
            break;
        default:
            out += QString(run, c);
            break;
        }
        // Only colon, space and dot keep the hour in effect. In "hh:mm dd.mm" the first mm ends
        // it, so the second is the month. Quoted text and am/pm markers skip this step and leave
        // the state as it was.
        if (lc == QLatin1Char('h'))
            lastWasHour = true;
        else if (lc != QLatin1Char(':') && lc != QLatin1Char(' ') && lc != QLatin1Char('.'))
            lastWasHour = false;
        i += run;
    }
    return out;
}

namespace {

// Appends to `out` and may leave part of the numbers there on failure. Blanks around a number are
// accepted, empty parts are not. Signs pass too, so callers must check ranges themselves.
bool readInts(const QString& s, QChar sep, QList<int>& out)
{
    const QStringList parts = s.split(sep);
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok || p.trimmed().isEmpty())
            return false;
        out << v;
    }
    return true;
}

bool parseDate(const QString& text, double& out)
{
    const QString s = text.trimmed();
    QList<int> v;
    // A hyphen means year-month-day, which is turned round to the day, month, year order used
    // below: "2024-03-05" becomes 5, 3, 2024.
    if (s.contains(QLatin1Char('-'))) {
        if (!readInts(s, QLatin1Char('-'), v) || v.size() != 3)
            return false;
        v = {v[2], v[1], v[0]};
    } else {
        QString t = s;
        // Allows "24.12.", where the last dot would otherwise leave an empty part. With two
        // numbers the current year is added.
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        if (!readInts(t, QLatin1Char('.'), v) || v.size() < 2 || v.size() > 3)
            return false;
        if (v.size() == 2)
            v << QDate::currentDate().year();
        else if (t.section(QLatin1Char('.'), 2).trimmed().size() <= 2)
            v[2] += v[2] < 50 ? 2000 : 1900;
    }
    const QDate d(v[2], v[1], v[0]);
    if (!d.isValid() || v[2] < 1 || v[2] > 9999)
        return false;
    out = double(d.toJulianDay() - kJulianOfZero);
    return true;
}

// Accepts h:m or h:m:s with optional milliseconds. `out` is set only on success.
bool parseTime(const QString& text, double& out)
{
    QString s = text.trimmed();
    int ms = 0;
    const int dot = int(s.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        bool ok = false;
        // The digits behind the dot are a whole count of milliseconds, not a decimal fraction:
        // ".5" is 5 ms.
        ms = s.mid(dot + 1).toInt(&ok);
        if (!ok || ms < 0 || ms > 999)
            return false;
        s = s.left(dot);
    }
    QList<int> v;
    if (!readInts(s, QLatin1Char(':'), v) || v.size() < 2 || v.size() > 3)
        return false;
    if (v.size() == 2)
        v << 0;
    if (v[0] < 0 || v[0] > 23 || v[1] < 0 || v[1] > 59 || v[2] < 0 || v[2] > 59)
        return false;
    out = (((v[0] * 60 + v[1]) * 60 + v[2]) * 1000 + ms) / 86400000.0;
    return true;
}

} // namespace

double strToDate(const QString& s)
{
    double d = 0;
    if (!parseDate(s, d))
        throw ScriptError(QStringLiteral("'%1' ist kein gültiges Datum").arg(s),
                          QStringLiteral("EConvertError"));
    return d;
}

double strToTime(const QString& s)
{
    double t = 0;
    if (!parseTime(s, t))
        throw ScriptError(QStringLiteral("'%1' ist keine gültige Zeit").arg(s),
                          QStringLiteral("EConvertError"));
    return t;
}

// The first blank separates date and time. A lone date means midnight and a lone time falls on day
// zero; the date is tried first. "2.1.1900 12:00" gives 3 + 0.5 = 3.5.
double strToDateTime(const QString& text)
{
    const QString s = text.trimmed();
    const int sp = int(s.indexOf(QLatin1Char(' ')));
    double d = 0, t = 0;
    if (sp < 0) {
        if (parseDate(s, d))
            return d;
        if (parseTime(s, t))
            return t;
    } else if (parseDate(s.left(sp), d) && parseTime(s.mid(sp + 1), t)) {
        return d + t;
    }
    throw ScriptError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(text),
                      QStringLiteral("EConvertError"));
}

} // namespace lwscript
