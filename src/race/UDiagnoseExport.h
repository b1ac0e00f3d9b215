// The diagnostic export of the info page: a German plain-text report of the race-relevant
// settings, the device configuration of the active track and the USB boxes found, for support.
//
// The report reads the program-wide records (session, general data, track, Control Unit
// options) on the window thread; the track values of TimerData are copied under the kernel's
// lock. What comes from outside the records - the clock, the version texts, the folders and the
// boxes found - is handed in, so that the text can be compared with a stored one.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDevice;

struct tDiagnoseUmfeld
{
    QDateTime Jetzt;
    QString VersionZeile;   // "Lapwerk-ZT Version " + program version
    QString Betriebssystem; // the system's name
    bool Ist64Bit = false;
    QString ProgrammPfad;
    QString DatenPfad;
    QStringList UsbBoxen; // one line per box found
    // What is wrong with the active track (none chosen, not in the database); empty when it
    // was loaded. Written below its name in the track section.
    QString BahnHinweis;
};

// The values of this machine and program; asks the boxes (closes them before and after), so it
// must not run while a race runs.
tDiagnoseUmfeld AktuellesDiagnoseUmfeld();

// "Lapwerk-ZT Version " + the program's version text.
QString ProgrammVersionsZeile();

// Line kinds of the report; each ends with CR LF.
QString BerichtZeile(const QString& text);
QString BerichtCheck(bool an, const QString& text);
// CR LF, the title, "-" up to 71 characters (none for a longer title), CR LF.
QString BerichtUeberschrift(const QString& titel);
// The input's functions in report order; empty when it has none.
QStringList EingangsFunktionen(const TDevice& device, int eingang);
// The input line of a box input with functions, or empty.
QString EingangsZeile(const TDevice& device, int eingang);
// The lines of one output's active switching rules.
QString AusgangsZeilen(const TDevice& device, int ausgang);

// The names of the categories of a race-option condition (typ 0 drivers, 1 cars); none for an
// empty condition.
QStringList KategorieNamenVon(const QString& bedingung, int typ);

// A Control Unit value 0..15 as percent (15 is 100 %, 7 is 46 %).
int CUProzent(int wert);

// The whole report (without the final CR LF the file gets).
QString ErzeugeDiagnoseBericht(const tDiagnoseUmfeld& umfeld);

// Version and developer of an add-on ("group.package") from its "ConfigPackage.xml"; false
// when the file is missing or unreadable.
bool AddOnInfo(const QString& addOn, QString& version, QString& entwickler);

// Writes the report and a final CR LF as windows-1252 text through a temporary file, so a
// failed write leaves no half-written report. False with a German message.
bool SchreibeDiagnoseBericht(const QString& datei, const QString& text, QString& fehler);
