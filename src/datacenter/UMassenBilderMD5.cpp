/*
 * Renames picture files to the digest of their content and writes the new names into the Picture
 * column of one table. BilderZuMD5 reads the rows, looks up each file regardless of case, renames
 * it and its thumbnail and then updates the row. m_Neu carries the names from one call to the
 * next, so the same object must handle all tables: once a file is renamed, it can no longer be
 * found under its old name.
 */
#include "datacenter/UMassenBilderMD5.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/UMassenExport.h"
#include "statistics/UStatistikLeser.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

struct TBildZeile
{
    qint32 ID = 0;
    QString Name;
    QString Bild;
};

// Renames the file to ziel unless it has that name; a target that exists already has the same
// content (same digest) and is taken as it is.
bool BenenneUm(const QString& quelle, const QString& ziel)
{
    if (QFileInfo(quelle).fileName() == QFileInfo(ziel).fileName())
        return true;
    if (QFile::exists(ziel))
        return true;
    return QFile::rename(quelle, ziel);
}

} // namespace

TBilderMD5::TBilderMD5(const QString& datenPfad)
    : Fehler([](const QString& text) { ZeigeFehler(text); }),
      m_Ordner(MitEndSchraegstrich(datenPfad) + QStringLiteral("Bilder/"))
{
}

QString TBilderMD5::MD5Name(const QString& datei, const QString& alterName)
{
    // The ending comes from the stored name, not from the file found: "Foto.JPEG" gives the digest
    // + ".jpg", "Foto.gif" the bare digest. An empty digest must give an empty name, since an
    // ending alone would look like a valid result.
    const QString md5 = BildMD5(datei);
    if (md5.isEmpty())
        return QString();
    const QString endung = QFileInfo(alterName).suffix().toUpper();
    if (endung == QLatin1String("PNG"))
        return md5 + QStringLiteral(".png");
    if (endung == QLatin1String("JPG") || endung == QLatin1String("JPEG"))
        return md5 + QStringLiteral(".jpg");
    if (endung == QLatin1String("BMP"))
        return md5 + QStringLiteral(".bmp");
    return md5;
}

bool TBilderMD5::BilderZuMD5(const QString& tabelle, const QString& namensSpalte)
{
    // A closed connection gives false without a call of Fehler, unlike a failed select.
    const QSqlDatabase db = StammVerbindung();
    if (!db.isOpen())
        return false;
    // The rows are collected first and the query ends with its block, so no select is open on the
    // table while its rows are updated.
    QList<TBildZeile> zeilen;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("Select ID, %1, Picture from %2").arg(namensSpalte, tabelle))) {
            Fehler(q.lastError().text());
            return false;
        }
        while (q.next())
            zeilen.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    }
    QSqlQuery aendern(db);
    for (const TBildZeile& z : std::as_const(zeilen)) {
        if (z.Bild.isEmpty())
            continue;
        // An empty value means the name was not renamed yet in this run. Failed names are not
        // entered, so every further row with such a name tries again and gets its own message.
        QString neu = m_Neu.value(z.Bild);
        if (neu.isEmpty()) {
            const QString basis = BildBasisName(z.Bild);
            const QString datei =
                basis.isEmpty() ? QString() : FindeDateiOhneGrossKlein(m_Ordner, basis);
            if (datei.isEmpty()) {
                Fehler(QStringLiteral("In ") + z.Name + QStringLiteral(" wurde Bild: ") + z.Bild +
                       QStringLiteral(" nicht im BilderOrdner gefunden !"));
                continue;
            }
            neu = MD5Name(datei, z.Bild);
            if (neu.isEmpty() || !BenenneUm(datei, m_Ordner + neu)) {
                Fehler(QStringLiteral("In ") + z.Name + QStringLiteral(": Bild ") + z.Bild +
                       QStringLiteral(" konnte nicht umbenannt werden !"));
                continue;
            }
            // The thumbnail is searched by the name the file had on disk: for "foto.jpg" that is
            // "tn_foto.jpg". datei still holds this old path after the renaming. A missing
            // thumbnail, or one that cannot be renamed, does not keep the row from being updated.
            const QString tn = FindeDateiOhneGrossKlein(m_Ordner, QStringLiteral("tn_") +
                                                                      QFileInfo(datei).fileName());
            if (!tn.isEmpty())
                BenenneUm(tn, m_Ordner + QStringLiteral("tn_") + neu);
            m_Neu.insert(z.Bild, neu);
        }
        // The normal case of a second run: the same bytes give the same digest, so the row already
        // has its final name.
        if (neu == z.Bild)
            continue;
        // A table name cannot be bound as a parameter, so it is put into the text; the values are
        // bound.
        aendern.prepare(QStringLiteral("Update %1 Set Picture=:Picture where ID=:ID").arg(tabelle));
        aendern.bindValue(QStringLiteral(":Picture"), neu);
        aendern.bindValue(QStringLiteral(":ID"), z.ID);
        if (!aendern.exec())
            Fehler(QStringLiteral("In ") + z.Name + QStringLiteral(": ") +
                   aendern.lastError().text());
    }
    return true;
}
