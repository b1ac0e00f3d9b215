/*
 * Turns the element kind read from a screen file into the matching drawing object, which the
 * caller then owns, and finds picture files on the way so that the objects get a file to read.
 */
#include "screens/UGrafObjekte.h"

#include "screens/UGrafBar.h"
#include "screens/UGrafPic.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/UGrafik.h"

#include <QDir>

std::unique_ptr<TGrafBaseClass> ErzeugeGrafObjekt(const TRbElement& e, const QString& ordner,
                                                  const QString& datenPfad)
{
    switch (e.Art) {
    case TRbArt::Text:
        return std::make_unique<TGrafikText>(e);
    case TRbArt::Grafik:
        // Line and box forms get an empty file name; no lookup is made for them.
        return std::make_unique<TGrafik>(e, e.Form == rfBitmap ? RbFindeDatei(ordner, e.Datei)
                                                               : QString());
    case TRbArt::Variable:
        return std::make_unique<TGrafVar>(e);
    case TRbArt::Balken:
        return std::make_unique<TGrafBar>(e);
    case TRbArt::Bild:
        return std::make_unique<TGrafPic>(e);
    case TRbArt::Symbol: {
        QString datei = RbFindeDatei(ordner, e.SymbolName);
        // The screen's own folder wins over the shared one; the name may still be empty after both
        // lookups.
        if (datei.isEmpty())
            datei = RbFindeDatei(QDir(datenPfad).filePath(QStringLiteral("Bilder")), e.SymbolName);
        return std::make_unique<TGrafPic>(e, datei);
    }
    case TRbArt::WebBrowser:
        return std::make_unique<TGrafWebBrowser>(e);
    }
    return std::make_unique<TGrafVar>(e);
}
