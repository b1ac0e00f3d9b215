// Audio templates: a whole level's items kept under a name in the object store (type 11,
// "otAudioItems"). The document is the store's flat XML with the root "items", its "Info"
// element and the level's items.
//
// Window thread (the store uses the master connection).
#pragma once

#include <QString>

class TAudioEventItems;

// The template document of the level, stored under that name. False with the German reason
// when it cannot be written (a character XML cannot carry in a text or file name): nothing is
// to be stored then.
bool AudioVorlageXML(const TAudioEventItems& ebene, const QString& name, QString& text,
                     QString& fehler);
// Reads a template document into the level; a document without the version element leaves the
// level as it was. False when the text is no XML document.
bool LeseAudioVorlage(TAudioEventItems& ebene, const QString& xml);

// Store and load by name; false with the database's or the reader's text in fehler.
bool SpeichereAudioVorlage(const QString& name, const TAudioEventItems& ebene, QString& fehler);
bool LadeAudioVorlage(const QString& name, TAudioEventItems& ebene, QString& fehler);
