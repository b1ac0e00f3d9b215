// Reading the category ids out of a record's category list (sDirID) or out of any text that
// holds them between other characters, such as a stored category condition.
//
// The scan is forgiving, so a damaged list still gives its readable ids: outside a number a
// minus sign or a digit starts one, every further digit is appended, and the first other
// character ends it and takes it. A number at the very end of the text (no closing character)
// is not taken, and a taken text that is no 32-bit number (a lone "-", too many digits) is
// skipped. "|12||40|" and "|12|40|" both give 12 and 40; "12" gives nothing.
//
// The pseudo ids -1, -2 and -3 mark a record filed at the top level of drivers, cars or tracks;
// they are no categories.
//
// Pure functions; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every id the scan takes, in order, the pseudo ids included.
QList<qint32> LeseKategorieIDs(const QString& text);
// -1, -2 or -3.
bool IstKategorieWurzel(qint32 id);
// The ids without the pseudo ids, in order.
QList<qint32> KategorieIDs(const QString& sDirID);
// Appends the ids of KategorieIDs as decimal texts.
void KategorieIDsZuListe(const QString& sDirID, QStringList& liste);
