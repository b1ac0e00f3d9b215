// The script host: one script engine prepared the same way for every compile and run. Each
// preparation starts from a cleared script, sets the language "PascalScript" and the global
// unit as parent, makes the data folder's "AddOn/Lib" the only include folder and attaches a
// fresh general module (TfsUtils) and race module (TfsLapwerk) built from the program's
// catalogue, so nothing of an earlier script of the same host survives.
//
// Threading: a host is used by one thread at a time (the window thread for compiles and the
// editor's test runs, one handler thread for a handler run). SetzeAbbruch and the engine's
// terminate() may be called from any thread while it runs.
#pragma once

#include "scripting/engine/TfsScript.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class TFunctions;
class TfsLapwerk;
class TfsUtils;

class TfsScriptHelper : public lwscript::TfsScript
{
public:
    TfsScriptHelper();
    // Frees both modules, then the engine.
    ~TfsScriptHelper() override;

    // True for the script editor's test runs; the modules get it when they are attached next.
    bool TestModus = false;
    // The add-on's folder (or the edited file's folder); the modules get it when attached.
    QString AddOnPfad;

    // The attached modules; nullptr before the first preparation.
    TfsUtils* Utils() const { return m_Utils.get(); }
    TfsLapwerk* LapwerkModul() const { return m_Lapwerk.get(); }
    // The database module; its connections close when the next preparation replaces it.
    TFunctions* DatenbankModul() const { return m_Sqlight.get(); }

    // Frees the attached modules, sets the include folder and attaches new ones with the
    // current TestModus and AddOnPfad.
    void HaengeModuleAn();
    // Prepares and compiles; true when the script compiled (else errorMsg(), errorPos(),
    // errorUnit()).
    bool KompiliereZeilen(const QStringList& zeilen);
    bool KompiliereText(const QString& text);
    // Prepares, compiles and writes the compiled form into the stream from position 0.
    bool SpeichereKompiliert(const QString& text, QIODevice& stream);
    // Prepares without compiling; the caller then loads compiled code (loadCompiled).
    void Vorbereiten();
    void SetzeTestModus() { TestModus = true; }
    // Ends a waiting lwSleep of the attached general module; nothing without modules.
    void SetzeAbbruch();

protected:
    // The general module's form events are taken only while a run goes on.
    void runStarting() override;
    void runEnded() override;

private:
    void Bereite(const QString& text);

    std::unique_ptr<TfsUtils> m_Utils;
    std::unique_ptr<TfsLapwerk> m_Lapwerk;
    std::unique_ptr<TFunctions> m_Sqlight;
    // Guards the module pointers against SetzeAbbruch from another thread.
    mutable std::mutex m_ModulSperre;
};
