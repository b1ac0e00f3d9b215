#include "sound/USoundImport.h"

#include "core/UDateiUtils.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Same file on disk: compared by canonical path, so "Sounds/./x.wav" or a link to it counts.
bool SoundGleicheDatei(const QString& a, const QString& b)
{
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

} // namespace

TSoundImport ImportiereSound(const QString& quelle)
{
    TSoundImport ergebnis;
    const QFileInfo info(quelle);
    QFile lesen(quelle);
    if (!info.isFile() || !lesen.open(QIODevice::ReadOnly)) {
        ergebnis.Fehler = QStringLiteral("Sounddatei \"") + quelle +
                          QStringLiteral("\" kann nicht gelesen werden !");
        return ergebnis;
    }
    lesen.close();
    if (!GlobalData) {
        ergebnis.Fehler = QStringLiteral("Kein Datenordner für Sounds vorhanden !");
        return ergebnis;
    }
    const QString ordner = GlobalData->DatenPfad + QStringLiteral("Sounds");
    if (!QDir().mkpath(ordner)) {
        ergebnis.Fehler = QStringLiteral("Ordner \"") + ordner +
                          QStringLiteral("\" kann nicht angelegt werden !");
        return ergebnis;
    }
    const QString name = info.fileName();
    const QString ziel = ordner + QLatin1Char('/') + name;
    if (!SoundGleicheDatei(quelle, ziel) && !KopiereDateiUeberschreiben(quelle, ziel)) {
        ergebnis.Fehler = QStringLiteral("Sounddatei \"") + name +
                          QStringLiteral("\" konnte nicht nach \"") + ordner +
                          QStringLiteral("\" kopiert werden !");
        return ergebnis;
    }
    const QString neuerName = UmlauteErsetzen(name);
    if (neuerName != name) {
        const QString neuesZiel = ordner + QLatin1Char('/') + neuerName;
        QFile::remove(neuesZiel);
        if (!QFile::rename(ziel, neuesZiel)) {
            ergebnis.Fehler = QStringLiteral(
                "Soundfile hat Umlaute und kann nicht automatisch umbenannt werden !");
            return ergebnis;
        }
    }
    ergebnis.Ok = true;
    ergebnis.Name = neuerName;
    return ergebnis;
}
