#include "datacenter/UTabellenDatei.h"

#include "core/UDateiUtils.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>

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
        // other programs' readers do not join a cut text.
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
    // The used range (the last row and column holding a text, + 1): what the sheet claims to
    // hold is what it holds, so that trailing empty cells never make it claim more cells than
    // a reader takes.
    int spalten = 0;
    int benutzteZeilen = 0;
    const int anzahlZeilen = int(std::min<qsizetype>(zeilen.size(), 65536));
    for (int r = 0; r < anzahlZeilen; ++r) {
        const QStringList& zeile = zeilen.at(r);
        const int n = int(std::min<qsizetype>(zeile.size(), 256));
        for (int c = 0; c < n; ++c) {
            const QString text = zeile.at(c).left(kXlsMaxText);
            if (text.isEmpty())
                continue;
            spalten = std::max(spalten, c + 1);
            benutzteZeilen = r + 1;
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
    U32(d, quint32(benutzteZeilen));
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

} // namespace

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
    // Our own reader is the only one: it walks every record within the file's bounds, and no
    // file reaches a library that trusts what the file claims.
    const auto nichtLesbar = [&](const QString& grund) {
        fehler = QStringLiteral("Die Datei \"%1\" kann nicht als Excel-Tabelle (XLS) gelesen "
                                "werden: %2")
                     .arg(datei, grund);
        return false;
    };
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                     .arg(datei, f.errorString());
        return false;
    }
    QByteArray bytes;
    const TBegrenztGelesen gelesen = LeseBisGrenze(f, kXlsMaxDateiGroesse, bytes);
    if (gelesen == TBegrenztGelesen::Lesefehler)
        return nichtLesbar(f.errorString());
    if (gelesen == TBegrenztGelesen::ZuGross) // a pipe has no size: what was read counts
        return nichtLesbar(
            QStringLiteral("sie ist %1 MB groß; eine Eigenschaftsliste hat höchstens "
                           "%2 MB")
                .arg(qMax(f.size(), qint64(bytes.size())) / (1024 * 1024))
                .arg(kXlsMaxDateiGroesse / (1024 * 1024)));
    QString grund;
    if (LeseXlsSelbst(bytes, zeilen, grund))
        return true;
    return nichtLesbar(grund);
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
