// The race rules of a series (tRennDaten) as the 17 attributes of a "Rennen" element, in the
// stored order. Both series documents carry them: the settings (one "Rennen" at the root) and
// every heat ("Rennen" inside its "Durchgang").
#pragma once

namespace pugi {
class xml_node;
}
struct tRennDaten;

// Appends the attributes to the element.
void SchreibeRennDaten(pugi::xml_node rennen, const tRennDaten& daten);
// A missing attribute reads as false, 0 or empty.
void LeseRennDaten(const pugi::xml_node& rennen, tRennDaten& daten);
