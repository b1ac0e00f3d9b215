/*
 * Turns script text into a script that is compiled, saved or ready for loading. Each of these
 * entries goes through Bereite, which resets the engine and attaches fresh modules before anything
 * is compiled. The run hooks and SetzeAbbruch reach the general module under the same mutex that
 * guards its replacement.
 */
#include "scripting/UfsScriptHelper.h"

#include "core/ULkData.h"
#include "scripting/UScriptKatalog.h"
#include "scripting/UfsLapwerk.h"
#include "scripting/UfsUtils.h"
#include "scripting/fs_sqlight.h"

using lwscript::Registry;

TfsScriptHelper::TfsScriptHelper() = default;

TfsScriptHelper::~TfsScriptHelper()
{
    std::lock_guard<std::mutex> sperre(m_ModulSperre);
    m_Utils.reset();
    m_Lapwerk.reset();
    m_Sqlight.reset();
}

void TfsScriptHelper::HaengeModuleAn()
{
    // The folder name is appended without a separator, so DatenPfad has to end with its own;
    // without GlobalData the path is the relative "AddOn/Lib".
    const QString daten = GlobalData ? GlobalData->DatenPfad : QString();
    setIncludePath({daten + QStringLiteral("AddOn/Lib")});
    const std::shared_ptr<const TScriptKatalog> katalog = ScriptKatalog();
    std::lock_guard<std::mutex> sperre(m_ModulSperre);
    // The old modules take their registrations with them before the new ones register.
    m_Utils.reset();
    m_Lapwerk.reset();
    m_Sqlight.reset();
    m_Utils = std::make_unique<TfsUtils>(this, *katalog);
    m_Lapwerk = std::make_unique<TfsLapwerk>(this, *katalog);
    m_Sqlight = std::make_unique<TFunctions>(this);
    for (TfsApiModul* m :
         {static_cast<TfsApiModul*>(m_Utils.get()), static_cast<TfsApiModul*>(m_Lapwerk.get())}) {
        m->TestModus = TestModus;
        m->AddOnPfad = AddOnPfad;
    }
}

void TfsScriptHelper::Bereite(const QString& text)
{
    clear();
    setText(text);
    setSyntaxType(QStringLiteral("PascalScript"));
    setParent(&Registry::globalUnit());
    HaengeModuleAn();
}

bool TfsScriptHelper::KompiliereZeilen(const QStringList& zeilen)
{
    return KompiliereText(zeilen.join(QLatin1Char('\n')));
}

bool TfsScriptHelper::KompiliereText(const QString& text)
{
    Bereite(text);
    return compile();
}

bool TfsScriptHelper::SpeichereKompiliert(const QString& text, QIODevice& stream)
{
    Bereite(text);
    // A stream that cannot seek, such as a sequential device, gives false before anything is
    // written.
    if (!stream.seek(0))
        return false;
    return saveCompiled(stream);
}

void TfsScriptHelper::Vorbereiten()
{
    Bereite(QString());
}

void TfsScriptHelper::SetzeAbbruch()
{
    std::lock_guard<std::mutex> sperre(m_ModulSperre);
    if (m_Utils) {
        // The flag is set before the wake-up, so a wait that wakes finds the request; in the other
        // order it could go back to waiting.
        m_Utils->Abbrechen.store(true);
        m_Utils->WeckeWartende();
    }
}

void TfsScriptHelper::runStarting()
{
    std::lock_guard<std::mutex> sperre(m_ModulSperre);
    if (m_Utils)
        m_Utils->LaufBeginnt();
}

void TfsScriptHelper::runEnded()
{
    std::lock_guard<std::mutex> sperre(m_ModulSperre);
    if (m_Utils)
        m_Utils->LaufEndet();
}
