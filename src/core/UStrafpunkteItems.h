// The rows of the penalty catalogue (master table "StrafpunkteItems": ID, Name, Strafpunkte) as
// the general settings dialog edits them: read ordered by points, new entries inserted and
// changed ones updated on saving, a deleted entry removed at once. Every value is a bound
// parameter.
//
// Main thread only (master connection of DataModul2). A failed statement returns false with the
// database's text in fehler.
#pragma once

#include <QList>
#include <QString>

struct tStrafpunkteEintrag
{
    qint32 ID = 0; // 0: not stored yet
    QString Name;
    qint32 Strafpunkte = 1;
    bool Geaendert = false;
};

bool LadeStrafpunkteItems(QList<tStrafpunkteEintrag>& liste, QString& fehler);
// Inserts the entries with ID 0 (they get their new ID) and updates the changed ones.
bool SpeichereStrafpunkteItems(QList<tStrafpunkteEintrag>& liste, QString& fehler);
bool LoescheStrafpunkteItem(qint32 id, QString& fehler);

// The penalty-points limit "sPunkteStrafe" as stored in the general data: a value document with
// root "items" and the value "MaxPunkte". False with the German reason when it cannot be
// written (a character XML cannot carry in what was typed): nothing is to be stored then.
bool MaxPunkteZuText(const QString& punkte, QString& text, QString& fehler);
