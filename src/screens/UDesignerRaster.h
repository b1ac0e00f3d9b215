// The screen designer's grid: step, dots, snapping and element outlines.
//
// Kept as one object of the object store (type 12, "DesignerBasisKonfig"):
//   <items><Info typ="otAllgKonfig" typid="12"/>
//          <BasisKonfig sRasterX="2" sRasterY="2" cbRasterAnzeigen="false"
//                       cbRasterObjekteBinden="false" cbObjectGrafischUmranden="false"/></items>
// A missing or unreadable object gives the defaults. A step that reads as 0 or below becomes 1:
// snapping divides by it and the dots are drawn every step.
//
// Main thread only (the store works on the window thread's connection).
#pragma once

#include <QString>

class TLwScreen;
class TObjectDB;

struct TDesignerRaster
{
    int X = 2; // grid step in design pixels
    int Y = 2;
    bool Anzeigen = false; // draw the grid dots
    bool Binden = false;   // snap dragged elements and the reported mouse position
    bool Umranden = false; // draw a frame around every element

    bool operator==(const TDesignerRaster&) const = default;
};

// Name of the object in the store.
QString DesignerBasisKonfigName();

// The stored document; false with the German reason when it cannot be written.
bool RasterZuXML(const TDesignerRaster& raster, QString& text, QString& fehler);
// The values of a stored document; the defaults when it cannot be read or lacks "BasisKonfig".
TDesignerRaster RasterAusXML(const QString& xml);

// Reads the object; the defaults when there is none.
TDesignerRaster LadeRaster(TObjectDB& db);
// Stores the object; false with the German reason when it cannot be written or the database
// refused it (the stored object stays as it was).
bool SpeichereRaster(TObjectDB& db, const TDesignerRaster& raster, QString& fehler);
// Puts the values into the runtime object of the preview.
void UebernehmeRaster(const TDesignerRaster& raster, TLwScreen& screen);
