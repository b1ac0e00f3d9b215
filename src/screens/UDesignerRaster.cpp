/*
 * Converts the designer's grid settings between the struct, an XML document in the object store
 * and the preview. LadeRaster fetches the document and passes it to RasterAusXML; SpeichereRaster
 * goes the opposite way through RasterZuXML. Writer and reader share the attribute names only by
 * spelling, so a renamed one has to change in both.
 */
#include "screens/UDesignerRaster.h"

#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "screens/ULwScreen.h"

#include <algorithm>

QString DesignerBasisKonfigName()
{
    return QStringLiteral("DesignerBasisKonfig");
}

bool RasterZuXML(const TDesignerRaster& raster, QString& text, QString& fehler)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otAllgKonfig, QString());
    // The attributes below belong to this element, so it has to be added before they are set.
    xml.AddValue(QStringLiteral("BasisKonfig"), QString());
    xml.SetAttributeInt(QStringLiteral("sRasterX"), raster.X);
    xml.SetAttributeInt(QStringLiteral("sRasterY"), raster.Y);
    xml.SetAttributeBool(QStringLiteral("cbRasterAnzeigen"), raster.Anzeigen);
    xml.SetAttributeBool(QStringLiteral("cbRasterObjekteBinden"), raster.Binden);
    xml.SetAttributeBool(QStringLiteral("cbObjectGrafischUmranden"), raster.Umranden);
    return xml.SpeicherText(DesignerBasisKonfigName(), text, fehler);
}

TDesignerRaster RasterAusXML(const QString& xml)
{
    TXMLHelper doc;
    QString leer;
    // GetValue serves as the test for the element and has to come before the attribute reads; the
    // value itself is not used.
    if (xml.isEmpty() || !doc.LoadXML(xml) || !doc.GetValue(QStringLiteral("BasisKonfig"), leer))
        return {};
    TDesignerRaster r;
    doc.GetAttributeInt(QStringLiteral("sRasterX"), r.X);
    doc.GetAttributeInt(QStringLiteral("sRasterY"), r.Y);
    doc.GetAttributeBool(QStringLiteral("cbRasterAnzeigen"), r.Anzeigen);
    doc.GetAttributeBool(QStringLiteral("cbRasterObjekteBinden"), r.Binden);
    doc.GetAttributeBool(QStringLiteral("cbObjectGrafischUmranden"), r.Umranden);
    r.X = std::max(1, r.X);
    r.Y = std::max(1, r.Y);
    return r;
}

TDesignerRaster LadeRaster(TObjectDB& db)
{
    QString xml;
    if (!db.Laden(otAllgKonfig, DesignerBasisKonfigName(), xml))
        return {};
    return RasterAusXML(xml);
}

bool SpeichereRaster(TObjectDB& db, const TDesignerRaster& raster, QString& fehler)
{
    QString text;
    // The document is complete before the store is touched. fehler comes from the XML step here
    // and from the database further down.
    if (!RasterZuXML(raster, text, fehler))
        return false;
    if (db.SpeichernXML(otAllgKonfig, DesignerBasisKonfigName(), text))
        return true;
    fehler = db.LetzterFehler();
    return false;
}

void UebernehmeRaster(const TDesignerRaster& raster, TLwScreen& screen)
{
    // Limited again because a caller may pass values that never went through RasterAusXML; a step
    // of 0 becomes 1.
    screen.Raster = QSize(std::max(1, raster.X), std::max(1, raster.Y));
    screen.RasterZeigen = raster.Anzeigen;
    screen.RasterFangen = raster.Binden;
    screen.RahmenZeigen = raster.Umranden;
}
