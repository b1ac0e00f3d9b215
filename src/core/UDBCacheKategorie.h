// The category condition of the race options ("KategorieFahrer", "KategorieFahrzeug"): the
// folders whose drivers or cars the start centre offers, stored as a condition on the folder
// column sDirID made of terms "(sDirID like '%|" id "|%')" joined by "OR".
//
// The stored text comes from a document, so it never reaches SQL as text: the ids are parsed
// out of it (strictly: anything else in the text rejects it) and matched as bound parameters.
#pragma once

#include <QList>
#include <QString>

// The folder ids of a condition in their order. An empty (or blank) text gives true and no
// ids; a text that is not exactly such a condition gives false and no ids.
bool KategorieFilterIDs(const QString& filter, QList<qint32>& ids);

// The pattern a bound parameter needs to match one id in sDirID: "%|" id "|%".
QString KategorieLikeMuster(qint32 id);
