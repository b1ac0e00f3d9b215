#include "datacenter/UXlsLeser.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

// The highest sector number; those above name free, end-of-chain and table sectors.
constexpr quint32 kLetzterSektor = 0xFFFFFFFA;

quint16 Lies16(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint16>(b.constData() + pos);
}

quint32 Lies32(const QByteArray& b, qsizetype pos)
{
    return qFromLittleEndian<quint32>(b.constData() + pos);
}

// --- the compound file ----------------------------------------------------------------------

class TVerbund
{
public:
    // Every list and chain of the file is walked at most once through each sector, so that a
    // damaged file costs no more time and memory than its own size, whatever it claims.
    bool Oeffne(const QByteArray& datei, QString& grund)
    {
        m_Datei = datei;
        if (datei.size() < 512 || !datei.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return Abbruch(grund, QStringLiteral("keine Excel-97-2003-Datei (Kennung fehlt)"));
        const quint16 shift = Lies16(datei, 0x1E);
        const quint16 miniShift = Lies16(datei, 0x20);
        if (shift < 7 || shift > 16 || miniShift > shift)
            return Abbruch(grund, QStringLiteral("der Dateikopf ist beschädigt"));
        m_Sektor = 1 << shift;
        m_MiniSektor = 1 << miniShift;
        m_MiniGrenze = Lies32(datei, 0x38);
        m_Sektoren = std::max<qsizetype>(0, datei.size() / m_Sektor - 1);
        // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
        QList<quint32> fatSektoren;
        const auto nimmFatSektor = [&](quint32 s) {
            if (s >= kLetzterSektor + 1)
                return true;
            if (fatSektoren.size() >= m_Sektoren)
                return false;
            fatSektoren << s;
            return true;
        };
        const QString zuVieleFat = QStringLiteral("die Liste der Sektortabellen nennt mehr "
                                                  "Sektoren, als die Datei hat");
        for (int i = 0; i < 109; ++i)
            if (!nimmFatSektor(Lies32(datei, 0x4C + 4 * i)))
                return Abbruch(grund, zuVieleFat);
        // The DIFAT chain is walked first on its own, so that a circle is named as such.
        std::vector<bool> besucht(size_t(m_Sektoren), false);
        QList<qsizetype> difatSektoren;
        const int proSektor = m_Sektor / 4 - 1;
        for (quint32 difat = Lies32(datei, 0x44); difat < kLetzterSektor + 1;) {
            const qsizetype pos = Start(difat);
            if (pos < 0)
                return Abbruch(grund, QStringLiteral("die Sektorliste ist beschädigt"));
            if (besucht[difat])
                return Abbruch(grund, QStringLiteral("die Liste der Sektortabellen (DIFAT) führt "
                                                     "im Kreis (Sektor %1)")
                                          .arg(difat));
            besucht[difat] = true;
            difatSektoren << pos;
            difat = Lies32(datei, pos + 4 * proSektor);
        }
        for (qsizetype pos : std::as_const(difatSektoren))
            for (int i = 0; i < proSektor; ++i)
                if (!nimmFatSektor(Lies32(datei, pos + 4 * i)))
                    return Abbruch(grund, zuVieleFat);
        std::fill(besucht.begin(), besucht.end(), false);
        m_Fat.reserve(fatSektoren.size() * (m_Sektor / 4));
        for (quint32 s : std::as_const(fatSektoren)) {
            const qsizetype pos = Start(s);
            if (pos < 0)
                return Abbruch(grund, QStringLiteral("die Sektortabelle ist beschädigt"));
            if (besucht[s])
                return Abbruch(grund, QStringLiteral("die Liste der Sektortabellen nennt Sektor %1 "
                                                     "mehrmals")
                                          .arg(s));
            besucht[s] = true;
            for (int i = 0; i < m_Sektor / 4; ++i)
                m_Fat << Lies32(datei, pos + 4 * i);
        }
        QString kettenGrund;
        const std::optional<QByteArray> verzeichnis = Kette(Lies32(datei, 0x30), -1, kettenGrund);
        if (!verzeichnis)
            return Abbruch(
                grund,
                QStringLiteral("das Inhaltsverzeichnis ist beschädigt; %1").arg(kettenGrund));
        m_Verzeichnis = *verzeichnis;
        // A damaged mini FAT only matters for a workbook in the mini stream; Strom says so.
        if (const std::optional<QByteArray> miniFat = Kette(Lies32(datei, 0x3C), -1, kettenGrund))
            for (qsizetype i = 0; i + 4 <= miniFat->size(); i += 4)
                m_MiniFat << Lies32(*miniFat, i);
        return true;
    }

    // The stream of that name (compared ignoring letter case), or none; then `grund` says why
    // when the stream was found but its chain is damaged.
    std::optional<QByteArray> Strom(const QStringList& namen, QString& grund) const
    {
        std::optional<QByteArray> miniStrom;
        QString miniGrund;
        for (qsizetype e = 0; e + 128 <= m_Verzeichnis.size(); e += 128) {
            const int laenge = std::min<int>(Lies16(m_Verzeichnis, e + 64), 64);
            QString name;
            for (int i = 0; i + 2 < laenge; i += 2)
                name += QChar(Lies16(m_Verzeichnis, e + i));
            const quint8 typ = quint8(m_Verzeichnis.at(e + 66));
            const quint32 start = Lies32(m_Verzeichnis, e + 116);
            const quint32 groesse = Lies32(m_Verzeichnis, e + 120);
            if (typ == 5 && !miniStrom && miniGrund.isEmpty())
                miniStrom = Kette(start, groesse, miniGrund);
            if (typ != 2 || !namen.contains(name, Qt::CaseInsensitive))
                continue;
            if (groesse >= m_MiniGrenze)
                return Kette(start, groesse, grund);
            // A small stream lies in the root's mini stream (the root entry comes first).
            if (!miniStrom) {
                grund =
                    miniGrund.isEmpty()
                        ? QString()
                        : QStringLiteral("der kleine Datenstrom ist beschädigt; %1").arg(miniGrund);
                return std::nullopt;
            }
            if (qsizetype(groesse) > miniStrom->size()) {
                grund = QStringLiteral("die Arbeitsmappe ist größer als die Datei");
                return std::nullopt;
            }
            std::vector<bool> besucht(size_t(m_MiniFat.size()), false);
            QByteArray strom;
            quint32 s = start;
            while (s < kLetzterSektor + 1 && strom.size() < qsizetype(groesse)) {
                const qsizetype pos = qsizetype(s) * m_MiniSektor;
                if (s >= quint32(m_MiniFat.size()) || pos + m_MiniSektor > miniStrom->size()) {
                    grund = QStringLiteral("eine Sektorkette verlässt die Datei");
                    return std::nullopt;
                }
                if (besucht[s]) {
                    grund = QStringLiteral("eine Sektorkette führt im Kreis (kleiner Sektor %1)")
                                .arg(s);
                    return std::nullopt;
                }
                besucht[s] = true;
                strom.append(miniStrom->constData() + pos, m_MiniSektor);
                s = m_MiniFat.at(s);
            }
            if (strom.size() < qsizetype(groesse)) {
                grund = QStringLiteral("eine Sektorkette endet vor dem Ende ihres Datenstroms");
                return std::nullopt;
            }
            strom.truncate(groesse);
            return strom;
        }
        return std::nullopt;
    }

private:
    static bool Abbruch(QString& grund, const QString& text)
    {
        grund = text;
        return false;
    }
    qsizetype Start(quint32 sektor) const
    {
        const qsizetype pos = (qsizetype(sektor) + 1) * m_Sektor;
        return pos + m_Sektor <= m_Datei.size() ? pos : -1;
    }
    // The sectors of a chain; groesse < 0 takes the whole chain. None with the reason when it
    // leaves the file, comes back to a sector it passed, or ends before `groesse`.
    std::optional<QByteArray> Kette(quint32 start, qint64 groesse, QString& grund) const
    {
        if (groesse > qint64(m_Sektoren) * m_Sektor) {
            grund =
                QStringLiteral("ein Datenstrom von %1 Bytes ist größer als die Datei").arg(groesse);
            return std::nullopt;
        }
        std::vector<bool> besucht(size_t(m_Sektoren), false);
        QByteArray strom;
        quint32 s = start;
        while (s < kLetzterSektor + 1) {
            const qsizetype pos = Start(s);
            if (pos < 0 || s >= quint32(m_Fat.size())) {
                grund = QStringLiteral("eine Sektorkette verlässt die Datei (Sektor %1)").arg(s);
                return std::nullopt;
            }
            if (besucht[s]) {
                grund = QStringLiteral("eine Sektorkette führt im Kreis (Sektor %1)").arg(s);
                return std::nullopt;
            }
            besucht[s] = true;
            strom.append(m_Datei.constData() + pos, m_Sektor);
            if (groesse >= 0 && strom.size() >= groesse)
                break;
            s = m_Fat.at(s);
        }
        if (groesse >= 0) {
            if (strom.size() < groesse) {
                grund = QStringLiteral("eine Sektorkette endet vor dem Ende ihres Datenstroms");
                return std::nullopt;
            }
            strom.truncate(groesse);
        }
        return strom;
    }

    QByteArray m_Datei;
    int m_Sektor = 512;
    int m_MiniSektor = 64;
    quint32 m_MiniGrenze = 4096;
    qsizetype m_Sektoren = 0; // whole sectors in the file after the header
    QList<quint32> m_Fat;
    QList<quint32> m_MiniFat;
    QByteArray m_Verzeichnis;
};

// --- the workbook's records -----------------------------------------------------------------

struct TSatz
{
    quint16 Typ = 0;
    QByteArray Daten;
};

// The bodies of a record and the CONTINUE records that follow it, read as one: a text's
// characters that go on in the next body start there with a new options byte.
class TTeile
{
public:
    explicit TTeile(QList<QByteArray> teile) : m_Teile(std::move(teile)) {}
    bool Ende() const { return m_Teil >= m_Teile.size(); }
    bool Lies(void* ziel, int n)
    {
        auto* z = static_cast<char*>(ziel);
        while (n > 0) {
            if (!Weiter())
                return false;
            const QByteArray& t = m_Teile.at(m_Teil);
            const int k = int(std::min<qsizetype>(n, t.size() - m_Pos));
            std::memcpy(z, t.constData() + m_Pos, size_t(k));
            z += k;
            m_Pos += k;
            n -= k;
        }
        return true;
    }
    std::optional<quint32> Zahl(int bytes)
    {
        quint8 b[4] = {0, 0, 0, 0};
        if (!Lies(b, bytes))
            return std::nullopt;
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    }
    bool Ueberspringe(qint64 n)
    {
        while (n > 0) {
            if (!Weiter())
                return false;
            const qint64 k = std::min<qint64>(n, m_Teile.at(m_Teil).size() - m_Pos);
            m_Pos += int(k);
            n -= k;
        }
        return true;
    }
    // An XLUnicodeRichExtendedString (the shared strings' form).
    std::optional<QString> Text()
    {
        const auto anzahl = Zahl(2);
        const auto optionen = Zahl(1);
        if (!anzahl || !optionen)
            return std::nullopt;
        bool breit = *optionen & 0x01;
        quint32 laeufe = 0, erweitert = 0;
        if (*optionen & 0x08) {
            const auto n = Zahl(2);
            if (!n)
                return std::nullopt;
            laeufe = *n;
        }
        if (*optionen & 0x04) {
            const auto n = Zahl(4);
            if (!n)
                return std::nullopt;
            erweitert = *n;
        }
        QString text;
        text.reserve(int(*anzahl));
        for (quint32 i = 0; i < *anzahl; ++i) {
            if (m_Teil < m_Teile.size() && m_Pos >= m_Teile.at(m_Teil).size()) {
                // The characters go on in the next record after an options byte of their own.
                ++m_Teil;
                m_Pos = 0;
                const auto neu = Zahl(1);
                if (!neu)
                    return std::nullopt;
                breit = *neu & 0x01;
            }
            const auto c = Zahl(breit ? 2 : 1);
            if (!c)
                return std::nullopt;
            text += QChar(char16_t(*c));
        }
        if (!Ueberspringe(qint64(laeufe) * 4 + erweitert))
            return std::nullopt;
        return text;
    }

private:
    bool Weiter()
    {
        while (m_Teil < m_Teile.size() && m_Pos >= m_Teile.at(m_Teil).size()) {
            ++m_Teil;
            m_Pos = 0;
        }
        return m_Teil < m_Teile.size();
    }
    QList<QByteArray> m_Teile;
    qsizetype m_Teil = 0;
    int m_Pos = 0;
};

double RkWert(quint32 rk)
{
    double wert;
    if (rk & 0x02) {
        wert = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&wert, &bits, sizeof wert);
    }
    return rk & 0x01 ? wert / 100.0 : wert;
}

// A boolean or an error value as a German spreadsheet shows it (BOOLERR, or a formula's cached
// value): `fehler` tells which of the two `wert` is.
QString BoolOderFehler(quint8 wert, bool fehler)
{
    if (!fehler)
        return wert ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    switch (wert) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#WERT!");
    case 0x17:
        return QStringLiteral("#BEZUG!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#ZAHL!");
    case 0x2A:
        return QStringLiteral("#NV");
    default:
        return QStringLiteral("#FEHLER!");
    }
}

double Gleitzahl(const QByteArray& b, qsizetype pos)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + pos);
    double wert;
    std::memcpy(&wert, &bits, sizeof wert);
    return wert;
}

// A LABEL record's XLUnicodeString (16-bit length).
QString LabelText(const QByteArray& d)
{
    if (d.size() < 9)
        return QString();
    const quint16 anzahl = Lies16(d, 6);
    const bool breit = quint8(d.at(8)) & 0x01;
    QString text;
    for (quint16 i = 0; i < anzahl; ++i) {
        const qsizetype pos = 9 + qsizetype(i) * (breit ? 2 : 1);
        if (pos + (breit ? 2 : 1) > d.size())
            break;
        text += breit ? QChar(Lies16(d, pos)) : QChar(quint8(d.at(pos)));
    }
    return text;
}

// What a number format shows of a number: the number itself, or a date, a time or both.
enum class TZahlArt { Zahl, Datum, Zeit, DatumZeit };

// The kind of a format text: a date where it shows days or years, a time where it shows hours
// or seconds (a lone "m" is months or minutes by its neighbours; it decides nothing here).
// Quoted texts, escaped characters and bracketed parts ("[Red]", "[$-407]") are no codes.
TZahlArt FormatArt(const QString& format)
{
    bool datum = false, zeit = false, dauer = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toLower();
        if (c == u'"') {
            const qsizetype ende = format.indexOf(u'"', i + 1);
            i = ende < 0 ? format.size() : ende;
        } else if (c == u'[') {
            // Bracketed: a colour, a locale or an elapsed time ("[h]"), which is no time of
            // day; the number itself says more than a clock would.
            const qsizetype ende = format.indexOf(u']', i + 1);
            const QString teil = format.mid(i + 1, (ende < 0 ? format.size() : ende) - i - 1);
            dauer = dauer ||
                    (!teil.isEmpty() && teil.size() <= 2 && teil.count(teil.at(0)) == teil.size() &&
                     QStringLiteral("hHmMsS").contains(teil.at(0)));
            i = ende < 0 ? format.size() : ende;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'd' || c == u'y') {
            datum = true; // the file holds the codes in English, whatever the program's language
        } else if (c == u'h' || c == u's') {
            zeit = true;
        }
    }
    if (dauer)
        return TZahlArt::Zahl;
    return datum && zeit ? TZahlArt::DatumZeit
           : datum       ? TZahlArt::Datum
           : zeit        ? TZahlArt::Zeit
                         : TZahlArt::Zahl;
}

TZahlArt EingebauteFormatArt(quint16 format)
{
    if ((format >= 14 && format <= 17) || (format >= 0x1B && format <= 0x24) ||
        (format >= 0x32 && format <= 0x3A))
        return TZahlArt::Datum; // the last two ranges: East Asian date formats
    if ((format >= 18 && format <= 21) || format == 45 || format == 47)
        return TZahlArt::Zeit; // 46 is elapsed time ("[h]:mm:ss"): the number
    return format == 22 ? TZahlArt::DatumZeit : TZahlArt::Zahl;
}

// A serial date as "YYYY-MM-DD", "HH:MM:SS" or both; the number itself when it is no day the
// format can show (before the epoch, after the year 9999).
QString DatumText(double wert, TZahlArt art, bool seit1904)
{
    if (art == TZahlArt::Zahl || !(wert >= 0) || wert >= 2958466.0)
        return XlsZahlText(wert);
    qint64 tage = qint64(wert);
    qint64 sekunden = qint64((wert - double(tage)) * 86400.0 + 0.5);
    if (sekunden >= 86400) {
        ++tage;
        sekunden -= 86400;
    }
    QDate datum;
    if (seit1904)
        datum = QDate(1904, 1, 1).addDays(tage);
    else if (tage == 60)
        return XlsZahlText(wert); // 1900-02-29, a day the 1900 system counts that never was
    else
        datum = QDate(1899, 12, tage < 60 ? 31 : 30).addDays(tage);
    const QString zeit = QStringLiteral("%1:%2:%3")
                             .arg(sekunden / 3600, 2, 10, QLatin1Char('0'))
                             .arg(sekunden / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(sekunden % 60, 2, 10, QLatin1Char('0'));
    if (art == TZahlArt::Zeit)
        return zeit;
    const QString tag = datum.toString(QStringLiteral("yyyy-MM-dd"));
    return art == TZahlArt::Datum ? tag : tag + u' ' + zeit;
}

// The number formats of the workbook's cell formats: what each cell format (XF) shows.
class TZahlFormate
{
public:
    void Format(const QByteArray& d, bool biff8)
    {
        if (d.size() < 3)
            return;
        const quint16 nummer = Lies16(d, 0);
        QString text;
        if (biff8 && d.size() >= 5) {
            const quint16 anzahl = Lies16(d, 2);
            const bool breit = quint8(d.at(4)) & 0x01;
            for (qsizetype i = 0, pos = 5; i < anzahl && pos + (breit ? 2 : 1) <= d.size();
                 ++i, pos += breit ? 2 : 1)
                text += breit ? QChar(Lies16(d, pos)) : QChar(quint8(d.at(pos)));
        } else {
            text = QString::fromLatin1(d.mid(3, quint8(d.at(2))));
        }
        m_Formate.insert(nummer, FormatArt(text));
    }
    void Zellformat(const QByteArray& d)
    {
        if (d.size() >= 4 && m_Zellformate.size() < 65536)
            m_Zellformate << Lies16(d, 2);
    }
    void Epoche(const QByteArray& d) { m_Seit1904 = d.size() >= 2 && Lies16(d, 0) == 1; }

    // The number of a cell with that cell format as the sheet shows it.
    QString Text(double wert, quint16 zellformat) const
    {
        if (zellformat >= m_Zellformate.size())
            return XlsZahlText(wert);
        const quint16 format = m_Zellformate.at(zellformat);
        return DatumText(wert, m_Formate.value(format, EingebauteFormatArt(format)), m_Seit1904);
    }

private:
    QHash<quint16, TZahlArt> m_Formate;
    QList<quint16> m_Zellformate;
    bool m_Seit1904 = false;
};

bool LeseFehler(QString& grund, const QString& text)
{
    grund = text;
    return false;
}

// The rows and columns the DIMENSIONS record whose body starts at `pos` of the stream claims
// (the last used row and column + 1): 32-bit rows in a BIFF8 sheet, 16-bit ones in the older
// formats. A body shorter than its layout is read on into the stream's next bytes, as a reader
// that trusts the layout would.
std::pair<qint64, qint64> AngegebeneGroesse(const QByteArray& strom, qsizetype pos, bool biff8)
{
    const auto wert = [&](qsizetype at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes && pos + at + i < strom.size(); ++i)
            v |= quint32(quint8(strom.at(pos + at + i))) << (8 * i);
        return qint64(v);
    };
    return biff8 ? std::pair{wert(4, 4), wert(10, 2)} : std::pair{wert(2, 2), wert(6, 2)};
}

bool LeseXlsSelbstRoh(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                      TXlsBefund& befund)
{
    zeilen.clear();
    TVerbund verbund;
    if (!verbund.Oeffne(datei, grund))
        return false;
    QString stromGrund;
    const std::optional<QByteArray> mappe =
        verbund.Strom({QStringLiteral("Workbook"), QStringLiteral("Book")}, stromGrund);
    if (!mappe)
        return LeseFehler(grund, stromGrund.isEmpty()
                                     ? QStringLiteral("die Datei enthält keine Arbeitsmappe")
                                     : stromGrund);

    // The records in order; a record whose length runs past the stream ends the list there.
    QList<TSatz> saetze;
    QList<qsizetype> anfang;
    bool abgebrochen = false;
    for (qsizetype pos = 0; pos + 4 <= mappe->size();) {
        const quint16 typ = Lies16(*mappe, pos);
        const quint16 laenge = Lies16(*mappe, pos + 2);
        if (pos + 4 + laenge > mappe->size()) {
            abgebrochen = true;
            break;
        }
        anfang << pos;
        // The records' bodies refer to the stream, which outlives them.
        saetze.append({typ, QByteArray::fromRawData(mappe->constData() + pos + 4, laenge)});
        pos += 4 + laenge;
    }
    // Every sheet's claimed size: a sheet that says it is larger than any property list is
    // refused before anything is built on it.
    bool biff8 = true;
    for (qsizetype k = 0; k < saetze.size(); ++k) {
        const TSatz& s = saetze.at(k);
        if (s.Typ == 0x0809 && s.Daten.size() >= 2)
            biff8 = Lies16(s.Daten, 0) >= 0x0600;
        if (s.Typ != 0x0200)
            continue;
        const auto [zeilenAngabe, spaltenAngabe] =
            AngegebeneGroesse(*mappe, anfang.at(k) + 4, biff8);
        if (zeilenAngabe * spaltenAngabe > kXlsMaxZellen)
            return LeseFehler(grund, XlsZuVieleZellen(int(std::min<qint64>(zeilenAngabe, INT_MAX)),
                                                      int(spaltenAngabe)));
    }
    if (abgebrochen)
        return LeseFehler(grund, QStringLiteral("die Arbeitsmappe endet mitten in einem Satz"));

    // Globals: the first worksheet's place and the shared strings.
    std::optional<quint32> blattPos;
    QStringList texte;
    TZahlFormate formate;
    int i = 0;
    for (; i < saetze.size(); ++i) {
        const TSatz& s = saetze.at(i);
        if (s.Typ == 0x000A)
            break;
        if (s.Typ == 0x0085 && s.Daten.size() >= 6 && quint8(s.Daten.at(5)) == 0 && !blattPos)
            blattPos = Lies32(s.Daten, 0);
        if (s.Typ == 0x041E)
            formate.Format(s.Daten, biff8);
        else if (s.Typ == 0x00E0)
            formate.Zellformat(s.Daten);
        else if (s.Typ == 0x0022)
            formate.Epoche(s.Daten);
        if (s.Typ != 0x00FC || s.Daten.size() < 8)
            continue;
        const quint32 anzahl = Lies32(s.Daten, 4);
        QList<QByteArray> teile{s.Daten.mid(8)};
        for (int k = i + 1; k < saetze.size() && saetze.at(k).Typ == 0x003C; ++k)
            teile << saetze.at(k).Daten;
        if (teile.size() > 1)
            befund.Fortsetzung = true;
        TTeile leser(teile);
        for (quint32 n = 0; n < anzahl; ++n) {
            const std::optional<QString> text = leser.Text();
            if (!text)
                return LeseFehler(grund, QStringLiteral("die Tabelle der Texte ist nach %1 von %2 "
                                                        "Texten beschädigt")
                                             .arg(n)
                                             .arg(anzahl));
            texte << *text;
        }
    }
    if (!blattPos)
        return LeseFehler(grund, QStringLiteral("sie enthält kein Tabellenblatt"));
    const qsizetype blattSatz = anfang.indexOf(qsizetype(*blattPos));
    if (blattSatz < 0)
        return LeseFehler(grund,
                          QStringLiteral("das Tabellenblatt liegt außerhalb der Arbeitsmappe"));

    // Only the cells the sheet holds are kept here (as many as it has records at most); the
    // rectangle up to the last of them is filled only once it is known to fit the limits.
    QMap<std::pair<int, int>, QString> zellen;
    int letzteZeile = -1, letzteSpalte = -1;
    QString zellGrund;
    const auto setze = [&](int zeile, int spalte, const QString& wert) {
        if (spalte >= kXlsMaxSpalten) {
            zellGrund = QStringLiteral("Zelle %1/%2 liegt außerhalb der %3 Spalten eines "
                                       "Excel-97-2003-Blatts")
                            .arg(zeile + 1)
                            .arg(spalte + 1)
                            .arg(kXlsMaxSpalten);
            return false;
        }
        zellen.insert({zeile, spalte}, wert);
        letzteZeile = std::max(letzteZeile, zeile);
        letzteSpalte = std::max(letzteSpalte, spalte);
        return true;
    };
    bool formelText = false;
    int formelZeile = 0, formelSpalte = 0;
    for (qsizetype k = blattSatz + 1; k < saetze.size(); ++k) {
        const TSatz& s = saetze.at(k);
        const QByteArray& d = s.Daten;
        if (s.Typ == 0x000A)
            break;
        if (s.Typ == 0x0207 && formelText) { // the text a formula left
            if (!setze(formelZeile, formelSpalte, LabelText(QByteArray(6, '\0') + d)))
                return LeseFehler(grund, zellGrund);
            formelText = false;
            continue;
        }
        formelText = false;
        if (d.size() < 6)
            continue;
        const int zeile = Lies16(d, 0);
        const int spalte = Lies16(d, 2);
        bool ok = true;
        switch (s.Typ) {
        case 0x00FD: // LABELSST
            if (d.size() >= 10) {
                const quint32 nummer = Lies32(d, 6);
                if (nummer >= quint32(texte.size()))
                    return LeseFehler(grund,
                                      QStringLiteral("Zelle %1/%2 nennt einen fehlenden Text")
                                          .arg(zeile + 1)
                                          .arg(spalte + 1));
                ok = setze(zeile, spalte, texte.at(nummer));
            }
            break;
        case 0x0204: // LABEL
            ok = setze(zeile, spalte, LabelText(d));
            break;
        case 0x0203: // NUMBER
            if (d.size() >= 14)
                ok = setze(zeile, spalte, formate.Text(Gleitzahl(d, 6), Lies16(d, 4)));
            break;
        case 0x027E: // RK
            if (d.size() >= 10)
                ok = setze(zeile, spalte, formate.Text(RkWert(Lies32(d, 6)), Lies16(d, 4)));
            break;
        case 0x00BD: // MULRK: several RK cells of one row
            for (qsizetype pos = 4, c = spalte; ok && pos + 6 <= d.size() - 2; pos += 6, ++c)
                ok = setze(zeile, int(c), formate.Text(RkWert(Lies32(d, pos + 2)), Lies16(d, pos)));
            break;
        case 0x0205: // BOOLERR
            if (d.size() >= 8)
                ok = setze(zeile, spalte, BoolOderFehler(quint8(d.at(6)), d.at(7) != 0));
            break;
        case 0x0006: // FORMULA: its cached value
            if (d.size() >= 14) {
                const quint8 art = quint8(d.at(6));
                if (Lies16(d, 12) != 0xFFFF) {
                    ok = setze(zeile, spalte, formate.Text(Gleitzahl(d, 6), Lies16(d, 4)));
                } else if (art == 0) { // a text, in the STRING record that follows
                    formelText = true;
                    formelZeile = zeile;
                    formelSpalte = spalte;
                } else if (art == 1 || art == 2) {
                    ok = setze(zeile, spalte, BoolOderFehler(quint8(d.at(8)), art == 2));
                }
            }
            break;
        default:
            break;
        }
        if (!ok)
            return LeseFehler(grund, zellGrund);
    }
    if (qint64(letzteZeile + 1) * (letzteSpalte + 1) > kXlsMaxZellen)
        return LeseFehler(grund, XlsZuVieleZellen(letzteZeile + 1, letzteSpalte + 1));
    // The rows share one empty row until a cell is set in them: a sparse sheet of many rows
    // costs one row's memory, not one per row.
    if (letzteZeile >= 0)
        zeilen.fill(QStringList(letzteSpalte + 1), letzteZeile + 1);
    for (auto it = zellen.cbegin(); it != zellen.cend(); ++it)
        zeilen[it.key().first][it.key().second] = it.value();
    return true;
}

} // namespace

QString XlsZahlText(double wert)
{
    return QString::number(wert, 'g', 15);
}

QString XlsZuVieleZellen(int zeilen, int spalten)
{
    return QStringLiteral("die Tabelle reicht bis Zeile %1, Spalte %2: das sind mehr als %3 "
                          "Zellen, so viele hat keine Eigenschaftsliste")
        .arg(zeilen)
        .arg(spalten)
        .arg(kXlsMaxZellen);
}

bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                   TXlsBefund* befund)
{
    TXlsBefund eigener;
    TXlsBefund& b = befund ? *befund : eigener;
    b = {};
    // What the file claims is held to its size and the limits; this is the last guard for a
    // machine short of memory.
    try {
        return LeseXlsSelbstRoh(datei, zeilen, grund, b);
    } catch (const std::bad_alloc&) {
        zeilen.clear();
        grund = QStringLiteral("zu wenig Speicher, um die Datei zu lesen");
        return false;
    }
}
