// The program update through the update service: the "LwUpdate" items that apply to the
// running build, their state, and download, unpack and start of the updater.
//
// The updater of a package is a Windows program. It is started only when SignaturGueltig
// confirms that it is signed by the program's maker; this build has no such check, so every
// update ends with an error box and nothing is started (the program is updated through the
// system's package manager). Messages go through core/Meldungen.h.
//
// Threading: main thread only.
#pragma once

#include "online/UZipPaket.h"

#include <QString>

#include <functional>

struct TUploadSet;
class TServiceHelper;

class TProgrammUpdate
{
public:
    static constexpr const char* ListenTyp = "LwUpdate";

    explicit TProgrammUpdate(TServiceHelper& helper);

    // The program updates that apply; false after the error box.
    bool ZeigeListe();
    // Status and colour by the item's build against the program's, and the preview.
    void ZeigeZustand(TUploadSet& item);
    // Updating needs a program folder named "PGM" (any letter case) or one the user may write.
    bool DarfUpdaten() const;
    // The install button: rights, the notice, the 3.0.0 rule, then LadeUndStarte.
    void Installiere(const TUploadSet& item);
    // Download, unpack into "Downloads", check the package, report, check the updater's
    // signature and start it. False when nothing was started.
    bool LadeUndStarte(const TUploadSet& item);

    // The updater's signature check: true when it is signed by the program's maker, else false
    // with the reason. The default has no means to check and always refuses.
    std::function<bool(const QString& updater, QString& grund)> SignaturGueltig;
    // Ends the program after the updater was started.
    std::function<void()> BeendeProgramm;
    QString ProgrammOrdner; // the program's folder (GlobalData->ProgrammPfad by default)
    // Progress of the unpacking (set by the window).
    TEntpackFortschritt EntpackFortschritt;

private:
    bool StartUpdater(const QString& ordner);
    TServiceHelper& m_Helper;
};
