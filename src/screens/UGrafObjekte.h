// Making the screen objects from the elements of a race-screen file.
#pragma once

#include "screens/UGrafBaseClass.h"

#include <memory>

// The object of an element: TGrafikText ("text"), TGrafik (graphics), TGrafVar (text
// variables), TGrafBar (bars), TGrafPic (picture variables and "symbole_einaus") or
// TGrafWebBrowser. `ordner` is the folder of the screen file (pictures named in it are looked
// up there), `datenPfad` the data folder (symbols not in the screen's folder come from its
// "Bilder"). Never null.
std::unique_ptr<TGrafBaseClass> ErzeugeGrafObjekt(const TRbElement& element, const QString& ordner,
                                                  const QString& datenPfad);
