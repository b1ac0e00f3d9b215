// Screen objects made from the elements of a race-screen file, one kind per element kind.
//
// Threading: main thread.
#pragma once

#include "screens/URennBildschirmXml.h"

#include <memory>

class TGrafBaseClass;

// The object for an element; `ordner` is the folder of the file that names it (picture files
// are found relative to it). nullptr for an element kind this program does not draw.
std::unique_ptr<TGrafBaseClass> ErzeugeGrafObjekt(const TRbElement& element, const QString& ordner);
