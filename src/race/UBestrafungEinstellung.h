// A penalty record kept as a registry value under "Software\LapwerkV2\Einstellungen": an XML
// value document with the root "items" and the element "Bestrafung" ("ChaosBestrafung" of the
// direct penalties, "StrafkatalogBestrafung" of the catalogue).
//
// Threading: window thread (the settings helper).
#pragma once

#include <QString>

struct tBestrafung;

// The stored record into `b` (a value missing in the element keeps its field). False, with `b`
// untouched, when the registry value is missing or no such document.
bool LeseBestrafungEinstellung(const QString& name, tBestrafung& b);
void SchreibeBestrafungEinstellung(const QString& name, const tBestrafung& b);
