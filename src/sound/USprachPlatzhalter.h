// Speech placeholders: a lower-case name between two percent signs, optionally followed by a
// running position 1..8 (%fahrer%, %fahrer2%), replaced by the value of the event's slot or of
// the slot at that position. A placeholder whose value is missing (a driver without a name, a
// lap time with an empty tank, ...) silences the whole text.
#pragma once

#include <QString>

struct tSprachWerte;

// The text with every placeholder replaced; an empty result means: say nothing. The search
// goes on after each inserted value, so a value that itself holds percent signs is spoken as it
// is. `slot` is the event's slot (0 for none), `nks` the decimals of times.
QString ErsetzePlatzhalter(const QString& text, int slot, int nks, const tSprachWerte& werte);
// False when a percent sign has no partner or a placeholder names a running position above
// the number of active drivers (with three drivers %fahrer4% is not spoken).
bool KannTextSprechen(const QString& text, int aktiveFahrer);
