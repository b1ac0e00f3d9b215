// Printing into a PDF file without ever leaving a cut one in its place.
//
// Qt's PDF engine writes the file it is given while the pages are drawn and reports no failed
// write: a full disk would leave a cut PDF under the chosen name, the old file lost, and the
// print counted as done. When the printer writes a PDF file (the print dialog's "print to file",
// a preview's PDF, a set output file), the pages go to a hidden file beside it; only a file
// that was written whole ("%PDF-" to "%%EOF", on the disk) replaces the chosen one, in one
// rename. Printing to a printer is left as it is. A print locks its hidden file while it runs;
// the hidden files in the folder that no print holds (left by a crash) are removed, each logged
// in the system log, when the next print writes into that folder.
//
// Window thread (the printer and the drawing are the window's).
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Draws through zeichne (which must end its painter before it returns) onto the printer. False
// when zeichne gave false or the PDF file could not be written. A job zeichne ended early keeps
// the pages it printed, as a printer would; a file not written whole leaves an existing file of
// that name unchanged, and fehler says why in German (only for the file).
bool DruckeSicher(QPrinter& drucker, const std::function<bool(QPrinter&)>& zeichne,
                  QString* fehler = nullptr);
// The same, with a failed PDF file shown to the user (ZeigeFehler); zeichne's own false is left
// to the caller.
bool DruckeSicherMitMeldung(QPrinter& drucker, const std::function<bool(QPrinter&)>& zeichne);
