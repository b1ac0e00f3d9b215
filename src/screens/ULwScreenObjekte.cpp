/*
 * Turns one parsed screen element into the drawing object of its kind and hands ownership to the
 * caller. File names are resolved here, before construction, so the objects receive a found path
 * or an empty string.
 */
#include "screens/ULwScreenObjekte.h"

#include "core/ULkData.h"
#include "screens/UGrafBar.h"
#include "screens/UGrafPic.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/UGrafik.h"

namespace {

// "symbolname": first the file's folder, else the data folder's "Bilder", else none.
QString SymbolDatei(const QString& ordner, const QString& name)
{
    const QString imOrdner = RbFindeDatei(ordner, name);
    // Without GlobalData there is no second folder to search, so the first result is returned even
    // when empty.
    if (!imOrdner.isEmpty() || !GlobalData)
        return imOrdner;
    return RbFindeDatei(GlobalData->DatenPfad + QStringLiteral("Bilder"), name);
}

} // namespace

std::unique_ptr<TGrafBaseClass> ErzeugeGrafObjekt(const TRbElement& element, const QString& ordner)
{
    switch (element.Art) {
    case TRbArt::Text:
        return std::make_unique<TGrafikText>(element);
    case TRbArt::Grafik:
        // Only the bitmap form looks for a file; other forms get an empty name.
        return std::make_unique<TGrafik>(
            element, element.Form == rfBitmap ? RbFindeDatei(ordner, element.Datei) : QString());
    case TRbArt::Variable:
        return std::make_unique<TGrafVar>(element);
    case TRbArt::Balken:
        return std::make_unique<TGrafBar>(element);
    case TRbArt::Bild:
        return std::make_unique<TGrafPic>(element);
    case TRbArt::Symbol:
        return std::make_unique<TGrafPic>(element, SymbolDatei(ordner, element.SymbolName));
    case TRbArt::WebBrowser:
        return std::make_unique<TGrafWebBrowser>(element);
    }
    // Reached for an Art value outside the cases, so callers must expect nullptr.
    return nullptr;
}
