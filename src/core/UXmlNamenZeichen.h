// The characters of XML names beyond ASCII, as every standard reader takes them: the letters,
// ideographs, combining marks, digits and extenders of the first XML 1.0 editions (the later
// editions allow more, which readers such as expat refuse). Pure functions, any thread.
#pragma once

// Beyond ASCII: may the character start a name, and may it stand in one after the start?
// Characters outside the Basic Multilingual Plane are neither.
bool IstXmlNamensAnfang(char32_t zeichen);
bool IstXmlNamensZeichen(char32_t zeichen);
