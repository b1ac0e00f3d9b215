// The version texts the info page, the diagnostic export, scripts and the update service show:
// the operating system, whether it runs on a 64-bit processor, and the program's own version.
//
// The program's version comes from QCoreApplication::applicationVersion(), which the start-up
// sets from the project version the build was made with (SetzeProgrammVersion).
//
// Threading: any thread (reads only process-wide values).
#pragma once

#include <QString>

// True when the processor the system runs on is x86-64 or Itanium.
bool IstWindows64Bit();

// The system's name for the info page: on Windows the text of the version ladder
// (WindowsVersionsText); elsewhere the distribution's name (QSysInfo::prettyProductName()).
// False, with text unchanged, only on Windows older than XP.
bool HoleWindowsVersion(QString& text);

// The version ladder: "Windows-XP" (5.1) up to "Windows 10" (10.0), each rung reached when
// (major, minor, service pack) is at least its version. False with text unchanged below 5.1.
// A system past "Windows 8.1" that is not at least 10.0 gives "Windows Version unbekannt".
bool WindowsVersionsText(int major, int minor, int servicePack, QString& text);

// The project version the program was built with ("major.minor.release", from CMake).
QString ProjektVersion();
// Makes ProjektVersion() the application's version; called once at start.
void SetzeProgrammVersion();

// The program's version: text major + "." + minor + "." + release + " (Build " + build + ")"
// and the build number in build. "NoVersionInfo", with build unchanged, when the program has
// no version.
void HoleProgrammVersion(int& build, QString& text);
// The same from a version text "major.minor.release.build" (missing trailing parts count as
// 0). False for an empty text or one that is not made of up to four numbers.
bool ProgrammVersionAusText(const QString& version, int& build, QString& text);
