// A car's property values: the rows of CarData (one per property, keyed by the template's
// xmlindex, "0" for a property outside the template), and the pictures of picture properties,
// kept in the data folder's "Bilder" as scaled copies named by their digest.
//
// Main thread (the master connection of DataModul2).
#pragma once

#include <QSize>
#include <QString>
#include <vector>

struct tCarDataZeile
{
    QString Property;
    QString Value;
    QString XMLIndex;
    int CellHeight = 20;
    // The value names a picture that still lies in the temporary folder (stored on saving).
    bool BildNeu = false;
};

// The car's rows ordered by XMLIndex (numerically). False with the database's text in fehler.
bool LeseCarData(const QString& fahrzeug, std::vector<tCarDataZeile>& zeilen, QString& fehler);

// Replaces the car's rows by zeilen in one transaction. Pictures marked new are copied from
// tempOrdner into bilderOrdner first (replacing) and their temporary files removed once the rows
// are written. False with a German text in fehler; the database then keeps the old rows.
bool SchreibeCarData(const QString& fahrzeug, const std::vector<tCarDataZeile>& zeilen,
                     const QString& tempOrdner, const QString& bilderOrdner, QString& fehler);

// "Update CarData Set CarName=:CarNameNew where CarName=:CarNameOld".
bool BenenneCarDataUm(const QString& alt, const QString& neu, QString& fehler);

// The most a picture property's picture takes: it is stored and shown within this.
inline constexpr QSize EigenschaftsBildGrenze{800, 200};

// Takes a picture for a picture property: a copy scaled to at most EigenschaftsBildGrenze in
// tempOrdner, renamed to the digest of the copy plus ".png", ".jpg" or ".bmp" after the
// source's extension (".jpeg", ".wmf" and ".emf" give ".jpg": a metafile's copy is a JPEG).
// The same picture always gives the same name.
// Empty with a German text in fehler when the file is no readable picture or a PNG claiming a
// picture too large to decode (BegrenzeBild).
QString LadeEigenschaftsBild(const QString& datei, const QString& tempOrdner, QString& fehler);
