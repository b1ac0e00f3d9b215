// The ten announcement and penalty texts of the extended settings as the XML fragment the
// extended settings dialog edits: "<texte>", one line per text ("  <BxText1>...</BxText1>"),
// "</texte>", lines ended by CR.
#pragma once

#include <QString>

class TExtendedKonfig;

QString TexteZuFragment(const TExtendedKonfig& konfig);

// Takes the texts of the edited fragment: a non-empty text replaces the stored one, an empty or
// missing one leaves it. A fragment that is not well-formed changes nothing: false with the
// parser's message in fehler.
bool UebernehmeTexteFragment(const QString& fragment, TExtendedKonfig& konfig, QString& fehler);
