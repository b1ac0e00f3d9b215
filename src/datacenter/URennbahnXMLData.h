// A track's XMLData document (CourseItems.XMLData), written from the header record that the
// master-data cache reads it into (TDBCache::LeseRennbahnKopf): root "items" with the nine keys
// Len, SecurityTime, eWartezeitTanken, Relation, Nachlaufzeit, TankReserve, Fahrtrichtung,
// PROXCarreraCodierung and DigitaleRennbahn143 in this order. The row fields of the record
// (ID, Activ, lanes, kind) are not part of it.
//
// Pure function; any thread.
#pragma once

#include <QString>

struct tRennbahnKopf;

// False with the German reason when the document cannot be written (nothing is stored then).
bool ErzeugeRennbahnXMLData(const tRennbahnKopf& kopf, QString& text, QString& fehler);
