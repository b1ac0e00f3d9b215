#include "datacenter/UTabellenDatei.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

// --- the workbook stream (BIFF8 records) ----------------------------------------------------

void U8(QByteArray& b, quint8 v)
{
    b.append(char(v));
}

void U16(QByteArray& b, quint16 v)
{
    U8(b, quint8(v & 0xFF));
    U8(b, quint8(v >> 8));
}

void U32(QByteArray& b, quint32 v)
{
    U16(b, quint16(v & 0xFFFF));
    U16(b, quint16(v >> 16));
}

void Utf16(QByteArray& b, const QString& text)
{
    for (const QChar c : text)
        U16(b, c.unicode());
}

void Satz(QByteArray& strom, quint16 typ, const QByteArray& daten)
{
    U16(strom, typ);
    U16(strom, quint16(daten.size()));
    strom.append(daten);
}

// The largest record body BIFF8 allows; a longer one goes on in CONTINUE records.
constexpr int kMaxSatz = 8224;

QByteArray Bof(quint16 art)
{
    QByteArray d;
    U16(d, 0x0600); // BIFF8
    U16(d, art);    // 0x0005 workbook globals, 0x0010 worksheet
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 6);
    return d;
}

QByteArray Schrift()
{
    QByteArray d;
    U16(d, 200);    // 10 pt
    U16(d, 0);      // no attributes
    U16(d, 0x7FFF); // automatic colour
    U16(d, 400);    // normal weight
    U16(d, 0);
    U8(d, 0);
    U8(d, 0);
    U8(d, 0);
    U8(d, 0);
    const QByteArray name = QByteArrayLiteral("Arial");
    U8(d, quint8(name.size()));
    U8(d, 0); // 8-bit characters
    d.append(name);
    return d;
}

QByteArray Format(bool stil)
{
    QByteArray d;
    U16(d, 0);                      // font
    U16(d, 0);                      // number format "General"
    U16(d, stil ? 0xFFF5 : 0x0001); // locked; a style format without parent
    U8(d, 0x20);                    // bottom aligned
    U8(d, 0);
    U8(d, 0);
    U8(d, stil ? 0xF4 : 0);
    U32(d, 0);
    U32(d, 0);
    U16(d, 0x20C0);
    return d;
}

// "Zeile 3 (Motor), Spalte Wert: 40000 Zeichen": the row named by its first cell, the column by
// the header row's cell, where those hold a text.
QString XlsGekuerztText(const QList<QStringList>& zeilen, int r, int c)
{
    const QString satz = zeilen.at(r).value(0).left(60);
    const QString feld = r > 0 ? zeilen.at(0).value(c).left(60) : QString();
    return QStringLiteral("Zeile %1%2, Spalte %3%4: %5 Zeichen")
        .arg(r + 1)
        .arg(c > 0 && !satz.isEmpty() ? QStringLiteral(" (%1)").arg(satz) : QString())
        .arg(c + 1)
        .arg(feld.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(feld))
        .arg(zeilen.at(r).at(c).size());
}

// The shared strings: each text once, split into CONTINUE records as BIFF8 asks (a text cut
// between two records goes on after a new options byte).
QList<QByteArray> Zeichenketten(const QStringList& texte, int anzahlZellen)
{
    QList<QByteArray> saetze;
    QByteArray aktuell;
    U32(aktuell, quint32(anzahlZellen));
    U32(aktuell, quint32(texte.size()));
    for (const QString& text : texte) {
        // A text that fits into a record of its own starts one rather than being cut: some
        // readers (libfreexl) do not join a cut text.
        const qsizetype bytes = 3 + 2 * text.size();
        if (aktuell.size() + 3 + 2 > kMaxSatz ||
            (aktuell.size() + bytes > kMaxSatz && bytes <= kMaxSatz)) {
            saetze << aktuell;
            aktuell.clear();
        }
        U16(aktuell, quint16(text.size()));
        U8(aktuell, 0x01); // 16-bit characters
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype platz = (kMaxSatz - aktuell.size()) / 2;
            if (platz == 0) {
                saetze << aktuell;
                aktuell.clear();
                U8(aktuell, 0x01);
                platz = (kMaxSatz - 1) / 2;
            }
            const qsizetype n = std::min(platz, text.size() - pos);
            Utf16(aktuell, text.mid(pos, n));
            pos += n;
        }
    }
    saetze << aktuell;
    return saetze;
}

QByteArray Arbeitsmappe(const QString& blattName, const QList<QStringList>& zeilen,
                        QStringList* gekuerzt)
{
    // Texts are cells 0xFFFF columns wide at most and 32,767 characters long at most.
    QStringList texte;
    QHash<QString, quint32> nummer;
    struct TZelle
    {
        quint16 Zeile, Spalte;
        quint32 Text;
    };
    QList<TZelle> zellen;
    int spalten = 0;
    const int anzahlZeilen = int(std::min<qsizetype>(zeilen.size(), 65536));
    for (int r = 0; r < anzahlZeilen; ++r) {
        const QStringList& zeile = zeilen.at(r);
        const int n = int(std::min<qsizetype>(zeile.size(), 256));
        spalten = std::max(spalten, n);
        for (int c = 0; c < n; ++c) {
            const QString text = zeile.at(c).left(kXlsMaxText);
            if (text.isEmpty())
                continue;
            if (gekuerzt && text.size() < zeile.at(c).size())
                *gekuerzt << XlsGekuerztText(zeilen, r, c);
            auto it = nummer.constFind(text);
            if (it == nummer.constEnd()) {
                it = nummer.insert(text, quint32(texte.size()));
                texte << text;
            }
            zellen.append({quint16(r), quint16(c), *it});
        }
    }

    QByteArray global;
    Satz(global, 0x0809, Bof(0x0005));
    QByteArray d;
    U16(d, 1200); // the texts are UTF-16
    Satz(global, 0x0042, d);
    d.clear();
    for (quint16 v : {0, 0, 0x3000, 0x2000, 0x38, 0, 0, 1, 0x0258})
        U16(d, v);
    Satz(global, 0x003D, d);
    for (int i = 0; i < 4; ++i)
        Satz(global, 0x0031, Schrift());
    for (int i = 0; i < 15; ++i)
        Satz(global, 0x00E0, Format(true));
    Satz(global, 0x00E0, Format(false)); // format 15: every cell
    d.clear();
    U16(d, 0x8000);
    U8(d, 0);
    U8(d, 0xFF);
    Satz(global, 0x0293, d);
    const QString name =
        blattName.left(31).isEmpty() ? QStringLiteral("Tabelle1") : blattName.left(31);
    const qsizetype blattPlatz = global.size() + 4; // the sheet's offset, filled in below
    d.clear();
    U32(d, 0);
    U8(d, 0);
    U8(d, 0);
    U8(d, quint8(name.size()));
    U8(d, 0x01);
    Utf16(d, name);
    Satz(global, 0x0085, d);
    const QList<QByteArray> sst = Zeichenketten(texte, int(zellen.size()));
    for (int i = 0; i < sst.size(); ++i)
        Satz(global, i == 0 ? 0x00FC : 0x003C, sst.at(i));
    Satz(global, 0x000A, {});
    qToLittleEndian(quint32(global.size()), global.data() + blattPlatz);

    QByteArray blatt;
    Satz(blatt, 0x0809, Bof(0x0010));
    d.clear();
    U32(d, 0);
    U32(d, quint32(anzahlZeilen));
    U16(d, 0);
    U16(d, quint16(spalten));
    U16(d, 0);
    Satz(blatt, 0x0200, d);
    d.clear();
    for (quint16 v : {0x06B6, 0, 0, 0x40, 0, 0, 0})
        U16(d, v);
    U32(d, 0);
    Satz(blatt, 0x023E, d);
    for (const TZelle& z : std::as_const(zellen)) {
        d.clear();
        U16(d, z.Zeile);
        U16(d, z.Spalte);
        U16(d, 15);
        U32(d, z.Text);
        Satz(blatt, 0x00FD, d);
    }
    Satz(blatt, 0x000A, {});
    return global + blatt;
}

// --- the compound file around it ----------------------------------------------------------

constexpr quint32 kEnde = 0xFFFFFFFE;
constexpr quint32 kFrei = 0xFFFFFFFF;
constexpr quint32 kFatSektor = 0xFFFFFFFD;
constexpr int kSektor = 512;
// Streams below this size belong in the mini stream; the workbook is padded up to it instead,
// which every reader takes (the records end at the sheet's EOF).
constexpr int kMiniGrenze = 4096;

void Eintrag(QByteArray& verzeichnis, const QString& name, quint8 typ, quint32 kind, quint32 start,
             quint32 groesse)
{
    QByteArray e;
    Utf16(e, name);
    e.append(64 - e.size(), '\0');
    U16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    U8(e, typ);
    U8(e, 1); // black
    U32(e, kFrei);
    U32(e, kFrei);
    U32(e, kind);
    e.append(16 + 4 + 8 + 8, '\0');
    U32(e, start);
    U32(e, groesse);
    U32(e, 0);
    verzeichnis.append(e);
}

QByteArray VerbundDatei(QByteArray strom)
{
    if (strom.size() < kMiniGrenze)
        strom.append(kMiniGrenze - strom.size(), '\0');
    const quint32 stromSektoren = quint32((strom.size() + kSektor - 1) / kSektor);
    strom.append(int(stromSektoren) * kSektor - strom.size(), '\0');
    // Sectors: the stream, one directory sector, then the FAT (128 entries per sector).
    quint32 fatSektoren = 1;
    while ((stromSektoren + 1 + fatSektoren + 127) / 128 > fatSektoren)
        ++fatSektoren;
    const quint32 verzeichnisSektor = stromSektoren;
    const quint32 ersterFat = stromSektoren + 1;

    QByteArray kopf;
    kopf.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    kopf.append(16, '\0');
    U16(kopf, 0x003E);
    U16(kopf, 0x0003);
    U16(kopf, 0xFFFE);
    U16(kopf, 9);
    U16(kopf, 6);
    kopf.append(6, '\0');
    U32(kopf, 0);
    U32(kopf, fatSektoren);
    U32(kopf, verzeichnisSektor);
    U32(kopf, 0);
    U32(kopf, kMiniGrenze);
    U32(kopf, kEnde); // no mini FAT
    U32(kopf, 0);
    U32(kopf, kEnde); // no DIFAT sectors
    U32(kopf, 0);
    for (quint32 i = 0; i < 109; ++i)
        U32(kopf, i < fatSektoren ? ersterFat + i : kFrei);

    QByteArray verzeichnis;
    Eintrag(verzeichnis, QStringLiteral("Root Entry"), 5, 1, kEnde, 0);
    Eintrag(verzeichnis, QStringLiteral("Workbook"), 2, kFrei, 0, quint32(strom.size()));
    Eintrag(verzeichnis, QString(), 0, kFrei, 0, 0);
    Eintrag(verzeichnis, QString(), 0, kFrei, 0, 0);

    QByteArray fat;
    for (quint32 i = 0; i < stromSektoren; ++i)
        U32(fat, i + 1 < stromSektoren ? i + 1 : kEnde);
    U32(fat, kEnde); // the directory
    for (quint32 i = 0; i < fatSektoren; ++i)
        U32(fat, kFatSektor);
    while (fat.size() < int(fatSektoren) * kSektor)
        U32(fat, kFrei);
    return kopf + strom + verzeichnis + fat;
}

QString HtmlText(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// A number as the sheet shows it: whole numbers without ".0".
QString ZahlText(double wert)
{
    return QString::number(wert, 'g', 15);
}

} // namespace

namespace {

// --- reading: our own BIFF8 reader for what libfreexl refuses ------------------------------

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
            if (s >= kFrei - 4)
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
        for (quint32 difat = Lies32(datei, 0x44); difat < kFrei - 4;) {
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
            while (s < kFrei - 4 && strom.size() < qsizetype(groesse)) {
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
        while (s < kFrei - 4) {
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

QString ZuVieleZellen(int zeilen, int spalten)
{
    return QStringLiteral("die Tabelle reicht bis Zeile %1, Spalte %2: das sind mehr als %3 "
                          "Zellen, so viele hat keine Eigenschaftsliste")
        .arg(zeilen)
        .arg(spalten)
        .arg(kXlsMaxZellen);
}

bool LeseFehler(QString& grund, const QString& text)
{
    grund = text;
    return false;
}

} // namespace

namespace {

// `fortsetzung` (when given) tells whether the shared strings go on in CONTINUE records.
bool LeseXlsSelbstRoh(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                      bool* fortsetzung)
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
    for (qsizetype pos = 0; pos + 4 <= mappe->size();) {
        const quint16 typ = Lies16(*mappe, pos);
        const quint16 laenge = Lies16(*mappe, pos + 2);
        if (pos + 4 + laenge > mappe->size())
            return LeseFehler(grund, QStringLiteral("die Arbeitsmappe endet mitten in einem Satz"));
        anfang << pos;
        saetze.append({typ, mappe->mid(pos + 4, laenge)});
        pos += 4 + laenge;
    }

    // Globals: the first worksheet's place and the shared strings.
    std::optional<quint32> blattPos;
    QStringList texte;
    int i = 0;
    for (; i < saetze.size(); ++i) {
        const TSatz& s = saetze.at(i);
        if (s.Typ == 0x000A)
            break;
        if (s.Typ == 0x0085 && s.Daten.size() >= 6 && quint8(s.Daten.at(5)) == 0 && !blattPos)
            blattPos = Lies32(s.Daten, 0);
        if (s.Typ != 0x00FC || s.Daten.size() < 8)
            continue;
        const quint32 anzahl = Lies32(s.Daten, 4);
        QList<QByteArray> teile{s.Daten.mid(8)};
        for (int k = i + 1; k < saetze.size() && saetze.at(k).Typ == 0x003C; ++k)
            teile << saetze.at(k).Daten;
        if (fortsetzung && teile.size() > 1)
            *fortsetzung = true;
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
                ok = setze(zeile, spalte, ZahlText(Gleitzahl(d, 6)));
            break;
        case 0x027E: // RK
            if (d.size() >= 10)
                ok = setze(zeile, spalte, ZahlText(RkWert(Lies32(d, 6))));
            break;
        case 0x00BD: // MULRK: several RK cells of one row
            for (qsizetype pos = 4, c = spalte; ok && pos + 6 <= d.size() - 2; pos += 6, ++c)
                ok = setze(zeile, int(c), ZahlText(RkWert(Lies32(d, pos + 2))));
            break;
        case 0x0006: // FORMULA: its cached value
            if (d.size() >= 14) {
                if (Lies16(d, 12) == 0xFFFF && quint8(d.at(6)) == 0) {
                    formelText = true;
                    formelZeile = zeile;
                    formelSpalte = spalte;
                } else if (Lies16(d, 12) != 0xFFFF) {
                    ok = setze(zeile, spalte, ZahlText(Gleitzahl(d, 6)));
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
        return LeseFehler(grund, ZuVieleZellen(letzteZeile + 1, letzteSpalte + 1));
    zeilen.reserve(letzteZeile + 1);
    for (int r = 0; r <= letzteZeile; ++r)
        zeilen << QStringList(letzteSpalte + 1);
    for (auto it = zellen.cbegin(); it != zellen.cend(); ++it)
        zeilen[it.key().first][it.key().second] = it.value();
    return true;
}

} // namespace

namespace {

bool LeseXlsSelbstGeschuetzt(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund,
                             bool* fortsetzung)
{
    // What the file claims is held to its size and the limits above; this is the last guard
    // for a machine short of memory.
    try {
        return LeseXlsSelbstRoh(datei, zeilen, grund, fortsetzung);
    } catch (const std::bad_alloc&) {
        zeilen.clear();
        grund = QStringLiteral("zu wenig Speicher, um die Datei zu lesen");
        return false;
    }
}

} // namespace

bool LeseXlsSelbst(const QByteArray& datei, QList<QStringList>& zeilen, QString& grund)
{
    return LeseXlsSelbstGeschuetzt(datei, zeilen, grund, nullptr);
}

QByteArray XlsTabelle(const QString& blattName, const QList<QStringList>& zeilen,
                      QStringList* gekuerzt)
{
    if (gekuerzt)
        gekuerzt->clear();
    return VerbundDatei(Arbeitsmappe(blattName, zeilen, gekuerzt));
}

bool LeseXlsTabelle(const QString& datei, QList<QStringList>& zeilen, QString& fehler)
{
    zeilen.clear();
    // Our own reader goes first. libfreexl does not join a text cut into a CONTINUE record
    // (every text above about 4,100 characters, which our own export writes so): it refuses
    // such a file or, depending on where the cuts fall, reads wrong texts without a word. A
    // workbook whose shared strings go on so is therefore taken from our reader; any other
    // from libfreexl (which also shows dates as dates), or from ours when libfreexl refuses.
    QList<QStringList> eigene;
    QString eigenerGrund;
    bool fortsetzung = false;
    bool eigenOk = false;
    {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            eigenOk = LeseXlsSelbstGeschuetzt(f.readAll(), eigene, eigenerGrund, &fortsetzung);
    }
    if (eigenOk && fortsetzung) {
        zeilen = std::move(eigene);
        return true;
    }
    const void* handle = nullptr;
    const QByteArray pfad = QFile::encodeName(datei);
    const int offen = freexl_open(pfad.constData(), &handle);
    const auto schliesse = [&handle] {
        if (handle)
            freexl_close(handle);
        handle = nullptr;
    };
    // A file libfreexl refuses is what our reader made of it; our reason names what is wrong
    // when that could not read it either.
    const auto fehlt = [&](const QString& grund) {
        schliesse();
        zeilen.clear();
        if (eigenOk) {
            zeilen = std::move(eigene);
            return true;
        }
        fehler = QStringLiteral("Die Datei \"%1\" kann nicht als Excel-Tabelle (XLS) gelesen "
                                "werden: %2")
                     .arg(datei, eigenerGrund.isEmpty() ? grund : eigenerGrund);
        return false;
    };
    if (offen != FREEXL_OK)
        return fehlt(QStringLiteral("keine lesbare Excel-97-2003-Datei (Fehler %1)").arg(offen));
    unsigned int blaetter = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &blaetter) != FREEXL_OK || blaetter == 0)
        return fehlt(QStringLiteral("sie enthält kein Tabellenblatt"));
    unsigned int anzahlZeilen = 0;
    unsigned short anzahlSpalten = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &anzahlZeilen, &anzahlSpalten) != FREEXL_OK)
        return fehlt(QStringLiteral("das erste Tabellenblatt ist nicht lesbar"));
    // The sheet's own dimensions are filled cell by cell: held to the same limit as ours.
    if (qint64(anzahlZeilen) * anzahlSpalten > kXlsMaxZellen)
        return fehlt(ZuVieleZellen(int(std::min<unsigned>(anzahlZeilen, INT_MAX)), anzahlSpalten));
    for (unsigned int r = 0; r < anzahlZeilen; ++r) {
        QStringList zeile;
        for (unsigned short c = 0; c < anzahlSpalten; ++c) {
            FreeXL_CellValue wert;
            if (freexl_get_cell_value(handle, r, c, &wert) != FREEXL_OK)
                return fehlt(QStringLiteral("Zelle %1/%2 ist nicht lesbar").arg(r + 1).arg(c + 1));
            switch (wert.type) {
            case FREEXL_CELL_INT:
                zeile << QString::number(wert.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                zeile << ZahlText(wert.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                zeile << QString::fromUtf8(wert.value.text_value);
                break;
            default:
                zeile << QString();
                break;
            }
        }
        zeilen << zeile;
    }
    schliesse();
    return true;
}

QByteArray HtmlTabelle(const QString& titel, const QList<QStringList>& zeilen)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta "
                                  "charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n"
                                  "<h1>%1</h1>\n<table border=\"1\">\n")
                       .arg(HtmlText(titel));
    for (int r = 0; r < zeilen.size(); ++r) {
        const QString zelle = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        html += QStringLiteral("<tr>");
        for (const QString& text : zeilen.at(r))
            html += QStringLiteral("<%1>%2</%1>").arg(zelle, HtmlText(text));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}
