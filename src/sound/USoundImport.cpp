#include "sound/USoundImport.h"

#include "core/UDateiUtils.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "sound/USoundPruefung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Same file on disk: compared by canonical path, so "Sounds/./x.wav" or a link to it counts.
bool SoundGleicheDatei(const QString& a, const QString& b)
{
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

// Renames von to nach, replacing a file of that name in one step: the old file stays until the
// new one is in place, so a rename that fails loses nothing. (QFile::rename refuses an existing
// target, and removing it first would lose it.)
bool ErsetzeDurchUmbenennen(const QString& von, const QString& nach)
{
    std::error_code fehler;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(von).toStdString()),
                            std::filesystem::path(QFile::encodeName(nach).toStdString()), fehler);
    return !fehler;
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
    if (const TSoundPruefung p = PruefeSoundDatei(quelle); !p.Ok()) {
        ergebnis.Fehler = QStringLiteral("Sounddatei \"") + quelle +
                          QStringLiteral("\" wird nicht übernommen: ") + p.Grund +
                          QStringLiteral(" !");
        return ergebnis;
    }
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
    QString grund;
    if (!SoundGleicheDatei(quelle, ziel) && !KopiereDateiUeberschreiben(quelle, ziel, &grund)) {
        ergebnis.Fehler = QStringLiteral("Sounddatei \"") + name +
                          QStringLiteral("\" konnte nicht nach \"") + ordner +
                          QStringLiteral("\" kopiert werden: ") + grund;
        return ergebnis;
    }
    const QString neuerName = UmlauteErsetzen(name);
    if (neuerName != name) {
        const QString neuesZiel = ordner + QLatin1Char('/') + neuerName;
        if (!ErsetzeDurchUmbenennen(ziel, neuesZiel)) {
            ergebnis.Fehler = QStringLiteral(
                "Soundfile hat Umlaute und kann nicht automatisch umbenannt werden !");
            return ergebnis;
        }
    }
    ergebnis.Ok = true;
    ergebnis.Name = neuerName;
    return ergebnis;
}
