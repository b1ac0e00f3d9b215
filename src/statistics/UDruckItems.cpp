/*
 * Reads drivers, cars or courses from the master data and prints them one to a band; the page
 * set-up and the picture loading serve the best list too. LeseDruckItems picks the statement by
 * kind, binds the category patterns, drops names that are not selected and sorts the rest.
 * DruckeItems then prints such a list in the order given. The kind steers the statement, the
 * fields that are filled and the last caption of a band, so these switches have to agree.
 */
#include "statistics/UDruckItems.h"

#include "core/UBilder.h"
#include "core/UDBCacheKategorie.h"
#include "core/UDBCacheNamen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/USystemKategorie.h"
#include "screens/ULwSchrift.h"

#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The list kind's own statement; the folder terms are appended as bound parameters.
QString Abfrage(int typ)
{
    // The reader fetches columns by name, so every statement must deliver Name, Activ, Picture,
    // FullName and sDirID besides the column of its own kind. An empty result means an unknown
    // kind.
    switch (typ) {
    case diFahrer:
        return QStringLiteral("Select Driver as Name,Activ,Picture,FullName,sDirID,Shortname "
                              "from DriverItems");
    case diFahrzeuge:
        return QStringLiteral("Select Car as Name,Activ,Picture,FullName,sDirID,CarType,"
                              "ServiceAmpel from CarItems");
    case diRennbahnen:
        return QStringLiteral("Select Course as Name,Activ,Picture,FullName,sDirID,CourseTyp "
                              "from CourseItems");
    default:
        return {};
    }
}

// Always returns false, so that a caller can set the message and fail in one statement; without a
// target the text is dropped.
bool Fehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// Layout in report units of 1/96 inch, scaled to the device.
constexpr int BandHoehe = 150;
// The picture box is placed 4 across and 7 down, so it ends at 184, left of the text at 200, and
// at 142, inside the band of 150.
constexpr int BildBreite = 180;
constexpr int BildHoehe = 135;
constexpr int TextLinks = 200;
// Includes the gap to the name: the cross itself is 18 wide, the other 6 stay free.
constexpr int MarkeBreite = 24;
constexpr int AmpelGroesse = 24;

QFont Schrift(int punkte, bool fett)
{
    QFont f(LwSchriftFamilie(QStringLiteral("Arial")));
    f.setPointSize(punkte);
    f.setBold(fett);
    return f;
}

} // namespace

// An empty path and an unreadable file both give a null image, which callers must test for before
// they draw.
QImage LadeDruckBild(const QString& datei, QSize grenze)
{
    if (datei.isEmpty())
        return {};
    QImage bild = LeseBildDatei(datei, grenze);
    if (bild.isNull())
        return {};
    // Just PNG pictures have their white made transparent; other kinds keep their background.
    if (BildArt(datei) == QLatin1String("PNG"))
        bild = MacheFarbeTransparent(bild, Qt::white);
    return bild;
}

QString DruckItemsUeberschrift(int typ, const QString& pfad)
{
    switch (typ) {
    case diFahrer:
        return QStringLiteral("Fahrer sichtbar in Kategorie: Fahrer/") + pfad;
    case diFahrzeuge:
        return QStringLiteral("Fahrzeuge sichtbar in Kategorie: Fahrzeuge/") + pfad;
    case diRennbahnen:
        return QStringLiteral("Rennbahnen sichtbar in Kategorie: Rennbahnen/") + pfad;
    default:
        return pfad;
    }
}

QString DruckFahrzeugTyp(int carType)
{
    // A code outside 0 to 2, such as 3 or -1, reads "Alle".
    switch (carType) {
    case 0:
        return QStringLiteral("Analog");
    case 1:
        return QStringLiteral("Digital");
    case 2:
        return QStringLiteral("PRO-X");
    default:
        return QStringLiteral("Alle");
    }
}

QString DruckRennbahnTyp(int courseTyp)
{
    // The fallback differs from that of the cars: 1 and every unlisted code read "Digital".
    switch (courseTyp) {
    case 0:
        return QStringLiteral("Analog");
    case 2:
        return QStringLiteral("PRO-X");
    default:
        return QStringLiteral("Digital");
    }
}

// The list is emptied first and filled only after the query has run, so a failure leaves it empty.
// True with an empty list means that nothing matched; fehler is written on failure only.
bool LeseDruckItems(const TDruckItemAuswahl& auswahl, std::vector<TItemObj>& items, QString* fehler)
{
    items.clear();
    QString sql = Abfrage(auswahl.Typ);
    if (sql.isEmpty())
        return Fehler(fehler, QStringLiteral("Unbekannte Listenart %1.").arg(auswahl.Typ));
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(fehler, QStringLiteral("Keine Verbindung zur Stammdaten-Datenbank."));
    TSqlParameter p;
    QStringList terme;
    // Two categories give "where sDirID like :K0 or sDirID like :K1", so an item in either is
    // taken. The numbered names keep the patterns apart, and the category text itself does not
    // enter the statement. Without categories there is no where clause and the whole table is
    // read.
    for (int i = 0; i < auswahl.Kategorien.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        terme << QStringLiteral("sDirID like :") + name;
        p.insert(name, KategorieLikeMuster(auswahl.Kategorien.at(i)));
    }
    if (!terme.isEmpty())
        sql += QStringLiteral(" where ") + terme.join(QStringLiteral(" or "));

    QSqlQuery q(DataModul2->ZConnection());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    // The keys in p lack the colon that Qt expects in a placeholder's name. Binding goes by name,
    // so the order of p does not matter.
    for (auto it = p.cbegin(); ok && it != p.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    // After a failed prepare exec is not tried, so lastError still holds the reason from prepare.
    if (!ok || !q.exec())
        return Fehler(fehler, QStringLiteral("Die Liste kann nicht gelesen werden: ") +
                                  q.lastError().text());

    // An empty selection means no filter, not an empty list. Names are compared exactly, including
    // case.
    const QSet<QString> gewaehlt(auswahl.Ausgewaehlt.cbegin(), auswahl.Ausgewaehlt.cend());
    // Joined without a separator, so DatenPfad has to end with one. Without GlobalData the path is
    // relative.
    const QString bilder =
        (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder/");
    while (q.next()) {
        const QSqlRecord r = q.record();
        TItemObj item;
        item.Typ = auswahl.Typ;
        item.Name = r.value(QStringLiteral("Name")).toString();
        if (!gewaehlt.isEmpty() && !gewaehlt.contains(item.Name))
            continue;
        // Any value but 0 counts as active; a NULL reads as 0 and the item gets the inactive mark.
        item.Activ = r.value(QStringLiteral("Activ")).toInt() != 0 ? 1 : 0;
        const QString bild = r.value(QStringLiteral("Picture")).toString().trimmed();
        // A stored "Rot\a.png" becomes "Bilder/Rot/a.png" below the data path. With no picture
        // Bild stays empty, since the bare folder would otherwise be taken for a file.
        if (!bild.isEmpty())
            item.Bild = bilder + QString(bild).replace(QLatin1Char('\\'), QLatin1Char('/'));
        item.FullName = r.value(QStringLiteral("FullName")).toString();
        item.Kategorie =
            KategorieNamen(r.value(QStringLiteral("sDirID")).toString(), QStringLiteral("+"));
        switch (auswahl.Typ) {
        case diFahrer:
            item.Kurzname = r.value(QStringLiteral("Shortname")).toString();
            break;
        case diFahrzeuge:
            item.FahrzeugTyp = DruckFahrzeugTyp(r.value(QStringLiteral("CarType")).toInt());
            // Limited to 0 to 3: a stored 7 becomes 3, a -1 becomes 0, which prints no light.
            item.ServiceAmpel = qBound(0, r.value(QStringLiteral("ServiceAmpel")).toInt(), 3);
            break;
        // Only courses get here; an unknown kind has already failed for want of a statement.
        default:
            item.BahnTyp = r.value(QStringLiteral("CourseTyp")).toInt();
            break;
        }
        items.push_back(std::move(item));
    }
    const TNamenVergleich vergleich;
    // The statements have no order of their own. The stable sort leaves names that compare equal
    // in the order the database delivered them.
    std::stable_sort(items.begin(), items.end(),
                     [&vergleich](const TItemObj& a, const TItemObj& b) {
                         return vergleich.Vor(a.Name, b.Name);
                     });
    return true;
}

// The painter belongs to the caller, as it has to stay open after the return; the caller ends it.
// On false it is not active and seite is unchanged.
bool BeginneA4Druck(QPagedPaintDevice& geraet, QPainter& p, const QMarginsF& randMm,
                    TDruckSeite& seite)
{
    // Set before the painter begins, so that the first page already has this size and these
    // margins.
    geraet.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, randMm,
                                     QPageLayout::Millimeter));
    if (!p.begin(&geraet))
        return false;
    // The rectangle's corner is the margin's offset. Painting starts at the printable area's own
    // corner, so callers use just its width and height.
    seite.Seite = geraet.pageLayout().paintRectPixels(geraet.logicalDpiX());
    // At 600 dpi the scale is 6.25, and a band of 150 units comes to 937.5 pixels.
    seite.Skala = geraet.logicalDpiY() / 96.0;
    return true;
}

std::vector<TDruckBand> DruckeItems(QPagedPaintDevice& geraet, const std::vector<TItemObj>& items,
                                    const QString& titel, const QString& ueberschrift,
                                    const QDateTime& zeit, const TDruckSymbolQuelle& symbole,
                                    int* seiten)
{
    std::vector<TDruckBand> baender;
    if (seiten)
        *seiten = 0;
    QPainter p;
    TDruckSeite u;
    if (!BeginneA4Druck(geraet, p, QMarginsF(6, 10, 6, 10), u))
        return baender;
    const QRect seite = u.Seite;
    const int breite = seite.width();

    const QFont titelSchrift = Schrift(16, true);
    const QFont kopfSchrift = Schrift(10, false);
    const QFont nameSchrift = Schrift(12, true);
    const QFont beschriftung = Schrift(7, false);
    const QFont wert = Schrift(9, false);
    const QFont fussSchrift = Schrift(8, false);
    const int fussHoehe = QFontMetrics(fussSchrift, &geraet).height() + u(4);
    // Lower limit for the bands; the strip below it is kept for the footer.
    const int unten = seite.height() - fussHoehe;
    const int zeile = QFontMetrics(wert, &geraet).height();
    const int klein = QFontMetrics(beschriftung, &geraet).height();

    int nummer = 1;
    // Prints the number nummer has at that moment, so it must run before the page is changed and
    // the number raised.
    auto fuss = [&] {
        p.setFont(fussSchrift);
        p.setPen(Qt::black);
        const QRect r(0, unten, breite, fussHoehe);
        p.drawLine(0, unten, breite, unten);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   zeit.toString(QStringLiteral("dd.MM.yyyy")));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Seite ") + QString::number(nummer));
    };

    // Title and heading go on the first page only; later pages start with a band at 0.
    int y = 0;
    p.setFont(titelSchrift);
    const int titelHoehe = QFontMetrics(titelSchrift, &geraet).height();
    p.drawText(QRect(0, y, breite, titelHoehe), Qt::AlignLeft | Qt::AlignVCenter, titel);
    y += titelHoehe;
    p.setFont(kopfSchrift);
    const int kopfHoehe = QFontMetrics(kopfSchrift, &geraet).height();
    p.drawText(QRect(0, y, breite, kopfHoehe), Qt::AlignLeft | Qt::AlignVCenter, ueberschrift);
    y += kopfHoehe + u(8);

    const int band = u(BandHoehe);
    // A value under its caption; returns the y below it.
    auto feld = [&](int x, int yy, const QString& titelText, const QString& text) {
        p.setFont(beschriftung);
        p.setPen(Qt::darkGray);
        p.drawText(QRect(x, yy, breite - x, klein), Qt::AlignLeft | Qt::AlignVCenter, titelText);
        p.setFont(wert);
        p.setPen(Qt::black);
        p.drawText(QRect(x, yy + klein, breite - x, zeile), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The new position lets fields stack; the last field of a band ignores it.
        return yy + klein + zeile + u(2);
    };

    for (const TItemObj& item : items) {
        // The printable height is about 1047 units, so seven bands (1050) cannot fit and a full
        // later page holds six.
        if (y + band > unten) {
            fuss();
            geraet.newPage();
            ++nummer;
            y = 0;
        }
        const QRect rechteck(0, y, breite, band);
        // Recorded after the page break, so that page and position match what is drawn.
        baender.push_back({item.Name, nummer, rechteck});

        const QRect bildBox(u(4), y + u(7), u(BildBreite), u(BildHoehe));
        const QImage bild = LadeDruckBild(item.Bild, bildBox.size());
        if (!bild.isNull()) {
            const QRect z = TGrafikHelper::BerechneZielRect(bild.height(), bild.width(),
                                                            bildBox.height(), bildBox.width());
            p.drawImage(z.translated(bildBox.topLeft()), bild);
        }

        int x = u(TextLinks);
        if (!item.Activ) {
            // The inactive mark left of the name.
            const QRect marke(x, y + u(6), u(MarkeBreite) - u(6), u(MarkeBreite) - u(6));
            p.setPen(QPen(Qt::red, u(3)));
            p.drawLine(marke.topLeft(), marke.bottomRight());
            p.drawLine(marke.topRight(), marke.bottomLeft());
            // Only the name moves aside for the mark.
            x += u(MarkeBreite);
        }
        p.setFont(nameSchrift);
        // Also replaces the red pen of the mark, or the name would be red.
        p.setPen(Qt::black);
        const int nameHoehe = QFontMetrics(nameSchrift, &geraet).height();
        p.drawText(QRect(x, y + u(4), breite - x, nameHoehe), Qt::AlignLeft | Qt::AlignVCenter,
                   item.Name);

        // Starts from the fixed column again, not from x, so that the fields line up with or
        // without a mark.
        const int links = u(TextLinks);
        int yy = y + u(4) + nameHoehe + u(4);
        yy = feld(links, yy, QStringLiteral("Komplette Bezeichnung"), item.FullName);
        yy = feld(links, yy, QStringLiteral("Kategorien"), item.Kategorie);
        switch (item.Typ) {
        case diFahrer:
            feld(links, yy, QStringLiteral("Kurzzeichen"), item.Kurzname);
            break;
        case diFahrzeuge: {
            feld(links, yy, QStringLiteral("Fahrzeugtyp"), item.FahrzeugTyp);
            // Lights 1 to 3 ask for symbols 143 to 145. In any other case, or without a symbol
            // source, the image stays null and nothing is drawn.
            const QImage ampel = item.ServiceAmpel >= 1 && item.ServiceAmpel <= 3 && symbole
                                     ? symbole(142 + item.ServiceAmpel, 24)
                                     : QImage();
            if (!ampel.isNull())
                p.drawImage(QRect(breite - u(AmpelGroesse) - u(4), y + u(6), u(AmpelGroesse),
                                  u(AmpelGroesse)),
                            ampel);
            break;
        }
        default:
            feld(links, yy, QStringLiteral("Rennbahntyp"), DruckRennbahnTyp(item.BahnTyp));
            break;
        }
        p.setPen(Qt::lightGray);
        // Drawn in the band's own last pixel row; the next band begins one row below.
        p.drawLine(0, y + band - 1, breite, y + band - 1);
        y += band;
    }
    // The loop prints a footer only at a page break, so the last page gets its own here. An empty
    // list still gives one page with title and footer.
    fuss();
    p.end();
    if (seiten)
        *seiten = nummer;
    return baender;
}
