// "Tankprofil setzen": a fuel-consumption template (object type 7) written into a car's
// XMLData, both as the program's own refuelling values ("e...") and as the Control Unit
// values ("CUs..."), with the template's name.
//
// Main thread only (DataModul2's master connection and the object store).
#pragma once

#include <QString>

// The six profile values of a consumption template, as they are written.
struct tTankprofil
{
    double VerbrauchSchnell = 0.0;
    double VerbrauchLangsam = 0.0;
    double RzSchnell = 0.0;
    double RzLangsam = 0.0;
    double PktX1 = 0.0;
    double PktY1 = 0.0;
};

// Reads the template text. "rz1" gives RzLangsam, "rz2" RzSchnell (both needed); an older
// template with "ver1" gives VerbrauchLangsam = ver1 x 25 / 500 and VerbrauchSchnell the same of
// "ver2", each rounded to the nearest tenth (a half to the even tenth); otherwise
// "VerbrauchSchnell" and "VerbrauchLangsam" (0 when missing). A missing middle point is the
// midpoint of the two consumptions. False with a German text when the template is no XML or
// lacks a lap time.
bool LeseTankprofil(const QString& xml, tTankprofil& profil, QString& fehler);

// The profile written into a car's XMLData: every element of the profile and of its older
// forms removed (each occurrence, so none is left behind to shadow the new value), then the
// 14 profile elements appended. An empty XMLData starts a document with the root "items".
// False with the parser's text when the car's XMLData is no XML.
bool SchreibeTankprofil(const QString& xmlData, const tTankprofil& profil, const QString& name,
                        QString& neu, QString& fehler);

// The template `name` for the car with that ID. A car that does not exist is left alone
// (true); an unreadable template or car document shows its error and leaves the car
// unchanged (false).
bool SetzeTankprofil(qint32 id, const QString& name);
