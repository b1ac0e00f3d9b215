/*
 * Fills the drawing context from the program's records, copies pixel blocks between images, and
 * gives screen objects their common handling of box, colour, font, background and script
 * variables. HoleHintergrund has to run before SetzeHintergrund can restore anything, and both
 * rest on the two block-copy functions. Font, metrics and script package name are cached in the
 * object and rebuilt when their inputs change, so a refresh with unchanged settings does not build
 * them again.
 */
#include "screens/UGrafBaseClass.h"

#include "screens/ULwSchrift.h"
#include "screens/ULwWerte.h"

#include <QPainter>
#include <cstring>

void FuelleGrafKontext(TGrafKontext& kontext, const TLwWertKontext* werte)
{
    // Werte is set even when null, so nothing of an earlier refresh stays in the context;
    // DigitaleBahn keeps its old value when there is no race record to read it from.
    kontext.Werte = werte;
    if (werte && werte->Renn)
        kontext.DigitaleBahn = werte->Renn->Timer.CourseTyp != 0;
    if (!GlobalData)
        return;
    kontext.SlotFarben = &GlobalData->Session.SlotFarben;
    kontext.SlotFarbenDigital = GlobalData->Session.OptionenRennen.cbColorDigRennbahn;
    kontext.DatenPfad = GlobalData->DatenPfad;
    kontext.RennbahnBild = GlobalData->Rennbahn.BildPfad;
}

// ---- buffer copies --------------------------------------------------------------------------

void KopiereBildBereich(const QImage& quelle, const QRect& rect, QImage& ziel)
{
    // Clipping comes first because the row copy below checks no bounds. A request for x 90 to 109
    // on an image 100 wide gives a copy 10 wide.
    const QRect r = rect & quelle.rect();
    if (r.isEmpty()) {
        ziel = QImage();
        return;
    }
    if (ziel.size() != r.size() || ziel.format() != quelle.format())
        ziel = QImage(r.size(), quelle.format());
    const int bytes = quelle.depth() / 8;
    if (bytes * 8 != quelle.depth()) { // packed formats: let Qt do it
        ziel = quelle.copy(r);
        return;
    }
    const size_t laenge = size_t(r.width()) * size_t(bytes);
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(ziel.scanLine(y), quelle.constScanLine(r.top() + y) + r.left() * bytes, laenge);
}

void SchreibeBildBereich(const QImage& quelle, QImage& ziel, const QPoint& nach)
{
    const QRect r = QRect(nach, quelle.size()) & ziel.rect();
    if (r.isEmpty())
        return;
    const int bytes = ziel.depth() / 8;
    if (quelle.format() != ziel.format() || bytes * 8 != ziel.depth()) {
        QPainter p(&ziel);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(nach, quelle);
        return;
    }
    // Offset of the visible part inside the source. With a source 10 wide placed at x -3, r starts
    // at 0 and is 7 wide, dx becomes 3, and the first three pixels of each row are skipped.
    const int dx = r.left() - nach.x();
    const int dy = r.top() - nach.y();
    const size_t laenge = size_t(r.width()) * size_t(bytes);
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(ziel.scanLine(r.top() + y) + r.left() * bytes,
                    quelle.constScanLine(dy + y) + dx * bytes, laenge);
}

// ---- TGrafBaseClass -------------------------------------------------------------------------

TGrafBaseClass::TGrafBaseClass(const TRbElement& element) : Element(element) {}

TGrafBaseClass::~TGrafBaseClass() = default;

void TGrafBaseClass::SetLeft(int wert)
{
    Element.Left = wert;
}

void TGrafBaseClass::SetTop(int wert)
{
    Element.Top = wert;
}

void TGrafBaseClass::SetWidth(int wert)
{
    Element.Width = wert;
}

void TGrafBaseClass::SetHeight(int wert)
{
    Element.Height = wert;
}

QRect TGrafBaseClass::Box() const
{
    return QRect(Element.Left, Element.Top, Element.Width, Element.Height).normalized();
}

bool TGrafBaseClass::Aktualisiere(TGrafKontext&)
{
    return false;
}

TColor TGrafBaseClass::GetFontColor(int slot, const TGrafKontext& kontext) const
{
    const bool spurFarbe = Element.SlotFarbe || Element.SlotFarbeBg;
    if (DesignerModus)
        return spurFarbe ? Element.DefaultFarbe : Element.Farbe;
    if (!spurFarbe)
        return Element.Farbe;
    // The colour array runs from 1 to 8, so the range test must come before the access; slot 0,
    // meaning none, ends here too.
    if (slot < 1 || slot > 8 || !kontext.SlotFarben)
        return Element.DefaultFarbe;
    const tSlotFarbe& f = (*kontext.SlotFarben)[slot];
    if (!f.IsColorSet || (kontext.DigitaleBahn && !kontext.SlotFarbenDigital))
        return Element.DefaultFarbe;
    return Element.SlotFarbeBg ? f.SlotBackgroundColor : f.FontColor;
}

int TGrafBaseClass::FarbSlot(const TGrafKontext& kontext) const
{
    return kontext.DigitaleBahn ? Slot : FahrerNr;
}

void TGrafBaseClass::ZeichneAuswahl(QPainter& maler, const QRect& rahmen)
{
    maler.save();
    // Exclusive-or with white inverts the pixels, so drawing the same frame a second time removes
    // it.
    maler.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(Qt::white, 1, Qt::DashLine));
    maler.setBrush(Qt::NoBrush);
    // A one pixel pen puts the right and bottom edges at left + width and top + height, so the
    // rectangle shrinks by one to stay inside the box.
    maler.drawRect(rahmen.adjusted(0, 0, -1, -1));
    maler.restore();
}

void TGrafBaseClass::ZeichneRahmen(QPainter& maler, const QRect& rahmen)
{
    maler.save();
    maler.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    maler.setRenderHint(QPainter::Antialiasing, false);
    maler.setPen(QPen(Qt::white, 1, Qt::DashDotLine));
    maler.setBrush(Qt::NoBrush);
    maler.drawRect(rahmen.adjusted(0, 0, -1, -1));
    maler.restore();
}

void TGrafBaseClass::HoleHintergrund(const QImage& puffer)
{
    // The clipped rectangle is kept with the pixels, so SetzeHintergrund puts them back where they
    // came from even if the element has moved since.
    m_HintergrundRect = Box() & puffer.rect();
    if (m_HintergrundRect.isEmpty()) {
        m_HintergrundRect = QRect();
        return;
    }
    KopiereBildBereich(puffer, m_HintergrundRect, m_Hintergrund);
}

void TGrafBaseClass::SetzeHintergrund(QImage& puffer) const
{
    if (m_HintergrundRect.isEmpty() || m_Hintergrund.isNull())
        return;
    SchreibeBildBereich(m_Hintergrund, puffer, m_HintergrundRect.topLeft());
}

void TGrafBaseClass::VergissHintergrund()
{
    // An empty rectangle is enough to turn SetzeHintergrund off; the image stays allocated for the
    // next copy of the same size and format.
    m_HintergrundRect = QRect();
}

const QFont& TGrafBaseClass::Schrift()
{
    if (m_SchriftStil != Element.FontStil || m_SchriftHoehe != Element.FontHoehe ||
        m_SchriftName != Element.FontName) {
        m_SchriftName = Element.FontName;
        m_SchriftHoehe = Element.FontHoehe;
        m_SchriftStil = Element.FontStil;
        m_Schrift = LwSchrift(m_SchriftName, m_SchriftHoehe, m_SchriftStil);
        m_Metriken.reset();
    }
    return m_Schrift;
}

const QFontMetrics& TGrafBaseClass::Metriken()
{
    // Schrift() has to run first, since it drops metrics that belong to an outdated font.
    const QFont& f = Schrift();
    if (!m_Metriken)
        m_Metriken.emplace(f);
    return *m_Metriken;
}

bool TGrafBaseClass::HoleAddonVariable(const TGrafKontext& kontext, const QString& name, int slot,
                                       TLwSkriptTyp& typ, QString& text, qint64& ganz, double& real,
                                       TColor* barFarbe) const
{
    if (name.isEmpty() || !kontext.Werte || !kontext.Werte->Quellen)
        return false;
    const TLwWertQuellen& q = *kontext.Werte->Quellen;
    static const QString paket0 = QStringLiteral("GlobalPackageXXX0");
    slot = qMax(0, slot);
    if (slot != m_AddonPaketSlot) { // the package name is made once per slot, not per refresh
        m_AddonPaketSlot = slot;
        m_AddonPaket = QStringLiteral("GlobalPackageXXX") + QString::number(slot);
    }
    const QString* paket = nullptr;
    // The slot's own package goes first, then the common one: slot 3 asks GlobalPackageXXX3, then
    // GlobalPackageXXX0. For slot 0 both are the same, so the second lookup is skipped.
    if (q.SkriptVariable(m_AddonPaket, name, typ, text, ganz, real))
        paket = &m_AddonPaket;
    else if (slot > 0 && q.SkriptVariable(paket0, name, typ, text, ganz, real))
        paket = &paket0;
    if (paket && barFarbe)
        q.SkriptBarFarbe(*paket, name, *barFarbe);
    return paket != nullptr;
}
