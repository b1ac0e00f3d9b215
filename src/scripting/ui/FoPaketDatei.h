// Shows a file of an add-on package in the text viewer (TFormXMLEditor), read-only or for
// editing. The data centre's add-on actions open package files through this.
//
// Window thread only.
#pragma once

#include <QString>

class QWidget;

// Shows `datei` modally, captioned `titel` (the file name when empty). Editable unless
// `nurLesen`; an XML file that does not parse opens read-only with the parser's message above
// it. "Speichern" writes the file (an edited XML must parse; the dialog stays open with a
// message otherwise). True when the file was saved. A file that cannot be read gives a German
// message and false.
bool ZeigePaketDatei(QWidget* owner, const QString& datei, bool nurLesen,
                     const QString& titel = QString());
