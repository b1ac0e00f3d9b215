// The logic of the starting-field wizard: the row targets its picture lists offer, the new
// drivers it creates and the case-insensitive car search.
//
// Main thread only (master connection of DataModul2).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

// The row caption of wizard row n (1..8): its number, on a Control Unit track "Ghost" for 7 and
// "Pace" for 8.
QString WizardZeilenID(int zeile, bool cuBahn);

// The menu targets (caption, row number) of the picture lists: a digital track (kurs above 0)
// "ID 1" .. "ID 8" (with "Ghost" and "Pace" on a Control Unit track); an analogue track
// "Spur n" for each active lane n (spuren[n] above 0).
QList<QPair<QString, int>> WizardMenueZiele(int kurs, bool cuBahn,
                                            const std::array<int, 9>& spuren);

// The XMLData of a driver created by the wizard; false with the German reason when it cannot
// be written.
bool WizardFahrerXML(QString& text, QString& fehler);

enum class TNeuerFahrer { Angelegt, Vorhanden, Fehler };

// Creates an active driver of that name (short name its first three characters, nation
// "Deutschland") unless one of that name exists. Fehler with the database's text in fehler.
TNeuerFahrer LegeWizardFahrerAn(const QString& name, QString& fehler);

// The names that contain the text without regard to letter case; all for an empty text.
QStringList FiltereNamen(const QStringList& namen, const QString& text);
