/*
 * Reads and replaces a car's CarData rows and prepares the pictures they name. A picture takes two
 * steps: LadeEigenschaftsBild puts a scaled copy into the temporary folder and returns its name,
 * and SchreibeCarData later copies the files marked BildNeu to their lasting place. The order
 * there is pictures, rows, commit, and only then the removal of temporary files, so a save that
 * fails can be repeated. Rows are tied to a car by its name, so a renamed car needs
 * BenenneCarDataUm to keep them.
 */
#include "datacenter/UFahrzeugEigenschaften.h"

#include "core/UBilder.h"
#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "datacenter/UBildDatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace {

// CarData's text columns are NOT NULL; a null QString would bind as NULL.
QString NieNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// True means missing: the callers leave at once with the text already set.
bool DatenbankFehlt(QString& fehler)
{
    if (DataModul2)
        return false;
    fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
    return true;
}

} // namespace

bool LeseCarData(const QString& fahrzeug, std::vector<tCarDataZeile>& zeilen, QString& fehler)
{
    zeilen.clear();
    if (DatenbankFehlt(fehler))
        return false;
    // ID settles ties, so rows with the same XMLIndex, such as several with "0", come back in a
    // fixed order.
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("Select * from CarData where CarName=:sFahrzeugName order by XMLIndex, ID"),
        {{QStringLiteral("sFahrzeugName"), fahrzeug}});
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    for (bool da = q.isValid(); da; da = q.next()) {
        // BildNeu stays false for rows read here, so saving them again copies no picture.
        tCarDataZeile z;
        z.Property = q.value(QStringLiteral("Property")).toString();
        z.Value = q.value(QStringLiteral("Value")).toString();
        z.XMLIndex = q.value(QStringLiteral("XMLIndex")).toString();
        z.CellHeight = q.value(QStringLiteral("CellHeight")).toInt();
        zeilen.push_back(z);
    }
    q.finish();
    return true;
}

bool SchreibeCarData(const QString& fahrzeug, const std::vector<tCarDataZeile>& zeilen,
                     const QString& tempOrdner, const QString& bilderOrdner, QString& fehler)
{
    if (DatenbankFehlt(fehler))
        return false;
    // The pictures first: a row must never name a file that is not in "Bilder".
    QStringList erledigt;
    for (const tCarDataZeile& z : zeilen) {
        if (!z.BildNeu || z.Value.isEmpty())
            continue;
        const QString quelle = QDir(tempOrdner).filePath(z.Value);
        const QString ziel = QDir(bilderOrdner).filePath(z.Value);
        // Both paths lead to the same file when the two folders are one. Copying is then
        // pointless, and the file must not get into erledigt, whose entries are deleted at the
        // end.
        if (QFileInfo(quelle).canonicalFilePath() == QFileInfo(ziel).canonicalFilePath())
            continue;
        QDir().mkpath(bilderOrdner);
        // The name is the picture's digest, so a file of that name may be the picture another
        // car shows: it is replaced only by a complete copy.
        QByteArray bytes;
        // Carries the error of both the reading and the writing; any text in it stops the save
        // before the database is touched.
        QString grund;
        if (LeseDateiBegrenzt(quelle, GroessteBildDateiBytes, bytes, grund))
            SchreibeDateiSicher(ziel, bytes, grund);
        if (!grund.isEmpty()) {
            fehler = QStringLiteral("Bilddatei: ") + quelle +
                     QStringLiteral(" konnte nicht gespeichert werden: ") + grund;
            return false;
        }
        // Only noted here. Deleting the source now would lose it for a second try if the rows
        // cannot be written.
        erledigt << quelle;
    }

    TTransaktion t(DataModul2->ZConnection());
    if (!t.Begonnen()) {
        fehler = t.Fehler();
        return false;
    }
    // tCarDataZeile carries no row ID, so rows cannot be updated one by one; all are deleted and
    // inserted anew. An empty zeilen thus removes all of the car's rows.
    if (!DataModul2->ExecStamm(QStringLiteral("Delete from CarData where CarName=:CarName"),
                               {{QStringLiteral("CarName"), fahrzeug}})) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    for (const tCarDataZeile& z : zeilen) {
        bool zahl = false;
        // "12" is bound as the number 12; a text that is no whole number is bound unchanged.
        const int index = z.XMLIndex.toInt(&zahl);
        if (!DataModul2->ExecStamm(
                QStringLiteral("Insert Into CarData (CarName,Property,Value,XMLIndex,CellHeight)"
                               " VALUES(:CarName,:Property,:Value,:XMLIndex,:CellHeight)"),
                {{QStringLiteral("CarName"), fahrzeug},
                 {QStringLiteral("Property"), NieNull(z.Property)},
                 {QStringLiteral("Value"), NieNull(z.Value)},
                 {QStringLiteral("XMLIndex"), zahl ? QVariant(index) : QVariant(z.XMLIndex)},
                 {QStringLiteral("CellHeight"), z.CellHeight}})) {
            fehler = DataModul2->LetzterFehler();
            return false;
        }
    }
    if (!t.Commit()) {
        fehler = t.Fehler();
        return false;
    }
    // The rows are committed by now, so a temporary file that cannot be removed does not turn the
    // save into a failure.
    for (const QString& datei : erledigt)
        QFile::remove(datei);
    return true;
}

bool BenenneCarDataUm(const QString& alt, const QString& neu, QString& fehler)
{
    if (DatenbankFehlt(fehler))
        return false;
    // A car without rows is no error: the statement then changes nothing and the result is true.
    if (DataModul2->ExecStamm(
            QStringLiteral("Update CarData Set CarName=:CarNameNew where CarName=:CarNameOld"),
            {{QStringLiteral("CarNameNew"), neu}, {QStringLiteral("CarNameOld"), alt}}))
        return true;
    fehler = DataModul2->LetzterFehler();
    return false;
}

QString LadeEigenschaftsBild(const QString& datei, const QString& tempOrdner, QString& fehler)
{
    const QFileInfo info(datei);
    if (!PruefeBildDatei(datei, &fehler))
        return {};
    const QString kopie = QDir(tempOrdner).filePath(info.fileName());
    TGrafikHelper eigener;
    TGrafikHelper& grafik = GrafikHelper ? *GrafikHelper : eigener;
    // Clears a leftover of the same name, but not when the chosen picture itself lies in the
    // temporary folder, since that would delete the source before it is copied.
    if (QFileInfo(kopie).canonicalFilePath() != info.canonicalFilePath())
        QFile::remove(kopie);
    if (!grafik.KopiereBildSkaliert(datei, kopie, EigenschaftsBildGrenze.width(),
                                    EigenschaftsBildGrenze.height(), &fehler))
        return {};
    // Taken from the scaled copy, not the source, so the name stands for the bytes that are really
    // stored.
    const QString md5 = BildMD5(kopie, &fehler);
    if (md5.isEmpty())
        return {};
    const QString endung = info.suffix().toUpper();
    // An extension outside the three groups below leaves the bare digest as the name.
    QString name = md5;
    if (endung == QLatin1String("PNG"))
        name += QStringLiteral(".png");
    else if (endung == QLatin1String("JPG") || endung == QLatin1String("JPEG") ||
             endung == QLatin1String("WMF") || endung == QLatin1String("EMF"))
        name += QStringLiteral(".jpg"); // a metafile's copy is drawn and written as JPEG
    else if (endung == QLatin1String("BMP"))
        name += QStringLiteral(".bmp");
    const QString ziel = QDir(tempOrdner).filePath(name);
    if (ziel != kopie) {
        // QFile::rename does not overwrite, so an earlier file of that name has to go first. When
        // ziel equals kopie this step is skipped, as it would delete the copy itself.
        QFile::remove(ziel);
        if (!QFile::rename(kopie, ziel)) {
            fehler = QStringLiteral("Das Bild ") + datei +
                     QStringLiteral(" konnte nicht übernommen werden.");
            return {};
        }
    }
    return name;
}
