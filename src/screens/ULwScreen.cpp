// Loading, layout, flags, sub-screens, overlays and element numbers of TLwScreen. Drawing and
// the refresh are in ULwScreenZeichnen.cpp, mouse and designer in ULwScreenMaus.cpp.
#include "screens/ULwScreen.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "screens/UGrafBar.h"
#include "screens/UGrafBaseClass.h"
#include "screens/UGrafDatagrid.h"
#include "screens/UGrafObjekte.h"
#include "screens/UGrafVar.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

LkArray<TLwScreen*, 0, 8> MonitorScreens{};
int AutoCloseZaehler = 0;

namespace {

TDesignerBilder& DesignerBilderSchreibbar()
{
    static TDesignerBilder bilder;
    return bilder;
}

// "bimage": a BMP or JPEG picture by the last three letters of the name; other kinds are not
// shown. Read within `flaeche`, the most of it the screen can show (a phone photo is read
// scaled to fit, not refused for its own size). A picture that cannot be read is logged, and
// in the designer, where it was chosen, shown as a message.
QImage LadeHintergrundbild(const QString& ordner, const QString& name, QSize flaeche, bool designer)
{
    const QString endung = name.right(3).toUpper();
    if (endung != QLatin1String("BMP") && endung != QLatin1String("JPG"))
        return {};
    const QString datei = RbFindeDatei(ordner, name);
    if (datei.isEmpty())
        return {};
    QString fehler;
    const QImage bild = LeseBildDatei(datei, flaeche, &fehler);
    if (bild.isNull()) {
        const QString text = QStringLiteral("Hintergrundbild des Rennbildschirms: ") + fehler;
        LogSystem(text);
        if (designer)
            ZeigeFehler(text);
    }
    return bild;
}

// One name per file however it is written (links, "..", relative paths).
QString DateiSchluessel(const QString& datei)
{
    const QFileInfo info(datei);
    const QString echt = info.canonicalFilePath();
    return echt.isEmpty() ? info.absoluteFilePath() : echt;
}

} // namespace

const TDesignerBilder& DesignerBilder()
{
    return DesignerBilderSchreibbar();
}

void InitDesignerBilder()
{
    TDesignerBilder& b = DesignerBilderSchreibbar();
    const QString bilder =
        (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder/");
    b.Person = bilder + QStringLiteral("designer.person.png");
    b.Car = bilder + QStringLiteral("designer.car.png");
    b.Rennbahn = bilder + QStringLiteral("designer.rennbahn.png");
    b.Flagge = bilder + QStringLiteral("designer.flagge.bmp");
    b.Logo = bilder + QStringLiteral("designer.logo.png");
    b.Symbol = bilder + QStringLiteral("designer.symbol.png");
    b.BalkenVorschau = 100;
    TGrafBar::DesignerWert = b.BalkenVorschau;
}

// ---- life ------------------------------------------------------------------------------------

TLwScreen::TLwScreen(QObject* parent) : QObject(parent)
{
    m_OverlayTimer.setInterval(1000);
    connect(&m_OverlayTimer, &QTimer::timeout, this, &TLwScreen::OverlaySekunde);
}

TLwScreen::~TLwScreen()
{
    for (TLwScreen*& eintrag : MonitorScreens)
        if (eintrag == this)
            eintrag = nullptr;
    // Children go first, while this object is still whole (they unhook from it).
    m_OverlayTimer.stop();
    if (m_OverlayKind) {
        TLwScreen* kind = m_OverlayKind;
        m_OverlayKind = nullptr;
        kind->m_Eltern = nullptr;
        delete kind;
    }
    Leeren();
    if (m_Eltern)
        m_Eltern->EntferneKind(this);
}

void TLwScreen::EntferneKind(TLwScreen* kind)
{
    if (m_OverlayKind == kind) {
        m_OverlayKind = nullptr;
        m_OverlayTimer.stop();
    }
    m_Kinder.erase(std::remove(m_Kinder.begin(), m_Kinder.end(), kind), m_Kinder.end());
    for (TGrafSubScreen& s : m_SubScreens)
        if (s.Screen == kind)
            s.Screen = nullptr;
    PlatziereWebAnsichten();
}

void TLwScreen::LeereInhalt()
{
    m_Ausgewaehlt = nullptr;
    m_Ziehen = false;
    m_Objekte.clear();
    std::vector<TLwScreen*> kinder;
    kinder.swap(m_Kinder);
    m_SubScreens.clear();
    for (TLwScreen* kind : kinder) {
        emit SubScreenEntfernt(kind);
        kind->m_Eltern = nullptr;
        delete kind;
    }
    const bool hatteGrids = !m_Datagrids.empty();
    m_Datagrids.clear();
    if (hatteGrids)
        emit DatagridsGeaendert();
}

void TLwScreen::Leeren()
{
    LeereInhalt();
    m_Sichtbar = false;
    m_Geladen = false;
    m_NeuZeichnen = true;
}

// ---- loading ---------------------------------------------------------------------------------

void TLwScreen::LadeScreen(const QString& datei, int bahnArt)
{
    Leeren();
    m_Hauptscreen = true;
    m_BahnArt = bahnArt;
    LoadScreenXML(datei);
}

bool TLwScreen::LoadScreenXML(const QString& datei)
{
    m_Laedt = true;
    LeereInhalt(); // a file loaded directly replaces what was there
    m_Datei = datei;
    m_Spurwechsel = false;

    TRennBildschirmXml xml;
    TRbLadeOptionen optionen;
    optionen.BahnArt = m_BahnArt;
    optionen.DesignerModus = m_DesignerModus;
    const bool vollstaendig = LeseRennBildschirmXml(datei, optionen, xml);

    m_Basis = xml.Basis;
    m_Spurwechsel = xml.Spurwechsel;
    m_SlotsFix = m_Basis.FahrerPosFix == 0 || m_Basis.FahrerPosFix == 1 ? m_Basis.FahrerPosFix == 1
                                                                        : m_SlotsFixWahl;
    const QString ordner = QFileInfo(datei).absolutePath();
    m_Hintergrundbild =
        LadeHintergrundbild(ordner, m_Basis.Hintergrundbild, HintergrundFlaeche(), m_DesignerModus);

    ErzeugeObjekte(xml, ordner);
    if (!m_DesignerModus) {
        for (const TRbDatagrid& g : xml.Datagrids) {
            auto grid = std::make_unique<TGrafDatagrid>(g);
            grid->Spalten();
            m_Datagrids.push_back(std::move(grid));
        }
    }
    if (!m_Datagrids.empty())
        emit DatagridsGeaendert();

    if (!m_DesignerModus) {
        for (const TRbSubScreen& s : xml.SubScreens) {
            QString pfad = RbFindeDatei(ordner, s.Name);
            if (pfad.isEmpty())
                pfad = QDir(ordner).filePath(s.Name);
            // A screen that loads itself, directly or through others, would never end loading.
            const QString hindernis = SubScreenHindernis(pfad);
            if (!hindernis.isEmpty()) {
                LogSystem(hindernis);
                ZeigeFehler(hindernis);
                continue;
            }
            TGrafSubScreen eintrag;
            eintrag.X = s.X;
            eintrag.Y = s.Y;
            eintrag.Interval = s.Interval;
            eintrag.Datei = pfad;
            eintrag.Mode = s.Mode;
            eintrag.Screen = ErzeugeSubScreen(pfad, m_SubScreenName);
            m_SubScreens.push_back(eintrag);
        }
    }

    ErzeugeWebAnsichten();

    m_Geladen = xml.Gefunden;
    if (m_IstOverlay && m_Eltern)
        m_Eltern->m_OverlayTimer.start();
    LayoutNachLaden();
    m_NeuZeichnen = true;
    m_NeuBinden = true;
    m_Laedt = false;
    PlatziereWebAnsichten();
    return vollstaendig;
}

void TLwScreen::ErzeugeObjekte(const TRennBildschirmXml& xml, const QString& ordner)
{
    m_Objekte.clear();
    m_Objekte.reserve(xml.Elemente.size());
    const QString datenPfad = GlobalData ? GlobalData->DatenPfad : QString();
    for (const TRbElement& e : xml.Elemente) {
        std::unique_ptr<TGrafBaseClass> objekt = ErzeugeGrafObjekt(e, ordner, datenPfad);
        if (objekt)
            m_Objekte.push_back(std::move(objekt));
    }
}

QSize TLwScreen::HintergrundFlaeche() const
{
    QSize flaeche = DesignGroesse();
    if (m_MonitorGroesse && !m_DesignerModus) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            flaeche = flaeche.expandedTo(s->size());
    }
    return flaeche.expandedTo(QSize(1, 1));
}

void TLwScreen::LayoutNachLaden()
{
    QPoint pos(m_Basis.PanelLeft, m_Basis.PanelTop);
    if (!m_Hauptscreen && !m_DesignerModus) {
        if (pos.isNull()) {
            const QSize flaeche = m_Eltern ? m_Eltern->Flaeche() : DesignGroesse();
            const int x = (flaeche.width() - DesignBreite()) / 2;
            const int y = (flaeche.height() - DesignHoehe()) / 2;
            if (x >= 0)
                pos.setX(x);
            if (y >= 0)
                pos.setY(y);
        }
        m_PanelPos = pos;
    }

    QSize groesse = DesignGroesse();
    if (m_DesignerModus) {
        groesse += QSize(500, 500);
    } else if (m_MonitorGroesse) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            groesse = s->size();
    }
    if (groesse.width() <= 0 || groesse.height() <= 0) {
        m_Puffer = QImage();
        return;
    }
    if (m_Puffer.size() != groesse)
        m_Puffer = QImage(groesse, QImage::Format_RGB32);
    m_Puffer.fill(Qt::black);
}

bool TLwScreen::SaveChangedXML(const QString& datei, QString* fehler)
{
    std::vector<TRbElement*> elemente;
    elemente.reserve(m_Objekte.size());
    for (const auto& o : m_Objekte)
        elemente.push_back(&o->Element);
    return SpeichereGeaenderteRennBildschirmXml(datei, m_Basis, elemente, m_DesignerModus, fehler);
}

// ---- flags -----------------------------------------------------------------------------------

void TLwScreen::SetzeDesignerModus(bool an)
{
    if (m_DesignerModus == an)
        return;
    m_DesignerModus = an;
    m_NeuZeichnen = true;
    PlatziereWebAnsichten();
}

void TLwScreen::SetzeSeitenModus(bool an, const QSize& seite)
{
    m_SeitenModus = an;
    m_Seite = seite;
    m_NeuZeichnen = true;
}

void TLwScreen::SetzeZoom(int prozent)
{
    m_Zoom = std::max(0, prozent);
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
}

void TLwScreen::SetzeScrollOffset(const QPoint& offset)
{
    m_Scroll = offset;
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
}

void TLwScreen::SetzeSlotsFix(bool fix)
{
    m_SlotsFixWahl = fix;
    if (m_Basis.FahrerPosFix != 0 && m_Basis.FahrerPosFix != 1)
        m_SlotsFix = fix;
}

void TLwScreen::SetzeSchliessenBildZeigen(bool an)
{
    m_SchliessenZeigen = an;
    if (an && m_SchliessenBild.isNull()) {
        const QString datei =
            (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder/RotesX.png");
        m_SchliessenBild = LeseBildDatei(datei, QSize(20, 20));
        if (m_SchliessenBild.isNull()) {
            m_SchliessenBild = QImage(22, 22, QImage::Format_RGB32);
            m_SchliessenBild.fill(Qt::red);
        }
    }
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
}

void TLwScreen::SetzeNeuZeichnen(bool an)
{
    m_NeuZeichnen = an;
    if (an)
        for (TLwScreen* kind : m_Kinder)
            kind->SetzeNeuZeichnen(true);
}

void TLwScreen::SetzeNeuBinden(bool an)
{
    m_NeuBinden = an;
    if (an)
        for (TLwScreen* kind : m_Kinder)
            kind->SetzeNeuBinden(true);
}

const TLwScreenDaten& TLwScreen::Daten() const
{
    if (m_Daten)
        return *m_Daten;
    return m_Eltern ? m_Eltern->Daten() : ScreenDaten();
}

qint64 TLwScreen::Uhr() const
{
    if (m_Uhr)
        return m_Uhr();
    return m_Eltern ? m_Eltern->Uhr() : qint64(Daten().Renn.Timer.Jetzt);
}

void TLwScreen::SetzeFlaeche(const QSize& groesse)
{
    m_Flaeche = groesse;
}

QSize TLwScreen::Flaeche() const
{
    if (!m_Eltern && m_Flaeche.isValid() && !m_Flaeche.isEmpty())
        return m_Flaeche;
    return DesignGroesse();
}

// ---- element numbers -------------------------------------------------------------------------

bool TLwScreen::ErmittleSlot(bool slotsFix, int& nummer, int sort) const
{
    TLwSlotRegeln regeln;
    regeln.SlotsFix = slotsFix;
    regeln.SortTraining = m_Basis.SortTraining;
    regeln.SkriptSlot = m_SkriptSlot;
    return ::ErmittleSlot(Daten(), regeln, nummer, sort);
}

void TLwScreen::BindeVariable(bool slotsFix, TGrafVar& var)
{
    int nummer = var.Element.Nr;
    const bool benutzt = ErmittleSlot(slotsFix, nummer, var.Element.Sort);
    const int slot = benutzt && nummer >= 1 && nummer <= 8 ? nummer : 0;
    const int fuerFarbe = nummer >= 1 && nummer <= 8 ? nummer : 0;
    var.Binde(slot, fuerFarbe ? Daten().Renn.Fahrer[fuerFarbe].FahrerID : 0);
    // Script values bound to a slot follow the running order unless the screen fixes slots.
    if (var.Nummer() == vnScriptVariable && !slotsFix)
        var.Bindung.Sort = 1;
    if (var.Nummer() == vnAutoclose && var.Element.Nr >= 1)
        AutoCloseZaehler = var.Element.Nr;
    if (var.Nummer() == vnDiffschnellsterunde2 && TimerData && RealTimeCriticalSection) {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->RundenDifferenzenAktiv = 1;
    }
}

void TLwScreen::EinpassenRechteck(const QRect& ziel, const QRect& quelle, QRect& ergebnis,
                                  double faktor)
{
    if (quelle.width() <= 0 || quelle.height() <= 0 || ziel.width() <= 0 || ziel.height() <= 0) {
        ergebnis = QRect(ziel.topLeft(), QSize(0, 0));
        return;
    }
    const double skala =
        std::min(double(ziel.width()) / quelle.width(), double(ziel.height()) / quelle.height()) *
        faktor;
    const int b = qRound(quelle.width() * skala);
    const int h = qRound(quelle.height() * skala);
    ergebnis =
        QRect(ziel.left() + (ziel.width() - b) / 2, ziel.top() + (ziel.height() - h) / 2, b, h);
}

// ---- objects ---------------------------------------------------------------------------------

TGrafBaseClass* TLwScreen::FuegeObjektHinzu(std::unique_ptr<TGrafBaseClass> objekt)
{
    if (!objekt)
        return nullptr;
    m_Objekte.push_back(std::move(objekt));
    m_NeuZeichnen = true;
    return m_Objekte.back().get();
}

TGrafBaseClass* TLwScreen::SucheObjekt(const QString& elementName, int nr) const
{
    for (auto it = m_Objekte.rbegin(); it != m_Objekte.rend(); ++it)
        if (!(*it)->Geloescht() && (*it)->Element.ElementName == elementName &&
            (*it)->Element.Nr == nr)
            return it->get();
    return nullptr;
}

// ---- sub-screens and overlays ----------------------------------------------------------------

void TLwScreen::FuegeSubScreenHinzu(const TGrafSubScreen& eintrag)
{
    m_SubScreens.push_back(eintrag);
}

void TLwScreen::EntferneSubScreen(TLwScreen* kind)
{
    auto it = std::find_if(m_SubScreens.begin(), m_SubScreens.end(),
                           [kind](const TGrafSubScreen& s) { return s.Screen == kind; });
    if (it == m_SubScreens.end())
        return;
    m_SubScreens.erase(it);
    delete kind; // leaves m_Kinder through EntferneKind
}

TLwScreen* TLwScreen::ErzeugeSubScreen(const QString& datei, const QString& name)
{
    auto* kind = new TLwScreen(this);
    kind->m_Eltern = this;
    kind->m_DesignerModus = m_DesignerModus;
    kind->m_SubScreenName = name;
    kind->m_BahnArt = m_BahnArt;
    kind->m_SlotsFixWahl = m_SlotsFix;
    kind->m_Sichtbar = false;
    m_Kinder.push_back(kind); // in front of the earlier ones
    kind->LoadScreenXML(datei);
    kind->m_Sichtbar = false;
    return kind;
}

int TLwScreen::SubScreenTiefe() const
{
    int tiefe = 0;
    for (const TLwScreen* s = m_Eltern; s; s = s->m_Eltern)
        ++tiefe;
    return tiefe;
}

QString TLwScreen::SubScreenHindernis(const QString& datei) const
{
    const QString schluessel = DateiSchluessel(datei);
    for (const TLwScreen* s = this; s; s = s->m_Eltern) {
        if (!s->m_Datei.isEmpty() && DateiSchluessel(s->m_Datei) == schluessel)
            return QStringLiteral("Der Rennbildschirm \"%1\" lädt den Unterbildschirm \"%2\", "
                                  "in dem er selbst schon liegt. Der Unterbildschirm wird "
                                  "weggelassen, sonst würden die Bildschirme einander ohne Ende "
                                  "laden.")
                .arg(m_Datei, datei);
    }
    if (SubScreenTiefe() + 1 > MaxSubScreenTiefe)
        return QStringLiteral("Der Rennbildschirm \"%1\" lädt den Unterbildschirm \"%2\" in "
                              "der %3. Ebene; Unterbildschirme werden höchstens %4 Ebenen tief "
                              "geladen. Der Unterbildschirm wird weggelassen.")
            .arg(m_Datei, datei)
            .arg(SubScreenTiefe() + 1)
            .arg(MaxSubScreenTiefe);
    return {};
}

const TWebAnsichtFabrik* TLwScreen::WebFabrik() const
{
    for (const TLwScreen* s = this; s; s = s->m_Eltern)
        if (s->m_WebFabrik)
            return &s->m_WebFabrik;
    return nullptr;
}

void TLwScreen::ErzeugeWebAnsichten()
{
    const TWebAnsichtFabrik* fabrik = WebFabrik();
    if (!fabrik || m_DesignerModus)
        return;
    for (const auto& o : m_Objekte)
        if (o->Art() == TRbArt::WebBrowser)
            static_cast<TGrafWebBrowser&>(*o).ErzeugeAnsicht(*fabrik);
}

void TLwScreen::PlatziereWebAnsichten()
{
    TLwScreen* wurzel = this;
    while (wurzel->m_Eltern)
        wurzel = wurzel->m_Eltern;
    wurzel->PlatziereWebAnsichten(true);
}

void TLwScreen::PlatziereWebAnsichten(bool zeigen)
{
    // A child shows while it and every screen above it are visible. A shown overlay lies over
    // its screen and that screen's sub-screens: views there would cover it, so they hide.
    const bool hier = zeigen && (!m_Eltern || m_Sichtbar) && !m_DesignerModus;
    const bool frei = hier && !(m_OverlayKind && m_OverlayKind->m_Sichtbar);
    const QPoint ursprung = Ursprung();
    for (const auto& o : m_Objekte)
        if (o->Art() == TRbArt::WebBrowser)
            static_cast<TGrafWebBrowser&>(*o).PlatziereAnsicht(ursprung, frei);
    for (TLwScreen* kind : m_Kinder)
        kind->PlatziereWebAnsichten(frei);
    if (m_OverlayKind)
        m_OverlayKind->PlatziereWebAnsichten(hier);
}

bool TLwScreen::ZeigeOverlay(const QString& datei)
{
    if (m_OverlayKind || !QFileInfo(datei).isFile())
        return false;
    m_OverlayOeffnen = true;
    AutoCloseZaehler = 0;
    auto* kind = new TLwScreen(this);
    kind->m_Eltern = this;
    kind->m_IstOverlay = true;
    kind->m_DesignerModus = m_DesignerModus;
    kind->m_BahnArt = m_BahnArt;
    kind->m_SlotsFixWahl = m_SlotsFix;
    m_OverlayKind = kind;
    kind->LoadScreenXML(datei); // centred in this screen's area; starts the one-second timer
    kind->m_Sichtbar = true;
    m_OverlayOeffnen = false;
    PlatziereWebAnsichten();
    kind->Zeichne(); // binds "autoclose"
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
    return true;
}

void TLwScreen::OverlaySekunde()
{
    if (!m_OverlayKind || AutoCloseZaehler <= 0) {
        m_OverlayTimer.stop();
        return;
    }
    --AutoCloseZaehler;
    m_OverlayKind->ZeichneWerte();
    if (AutoCloseZaehler <= 0) {
        m_OverlayTimer.stop();
        SchliesseOverlay();
    }
}

void TLwScreen::SchliesseOverlay()
{
    m_OverlayTimer.stop();
    TLwScreen* kind = m_OverlayKind;
    if (!kind)
        return;
    m_OverlayKind = nullptr;
    kind->m_Eltern = nullptr;
    kind->m_Sichtbar = false;
    kind->PlatziereWebAnsichten(false);
    PlatziereWebAnsichten();
    // The overlay may be the object whose mouse handler asked for this: free it later.
    kind->deleteLater();
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
}

void TLwScreen::SetzePanelPosition(const QPoint& pos)
{
    if (m_PanelPos == pos)
        return;
    if (m_Sichtbar)
        MeldeGeaendert(QRect(QPoint(0, 0), DesignGroesse()));
    m_PanelPos = pos;
    if (m_Sichtbar)
        MeldeGeaendert(QRect(QPoint(0, 0), DesignGroesse()));
    PlatziereWebAnsichten();
}

void TLwScreen::SetzeSichtbar(bool sichtbar)
{
    if (m_Sichtbar == sichtbar)
        return;
    m_Sichtbar = sichtbar;
    // The parent repaints the area whether the child appeared or went.
    MeldeAnWurzel(QRect(QPoint(0, 0), DesignGroesse()));
    PlatziereWebAnsichten();
}

QPoint TLwScreen::Ursprung() const
{
    if (!m_Eltern)
        return {0, 0};
    return m_Eltern->Ursprung() + m_PanelPos;
}

bool TLwScreen::SessionPasst(const QString& mode) const
{
    switch (Daten().RennStatus()) {
    case 0:
        return mode == QLatin1String("training");
    case 1:
        return mode == QLatin1String("quali");
    case 2:
        return mode == QLatin1String("rennen");
    default:
        return false;
    }
}

void TLwScreen::AktualisiereSubScreens()
{
    for (TGrafSubScreen& s : m_SubScreens) {
        TLwScreen* kind = s.Screen;
        if (!kind)
            continue;
        if (s.X >= 0 && s.Y >= 0)
            kind->SetzePanelPosition(QPoint(s.X, s.Y));
        if (s.Mode.isEmpty() && s.Interval == 0) {
            kind->SetzeSichtbar(true);
        } else if (SessionPasst(s.Mode)) {
            const qint64 jetzt = Uhr();
            if (!s.Phase) {
                s.PhasenStart = jetzt;
                kind->SetzeSichtbar(!kind->Sichtbar());
                // To the front: last in painting order.
                m_Kinder.erase(std::remove(m_Kinder.begin(), m_Kinder.end(), kind), m_Kinder.end());
                m_Kinder.push_back(kind);
                s.Phase = true;
                return; // at most one sub-screen changes visibility per refresh
            }
            if (jetzt >= s.PhasenStart + qint64(s.Interval) * 100)
                s.Phase = false; // the next refresh toggles
        } else {
            kind->SetzeSichtbar(false);
            s.Phase = false;
        }
    }
}

void TLwScreen::MeldeGeaendert(const QRect& bereichImScreen)
{
    for (const TLwScreen* s = this; s->m_Eltern; s = s->m_Eltern)
        if (!s->m_Sichtbar)
            return; // a hidden child shows nothing
    MeldeAnWurzel(bereichImScreen);
}

void TLwScreen::MeldeAnWurzel(const QRect& bereichImScreen)
{
    if (bereichImScreen.isEmpty())
        return;
    TLwScreen* wurzel = this;
    while (wurzel->m_Eltern)
        wurzel = wurzel->m_Eltern;
    emit wurzel->Geaendert(bereichImScreen.translated(Ursprung()));
}
