// The car-property mass actions: a property template (object type 13, named in
// CarItems.Propertys) given to chosen cars, and one car's property values (CarData rows)
// copied to chosen cars of the same template.
//
// Each car's delete and write run in one transaction, so a car never loses its values without
// getting the new ones. Errors on single cars are shown (ZeigeFehler) and the next car follows.
// Main thread only (DataModul2's master connection).
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>

// Every car among the entries loses its CarData rows and gets the template's name in
// Propertys. The number of cars changed.
int SetzeFzEigenschaftenVorlage(const QList<TControlInfo>& eintraege, const QString& vorlage);

// The property template named in the car's Propertys (exact name); empty when the car has
// none or does not exist.
QString FzEigenschaftenVorlageVon(const QString& car);

// Copies the CarData rows of the template car to every other car among the entries whose
// Propertys names the same template (the others get the error "Das Fahrzeug: ... enthält nicht
// die gleiche Vorlage ..." and are skipped). The number of cars changed.
int KopiereFzEigenschaften(const QList<TControlInfo>& eintraege, const QString& vorlageFahrzeug);
