/*
 * Shows one picture file in the box of its element and draws again only when the file or a
 * symbol's state has changed. Zeichne and Aktualisiere both go through Zeige, which asks BildDatei
 * for the file, has LoadPicture read a new one and otherwise draws the scaled picture kept from
 * before. Binde and, for a symbol, LadeSymbol come first, as they set the slot and the state that
 * decide what is shown. Vorbereiten saves the buffer under the box, and the drawing methods put
 * that back before they paint.
 */
#include "screens/UGrafPic.h"

#include "core/UBilder.h"
#include "devices/USymboleEinAus.h"
#include "screens/ULwWerte.h"

#include <QFileInfo>
#include <QPainter>

TGrafPic::TGrafPic(const TRbElement& element, const QString& symbolDatei)
    : TGrafBaseClass(element), SymbolDatei(symbolDatei)
{
}

void TGrafPic::Binde(int slot, int fahrerNr, bool inBenutzung)
{
    Slot = slot;
    FahrerNr = fahrerNr;
    // RohDatei indexes the race arrays with Slot only while this is true, so a slot outside 1 to 8
    // has to count as not in use.
    m_InBenutzung = inBenutzung && slot >= 1 && slot <= 8;
}

void TGrafPic::LadeSymbol(TSymboleEinAus& liste)
{
    // Slot is read here, so Binde has to run before the symbol is registered.
    const int slot = Element.Nr == 0 ? 0 : Slot;
    SymbolStatus = &liste.RegistriereSymbol(slot, quint8(Element.AudioIdEin),
                                            quint8(Element.AudioIdAus), Element.SymbolAddonName);
}

void TGrafPic::Vorbereiten(TGrafKontext& kontext)
{
    if (kontext.Puffer)
        HoleHintergrund(*kontext.Puffer);
}

// Gives the script variable's text, or an empty name when the variable is not found or holds
// something other than text.
QString TGrafPic::AddonDatei(const TGrafKontext& kontext) const
{
    TLwSkriptTyp typ = TLwSkriptTyp::Keiner;
    QString text;
    qint64 ganz = 0;
    double real = 0;
    const int slot = Element.Nr == 0 ? 0 : Slot;
    if (!HoleAddonVariable(kontext, Element.AddonVariablenName, slot, typ, text, ganz, real) ||
        typ != TLwSkriptTyp::Text)
        return QString();
    return text;
}

// The order of the tests decides which source wins: designer, symbol, script variable,
// certificate, track, and last the slot.
QString TGrafPic::RohDatei(const TGrafKontext& kontext) const
{
    if (DesignerModus) {
        if (IstSymbol() && !SymbolDatei.isEmpty())
            return SymbolDatei;
        return kontext.DatenPfad + QStringLiteral("Bilder/") + DesignerPlatzhalter(Nummer());
    }
    if (IstSymbol())
        return SymbolDatei;
    if (!Element.AddonVariablenName.isEmpty())
        return AddonDatei(kontext);
    const TLwWertKontext* w = kontext.Werte;
    if (!w || !w->Renn)
        return QString();
    // During certificate printing the element number means a place in the series, so neither the
    // slot nor its use is looked at.
    if (w->Quellen && w->Quellen->UrkundeWirdGedruckt()) {
        const QString fahrer = w->Quellen->SeriePlatzText(vnCrfahrer, Element.Nr);
        return fahrer.isEmpty() || !kontext.FahrerBildVonName ? QString()
                                                              : kontext.FahrerBildVonName(fahrer);
    }
    const tTimerWerte& t = w->Renn->Timer;
    // These pictures belong to the track and not to a slot, so they are chosen before the test for
    // a slot in use.
    switch (Element.Nummer) {
    case vnBildbahnrekordfahrer:
        return t.BahnrekordFahrerBild;
    case vnBildbahnrekordfahrzeug:
        return t.BahnrekordFahrzeugBild;
    case vnBildrennbahn:
        return kontext.RennbahnBild;
    default:
        break;
    }
    if (!m_InBenutzung)
        return QString();
    switch (Element.Nummer) {
    case vnBildfahrer:
        // With a lane-change list the element number counts its entries from 1: number 3 reads
        // entry 2, and number 0 or one past the end gives no picture.
        if (w->Spurwechsel) {
            const int i = Element.Nr - 1;
            if (i < 0 || i >= int(w->Spurwechsel->size()) || !kontext.FahrerBildVonName)
                return QString();
            return kontext.FahrerBildVonName((*w->Spurwechsel)[size_t(i)].Fahrer);
        }
        return w->Renn->Fahrer[Slot].Bild;
    case vnBildfahrzeug:
        return w->Renn->Fahrzeug[Slot].Bild;
    case vnBildnation:
        return w->Renn->Fahrer[Slot].Flagge;
    case vnBildslotrekordfahrer:
        return t.Slot[Slot].Rekorde.SlotrekordFahrerBild;
    case vnBildslotrekordfahrzeug:
        return t.Slot[Slot].Rekorde.SlotrekordFahrzeugBild;
    default:
        return QString();
    }
}

QString TGrafPic::BildDatei(const TGrafKontext& kontext)
{
    const QString roh = RohDatei(kontext);
    // As long as the name stays the same the file system is not asked again, so a file that
    // appears later under that name is not noticed here.
    if (m_Aufgeloest && roh == m_RohDatei)
        return m_AufgeloesteDatei;
    m_RohDatei = roh;
    m_Aufgeloest = true;
    if (roh.trimmed().isEmpty()) {
        m_AufgeloesteDatei.clear();
    } else if (!Element.AddonVariablenName.isEmpty() && !DesignerModus && !IstSymbol()) {
        // A script names the file itself or a file in "Bilder".
        m_AufgeloesteDatei = QFileInfo(roh).isFile()
                                 ? roh
                                 : RbFindeDatei(kontext.DatenPfad + QStringLiteral("Bilder"), roh);
    } else {
        m_AufgeloesteDatei = RbFindeDatei(QString(), roh);
    }
    return m_AufgeloesteDatei;
}

bool TGrafPic::LoadPicture(TGrafKontext& kontext, const QString& datei)
{
    const QString art = BildArt(datei);
    // Up to the last failed read nothing of the object has been changed, so the picture shown
    // before can still be drawn after a return of false.
    if (art.isEmpty())
        return false;
    // Read no larger than the screen it is drawn on: the box may still grow in the designer.
    const QSize grenze = kontext.Puffer ? kontext.Puffer->size() : Box().size();
    QImage bild;
    const QString daumen = ThumbnailName(datei);
    if (QFileInfo(daumen).isFile())
        bild = LeseBildDatei(daumen, grenze);
    // Reached with a null picture both when there is no thumbnail and when it cannot be read.
    if (bild.isNull())
        bild = LeseBildDatei(datei, grenze);
    if (bild.isNull())
        return false;
    // The kind comes from the full file's name, even when the pixels were read from the thumbnail.
    if (IstSymbol() && art == QLatin1String("BMP"))
        bild = MacheFarbeTransparent(bild, TColorZuQColor(Element.TransColor));
    m_Original = bild;
    // Forgetting the box makes ZeichneGeladen scale again; with an unchanged box it would
    // otherwise draw the scaled copy of the previous picture.
    m_ZielBox = QRect();
    m_GeladeneDatei = datei;
    ZeichneGeladen(kontext);
    return true;
}

void TGrafPic::Markiere(QPainter& p)
{
    if (Element.Ausgewaehlt && !m_ZielRect.isEmpty())
        ZeichneAuswahl(p, m_ZielRect);
    if (DesignerModus && RahmenZeigen)
        ZeichneRahmen(p, Box());
}

// Needs a picture in m_Original. Without a buffer it returns before m_ZeigtBild is set.
void TGrafPic::ZeichneGeladen(TGrafKontext& kontext)
{
    if (!kontext.Puffer)
        return;
    const QRect box = Box();
    if (box != m_ZielBox) { // scaled once per box, not on every drawing
        m_ZielBox = box;
        const QRect ziel = TGrafikHelper::BerechneZielRect(m_Original.height(), m_Original.width(),
                                                           box.height(), box.width());
        m_ZielRect = ziel.translated(box.topLeft());
        m_Skaliert = m_ZielRect.size() == m_Original.size()
                         ? m_Original
                         : m_Original.scaled(m_ZielRect.size(), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
    }
    // The fitted picture may be smaller than the box or partly transparent, so the old content has
    // to go first.
    SetzeHintergrund(*kontext.Puffer);
    QPainter p(kontext.Puffer);
    p.drawImage(m_ZielRect.topLeft(), m_Skaliert);
    Markiere(p);
    m_ZeigtBild = true;
    kontext.Merke(Box());
}

void TGrafPic::ZeigeHintergrund(TGrafKontext& kontext)
{
    if (!kontext.Puffer)
        return;
    SetzeHintergrund(*kontext.Puffer);
    if (DesignerModus && RahmenZeigen) {
        QPainter p(kontext.Puffer);
        ZeichneRahmen(p, Box());
    }
    // Tells the next refresh that the background already stands, so it need not be put back again.
    m_ZeigtBild = false;
    kontext.Merke(Box());
}

// Returns true when something was to be drawn anew. A refresh (aktualisieren) may stop early; a
// full drawing goes on to the end and draws the old picture, or the background if none was ever
// loaded.
bool TGrafPic::Zeige(TGrafKontext& kontext, bool aktualisieren)
{
    const QString datei = BildDatei(kontext);
    bool zeigen = !datei.isEmpty();
    if (IstSymbol() && !DesignerModus) {
        // Relaxed order is enough because only this one number is read and no other data depends
        // on it.
        const int zustand =
            SymbolStatus && SymbolStatus->load(std::memory_order_relaxed) != 0 ? 1 : 0;
        if (aktualisieren && zustand == m_SymbolZustand) // the symbol's file never changes
            return false;
        // The start value -1 equals neither state, so the first refresh draws. When a symbol goes
        // from 0 to 1, the call carries on as a full drawing and takes the picture already loaded.
        m_SymbolZustand = zustand;
        zeigen = zeigen && zustand == 1;
        aktualisieren = false; // a changed state is drawn like a full drawing
    }
    if (!zeigen) {
        if (aktualisieren && !m_ZeigtBild)
            return false;
        ZeigeHintergrund(kontext);
        return true;
    }
    if (datei != m_GeladeneDatei) {
        // LoadPicture has already drawn the picture when it returns true, so nothing more is to be
        // done.
        if (datei != m_Fehldatei && LoadPicture(kontext, datei)) {
            m_Fehldatei.clear();
            return true;
        }
        m_Fehldatei = datei; // unreadable: keep what is shown, do not read it on every refresh
        // A full drawing goes on from here, since the buffer may no longer hold the earlier
        // picture.
        if (aktualisieren)
            return false;
    } else if (aktualisieren && m_ZeigtBild) {
        return false;
    }
    if (!m_GeladeneDatei.isEmpty())
        ZeichneGeladen(kontext);
    else
        ZeigeHintergrund(kontext);
    return true;
}

void TGrafPic::Zeichne(TGrafKontext& kontext)
{
    Zeige(kontext, false);
}

bool TGrafPic::Aktualisiere(TGrafKontext& kontext)
{
    return Zeige(kontext, true);
}
