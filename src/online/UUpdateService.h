// What the update-service window does with a listed item: its state against what is
// installed, installing (download, unpack through the safe extractor, report), removing, and
// the refreshes after either (add-on catalogue and compiled caches, race-screen conversions).
//
// An item names where it goes by `onlinedir`, which must name "AddOn\..." or
// "RennBildschirm\..." (UZipPaket.h PruefeOnlineDir), and by `name`, one folder name; an item
// that does not is shown with no state and no buttons. Messages go through core/Meldungen.h.
//
// Threading: main thread only.
#pragma once

#include "online/UZipPaket.h"

#include <QString>

#include <functional>

struct TUploadSet;
class TServiceHelper;

class TUpdateService
{
public:
    explicit TUpdateService(TServiceHelper& helper) : m_Helper(helper) {}

    // "AddOn", "RBS" or "Paket": the list shown (the preview's second try uses it).
    QString ListenTyp = QStringLiteral("AddOn");

    // True when the item's online folder and name may be installed; `ordner` becomes the
    // installed folder (data folder + online folder + "/" + name).
    static bool InstallOrdner(const TUploadSet& item, QString& ordner, bool* istAddOn = nullptr);
    // Sets Status, Farbe, Installiert, Installierbar and Vorschau of the item.
    void ZeigeZustand(TUploadSet& item);
    // Downloads, unpacks and reports the item; true when installed.
    bool Installiere(const TUploadSet& item);
    // Unpacks the package, every entry or none; false (nothing written, the installed package
    // as it was) for a hostile, too large or damaged ZIP or one without a readable
    // "<name>/Version.xml".
    bool Entpacke(const QString& zipDatei, const TUploadSet& item);
    // Asks, then deletes the installed folder; true when removed.
    bool Entferne(const TUploadSet& item);
    // After an install or removal: catalogue, input variables and compiled caches of an add-on,
    // or the chooser's tree (RBSGeaendert) and the conversions of a race screen; change marks.
    void NachAenderung(const TUploadSet& item);

    // Rebuilds the race-screen chooser's tree (a window; set by the window).
    std::function<void()> RBSGeaendert;
    // Progress of the unpacking (set by the window).
    TEntpackFortschritt EntpackFortschritt;

private:
    TServiceHelper& m_Helper;
};
