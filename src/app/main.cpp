// The program's entry point. The program reads no command-line arguments.
//
// Order: the application object and its title, the program-wide service objects, the message
// boxes, the splash window (which fixes the folders and the database settings), the main window
// (which connects the databases and reads every stored setting), the export window, the
// property editor and the race-screen chooser, then the driver installer, and the message loop.
// Everything is freed in reverse order after the loop.
#include "core/LwGlobals.h"
#include "core/LwNachrichten.h"
#include "core/UCrashHandler.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/USystemVersion.h"
#include "core/ui/FMain.h"
#include "core/ui/MeldungsBoxen.h"
#include "core/ui/Splash.h"
#include "core/ui/UFensterImBildschirm.h"
#include "core/ui/ULwAnwendung.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "devices/ui/FoInstaller.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "devices/ui/FoVerbindungWarten.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoPropertyEditor.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"
#include "series/USerie.h"
#include "sound/ui/FrSprachHinweis.h"
#include "statistics/ui/FoExport.h"

#include <QApplication>
#include <QIcon>
#include <memory>

int main(int argc, char** argv)
{
    // Qt takes its own options (platform, style) from argv; the program reads none of its own.
    // Every event runs guarded: an exception in a handler is logged and the program runs on.
    TLwAnwendung app(argc, argv);
    InstalliereCrashHandler();
    QApplication::setApplicationName(QString::fromLatin1(AnwendungsTitel));
    QApplication::setApplicationDisplayName(QString::fromLatin1(AnwendungsTitel));
    SetzeProgrammVersion();
    // Qt's own dialogs and buttons speak German like the rest of the program.
    LadeQtUebersetzungen(&app);

    // Service objects of the units, created in one place (the data module among them).
    ErzeugeGlobals();
    InstalliereMeldungsBoxen();
    // Every framed window opens with its frame inside the screen's available area.
    InstalliereFensterImBildschirm();
    InstalliereScriptAnzeigeFenster();
    // The speech engine's start-up problems come as a bar in the main window's notice area,
    // covering no control.
    InstalliereSprachHinweis([] { return FormMain ? FormMain->HinweisBereich() : nullptr; });
    // The race start shows the boxes found beside the configured ones when they differ.
    InstalliereKonfigFehlerDialog();
    // Opening the Control Unit shows a waiting window with a cancel when it takes a while.
    InstalliereVerbindungWarten();
    // The start centre's windows open the car editor for a new car and for refuelling values.
    InstalliereFahrzeugEditor();

    int ergebnis = 0;
    {
        // The splash window fixes the program, driver and data folders and the database
        // settings; a broken "ExtendedKonfig.xml" ends the start after its message.
        auto splash = std::make_unique<TSplashForm>(true);
        const bool konfigOk = splash->KonfigFehler().isEmpty();
        if (konfigOk) {
            splash->show();
            QApplication::processEvents();
        }

        std::unique_ptr<TFormMain> hauptFenster;
        std::unique_ptr<TFormExport> exportFenster;
        std::unique_ptr<TFrmPropertyEditor> propertyEditor;
        std::unique_ptr<TFormHoleNeuenScreen> screenAuswahl;
        if (konfigOk) {
            hauptFenster = std::make_unique<TFormMain>();
            QApplication::processEvents();
            exportFenster = std::make_unique<TFormExport>();
            FormExport = exportFenster.get();
            propertyEditor = std::make_unique<TFrmPropertyEditor>();
            FrmPropertyEditor = propertyEditor.get();
            screenAuswahl = std::make_unique<TFormHoleNeuenScreen>();
            FormHoleNeuenScreen = screenAuswahl.get();
        }
        splash.reset();

        if (hauptFenster && !hauptFenster->ErzeugungAbgebrochen()) {
            {
                TFormInstaller installer;
                if (installer.ZeigeBeimStart())
                    installer.exec();
            }
            hauptFenster->show();
            ergebnis = app.exec();
        }

        FormHoleNeuenScreen = nullptr;
        FrmPropertyEditor = nullptr;
        FormExport = nullptr;
        screenAuswahl.reset();
        propertyEditor.reset();
        exportFenster.reset();
        hauptFenster.reset();
    }

    EntferneSprachHinweis();
    EntferneScriptAnzeigeFenster();
    EntferneFensterImBildschirm();
    EntferneMeldungsBoxen();
    FreigebeGlobals();
    return ergebnis;
}
