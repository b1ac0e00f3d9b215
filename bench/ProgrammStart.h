// The program as its entry point starts it, for the benchmarks that time its start and its main
// window: the program-wide services (TProgrammDienste, once per process) and the windows up to
// the main window shown (TProgrammFenster: the main window with its start-up sequence, the
// export window, the property editor and the race-screen chooser, over the data folder of a
// program folder; the splash window is left out, it only shows the folders).
#pragma once

#include "core/LwGlobals.h"
#include "core/UDatenPfade.h"
#include "core/USystemVersion.h"
#include "core/ui/FMain.h"
#include "core/ui/MeldungsBoxen.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoPropertyEditor.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"
#include "statistics/ui/FoExport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

#include <memory>

class TProgrammDienste
{
public:
    TProgrammDienste()
    {
        QApplication::setApplicationName(QString::fromLatin1(AnwendungsTitel));
        SetzeProgrammVersion();
        ErzeugeGlobals();
        InstalliereMeldungsBoxen();
        InstalliereScriptAnzeigeFenster();
        InstalliereKonfigFehlerDialog();
        InstalliereFahrzeugEditor();
    }
    ~TProgrammDienste()
    {
        EntferneScriptAnzeigeFenster();
        EntferneMeldungsBoxen();
        FreigebeGlobals();
    }
    TProgrammDienste(const TProgrammDienste&) = delete;
    TProgrammDienste& operator=(const TProgrammDienste&) = delete;
};

class TProgrammFenster
{
public:
    // Fehler says why the main window is not shown (no data folder, start cancelled, not
    // exposed within a minute).
    QString Fehler;
    std::unique_ptr<TFormMain> Haupt;

    explicit TProgrammFenster(const QString& programmPfad)
    {
        const TDatenPfadErgebnis pfade = ErmittleDatenPfade(programmPfad);
        if (!pfade.Fehler.isEmpty()) {
            Fehler = pfade.Fehler;
            return;
        }
        UebernehmeDatenPfade(pfade.Pfade);
        Haupt = std::make_unique<TFormMain>();
        if (Haupt->ErzeugungAbgebrochen()) {
            Fehler = QStringLiteral("Start abgebrochen");
            return;
        }
        m_Export = std::make_unique<TFormExport>();
        FormExport = m_Export.get();
        m_Editor = std::make_unique<TFrmPropertyEditor>();
        FrmPropertyEditor = m_Editor.get();
        m_Screens = std::make_unique<TFormHoleNeuenScreen>();
        FormHoleNeuenScreen = m_Screens.get();
        Haupt->show();
        const QDeadlineTimer frist(60000);
        while (!(Haupt->windowHandle() && Haupt->windowHandle()->isExposed()) &&
               !frist.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (frist.hasExpired())
            Fehler = QStringLiteral("Hauptfenster nicht gezeigt");
    }
    ~TProgrammFenster()
    {
        FormHoleNeuenScreen = nullptr;
        FrmPropertyEditor = nullptr;
        FormExport = nullptr;
        m_Screens.reset();
        m_Editor.reset();
        m_Export.reset();
        Haupt.reset();
    }
    TProgrammFenster(const TProgrammFenster&) = delete;
    TProgrammFenster& operator=(const TProgrammFenster&) = delete;

private:
    std::unique_ptr<TFormExport> m_Export;
    std::unique_ptr<TFrmPropertyEditor> m_Editor;
    std::unique_ptr<TFormHoleNeuenScreen> m_Screens;
};
