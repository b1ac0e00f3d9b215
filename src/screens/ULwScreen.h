// The race-screen runtime: one race-screen file turned into drawn pixels.
//
// A TLwScreen loads a file (URennBildschirmXml.h) into screen objects (UGrafBaseClass.h and
// its kinds), binds them to the live values, draws the static parts once into a back buffer
// (a QImage), and on every refresh lets each value object redraw its own box when its value
// changed. It shows sub-screens by session kind and time, lays an overlay screen (winner,
// standings) over itself and serves the designer with a preview in which objects are selected
// and dragged.
//
// Values come from ScreenDaten() (ULwScreenDaten.h): one copy of the race records taken
// under the kernel's lock per refresh, never the live records. A screen may be given its own
// snapshot (SetzeDaten) - the print preview and the tests do so.
//
// Windows: this object has no widget. The window that shows it (screens/ui/ULwScreenAnzeige.h
// for the race window and the extra monitors) paints Male() and passes mouse input on; the
// screen tells it through Geaendert() which part to repaint. Sub-screens and overlays are
// child TLwScreens drawn by their parent's Male() at their panel position; "host panel"
// below means that position, size and visibility.
//
// Threading: the main thread only.
#pragma once

#include "core/ULkArray.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/ULwScreenDaten.h"
#include "screens/URennBildschirmXml.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TGrafBaseClass;
class TGrafDatagrid;
class TGrafVar;
struct TGrafKontext;
struct TLwDruckText;
class TLwScreen;

// A "load" element of the "subscreen" section with its child screen and phase.
struct TGrafSubScreen
{
    int X = 0;
    int Y = 0;
    int Interval = 0; // tenths of a second
    QString Datei;
    QString Mode;                // "training", "quali", "rennen" or empty
    TLwScreen* Screen = nullptr; // owned by the parent screen (QObject child)
    qint64 PhasenStart = 0;      // event clock (ms) when the current phase began
    bool Phase = false;
};

// Race screens of the race window (0) and the extra-monitor windows (1..8); an entry is
// cleared when its window is destroyed (and by the screen's destructor).
extern LkArray<TLwScreen*, 0, 8> MonitorScreens;

// Seconds until the overlay on screen closes itself; 0 = it stays until clicked. Set by a
// bound "autoclose" variable.
extern int AutoCloseZaehler;

// Designer placeholder pictures in the data folder's "Bilder" and the bars' preview value.
struct TDesignerBilder
{
    QString Person;
    QString Car;
    QString Rennbahn;
    QString Flagge;
    QString Logo;
    QString Symbol;
    int BalkenVorschau = 100;
};
const TDesignerBilder& DesignerBilder();
// Sets the placeholder paths from GlobalData->DatenPfad (the main window calls it once).
void InitDesignerBilder();

// What a mouse press on the screen asks of its window.
enum class TLwMausAktion {
    Keine,
    Schliessen,        // the close mark was clicked: close the owner window
    Kontextmenue,      // right button outside the designer: show the screen's menu
    OverlayGeschlossen // an overlay was clicked and closed
};

class TLwScreen : public QObject
{
    Q_OBJECT
public:
    explicit TLwScreen(QObject* parent = nullptr);
    ~TLwScreen() override;
    TLwScreen(const TLwScreen&) = delete;
    TLwScreen& operator=(const TLwScreen&) = delete;

    // ---- loading -----------------------------------------------------------------------
    // Empties the screen, marks it as main screen and loads the file for the track kind
    // (RbBahnAnalog, RbBahnDigital, RbBahnAlle).
    void LadeScreen(const QString& datei, int bahnArt);
    // Reads the file into the object lists and lays the screen out (overlays and
    // sub-screens are centred in their parent). False when the file was missing,
    // unreadable or cut short; what was read stays.
    bool LoadScreenXML(const QString& datei);
    // Writes the changed elements and the "base" values back into the file.
    bool SaveChangedXML(const QString& datei, QString* fehler = nullptr);
    // Frees all objects, sub-screens and data grids; sets the redraw flag.
    void Leeren();

    QString Datei() const { return m_Datei; }
    int BahnArt() const { return m_BahnArt; }
    bool Hauptscreen() const { return m_Hauptscreen; }
    bool Geladen() const { return m_Geladen; }
    // True while a file is loaded or an overlay opened (the race window skips its refresh).
    bool Besetzt() const { return m_Laedt || m_OverlayOeffnen; }

    // ---- values of the file ------------------------------------------------------------
    const TRbBasis& Basis() const { return m_Basis; }
    // The designer's screen properties dialog edits the values; SaveChangedXML writes them.
    TRbBasis& Basis() { return m_Basis; }
    int DesignBreite() const { return m_Basis.DesignBreite; }
    int DesignHoehe() const { return m_Basis.DesignHoehe; }
    QSize DesignGroesse() const { return {m_Basis.DesignBreite, m_Basis.DesignHoehe}; }
    int Slots() const { return m_Basis.Slots; }
    int OhneRahmen() const { return m_Basis.OhneRahmen; }
    bool Spurwechsel() const { return m_Spurwechsel; }

    // ---- mode and flags ----------------------------------------------------------------
    bool DesignerModus() const { return m_DesignerModus; }
    void SetzeDesignerModus(bool an);
    // Print-template preview: the design fitted into the page at a zoom in percent (0 none).
    void SetzeSeitenModus(bool an, const QSize& seite = {});
    void SetzeZoom(int prozent);
    int Zoom() const { return m_Zoom; }
    void SetzeScrollOffset(const QPoint& offset);
    QPoint ScrollOffset() const { return m_Scroll; }

    // The choice that came with the screen selection (tRennBildschirm.FahrerFix); the file's
    // "fahrerposfix" 0 or 1 overrides it.
    void SetzeSlotsFix(bool fix);
    bool SlotsFix() const { return m_SlotsFix; }
    bool SortTraining() const { return m_Basis.SortTraining; }
    // Slot a script gave the screen (element number -2).
    void SetzeSkriptSlot(int slot) { m_SkriptSlot = slot; }
    int SkriptSlot() const { return m_SkriptSlot; }
    // Name passed to sub-screens and used as script package name by "scriptVariable".
    void SetzeSubScreenName(const QString& name) { m_SubScreenName = name; }
    QString SubScreenName() const { return m_SubScreenName; }
    // The back buffer takes the primary monitor's size (add-on preview window).
    void SetzeMonitorGroesse(bool an) { m_MonitorGroesse = an; }
    // A frameless extra-monitor window shows a close mark in its top right corner.
    void SetzeSchliessenBildZeigen(bool an);
    bool SchliessenBildZeigen() const { return m_SchliessenZeigen; }

    void SetzeNeuZeichnen(bool an);
    void SetzeNeuBinden(bool an);
    bool NeuZeichnen() const { return m_NeuZeichnen; }
    bool NeuBinden() const { return m_NeuBinden; }

    // Values read by this screen and its children; nullptr (default) = ScreenDaten().
    void SetzeDaten(const TLwScreenDaten* daten) { m_Daten = daten; }
    const TLwScreenDaten& Daten() const;
    // The event clock in ms for the sub-screen phases; default: Jetzt of the snapshot.
    void SetzeUhr(std::function<qint64()> uhr) { m_Uhr = std::move(uhr); }
    qint64 Uhr() const;

    // Views for the web elements, made on the window that shows this screen and its
    // sub-screens and overlays; set by the window before anything is loaded. Without it web
    // elements draw a placeholder.
    void SetzeWebAnsichtFabrik(TWebAnsichtFabrik fabrik) { m_WebFabrik = std::move(fabrik); }

    // Size of the area the screen is shown in (the window's client area); overlays and
    // sub-screens of a main screen are centred in it. Default: the design size.
    void SetzeFlaeche(const QSize& groesse);
    QSize Flaeche() const;

    // ---- drawing -----------------------------------------------------------------------
    // Full drawing into the back buffer (static parts when the redraw flag is set, then
    // every object).
    void Zeichne();
    // Zeichne() for this screen and every sub-screen.
    void ZeichneAlle();
    // Draws the bound objects (binding them first when the rebind flag is set).
    void ZeichneElemente(TGrafKontext& kontext);
    // ZeichneElemente for this screen and every visible sub-screen.
    void ZeichneWerte();
    // The periodic refresh: objects whose value changed, script colours, sub-screen phases.
    void Aktualisiere();
    // Each data grid takes the newest lap when its slot recorded laps since the last call
    // (RoundDataHelper's snapshots).
    void AktualisiereDatagrids();

    const QImage& Puffer() const { return m_Puffer; }
    // What the window shows: the buffer (in designer and page mode on the hatch, scrolled or
    // zoomed), the visible sub-screens and the overlay at their positions, the close mark.
    // Painted in the coordinates of the window's client area.
    void Male(QPainter& maler) const;
    // The same into a new image of the area's size (tests, previews, "Vorschau.jpg").
    QImage Bild() const;
    // A printout: the screen drawn anew with its values bound afresh, the picture without the
    // texts and value texts, which come as texts in `texte` (design coordinates). The buffer
    // is drawn again with its texts afterwards. A null image when nothing is loaded.
    QImage DruckBild(std::vector<TLwDruckText>& texte);

    // ---- element numbers ---------------------------------------------------------------
    // Resolves an element number to a slot (ULwScreenDaten.h); true when the slot is in use.
    bool ErmittleSlot(bool slotsFix, int& nummer, int sort) const;
    bool ErmittleSlot(int& nummer, int sort) const
    {
        return ErmittleSlot(m_SlotsFix, nummer, sort);
    }
    // Binds a text variable to its slot and live value.
    void BindeVariable(bool slotsFix, TGrafVar& var);

    // Fits the source's aspect ratio into the target, scaled by the factor and centred.
    static void EinpassenRechteck(const QRect& ziel, const QRect& quelle, QRect& ergebnis,
                                  double faktor);

    // ---- objects -----------------------------------------------------------------------
    const std::vector<std::unique_ptr<TGrafBaseClass>>& Objekte() const { return m_Objekte; }
    // Adds an object (the designer's new elements).
    TGrafBaseClass* FuegeObjektHinzu(std::unique_ptr<TGrafBaseClass> objekt);
    // The topmost object of that element name and element number (tests, designer).
    TGrafBaseClass* SucheObjekt(const QString& elementName, int nr) const;
    // The data grids (none in designer mode); the window shows each in a frame of its own.
    const std::vector<std::unique_ptr<TGrafDatagrid>>& Datagrids() const { return m_Datagrids; }

    // ---- sub-screens and overlays ------------------------------------------------------
    // A hidden child screen on this screen's parent, loaded with this screen's track kind;
    // it takes the designer mode and the name. Owned by this screen (freed by Leeren).
    TLwScreen* ErzeugeSubScreen(const QString& datei, const QString& name);
    // Sub-screens nest at most this deep below the screen that is not itself a sub-screen.
    static constexpr int MaxSubScreenTiefe = 8;
    // Why the "subscreen" file `datei` may not be loaded below this screen (German, for the
    // user): it is this screen's file or one of the files it lies in, so loading it would
    // never end, or it would nest too deep. Empty when it may be loaded.
    QString SubScreenHindernis(const QString& datei) const;
    const std::vector<TGrafSubScreen>& SubScreens() const { return m_SubScreens; }
    // A sub-screen a script lays over this screen (its child made by ErzeugeSubScreen).
    void FuegeSubScreenHinzu(const TGrafSubScreen& eintrag);
    // Drops the sub-screen of that child from the list and frees the child.
    void EntferneSubScreen(TLwScreen* kind);

    // Lays the overlay file over this screen; false (and nothing shown) when the file does
    // not exist or the screen already shows one.
    bool ZeigeOverlay(const QString& datei);
    bool HatOverlay() const { return m_OverlayKind != nullptr; }
    TLwScreen* OverlayKind() const { return m_OverlayKind; }
    bool IstOverlay() const { return m_IstOverlay; }
    TLwScreen* ElternScreen() const { return m_Eltern; }
    // The overlay's one-second step: counts AutoCloseZaehler down and redraws the overlay's
    // values; at 0 the overlay is closed. With the counter at 0 the timer stops and the
    // overlay stays until clicked. Called by the timer; tests call it directly.
    void OverlaySekunde();
    bool OverlayTimerLaeuft() const { return m_OverlayTimer.isActive(); }
    // Frees the overlay shown over this screen.
    void SchliesseOverlay();

    // Host panel of a child screen, in its parent's coordinates.
    QRect PanelRechteck() const { return {m_PanelPos, DesignGroesse()}; }
    QPoint PanelPosition() const { return m_PanelPos; }
    void SetzePanelPosition(const QPoint& pos);
    bool Sichtbar() const { return m_Sichtbar; }
    void SetzeSichtbar(bool sichtbar);
    // Where this screen's origin lies in the window's client area.
    QPoint Ursprung() const;

    // ---- mouse (window coordinates of this screen's paint box) --------------------------
    // The topmost screen at a point of the window (overlay, visible sub-screens, this one)
    // and the point in its own coordinates.
    TLwScreen* ScreenAn(const QPoint& punkt, QPoint& lokal);
    TLwMausAktion MausGedrueckt(const QPoint& punkt, Qt::MouseButton knopf);
    void MausBewegt(const QPoint& punkt, Qt::MouseButtons knoepfe);
    void MausLosgelassen(const QPoint& punkt, Qt::MouseButton knopf);

    // ---- designer ----------------------------------------------------------------------
    bool BearbeitenErlaubt = false;
    bool RasterZeigen = false;
    bool RasterFangen = false;
    bool GummibandModus = false;
    bool RahmenZeigen = false;
    QSize Raster{10, 10};
    TGrafBaseClass* Ausgewaehlt() const { return m_Ausgewaehlt; }
    // Selects the object (nullptr clears the selection) and tells the designer.
    void WaehleAus(TGrafBaseClass* objekt);
    // The object under the point (design coordinates): among the objects not deleted whose
    // box contains it, the one with the largest left edge (the first on a tie).
    TGrafBaseClass* ObjektAn(const QPoint& punkt) const;
    // A coordinate rounded to the nearest multiple of the step (exactly half rounds down).
    static int AmRaster(int wert, int schritt);
    QRect Gummiband() const { return m_Gummiband; }

signals:
    // A part of the window (client coordinates) must be repainted.
    void Geaendert(const QRect& bereich);
    // The close mark was clicked.
    void SchliessenAngefordert();
    // Designer: an object was selected or moved; the pointer moved.
    void ObjektGewaehlt(TGrafBaseClass* objekt, bool ausgewaehlt);
    void MausPosition(int x, int y, Qt::MouseButtons knoepfe);
    // A sub-screen is freed (scripts drop it from their list).
    void SubScreenEntfernt(TLwScreen* screen);
    // The data grids were made or freed (the window recreates their frames).
    void DatagridsGeaendert();

private:
    void LeereInhalt();
    void LayoutNachLaden();
    // The area the background picture can be seen in: the design, or the screen when the
    // buffer takes the monitor's size; a larger picture is read scaled to fit it.
    QSize HintergrundFlaeche() const;
    void ErzeugeObjekte(const TRennBildschirmXml& xml, const QString& ordner);
    void FuelleKontext(TGrafKontext& kontext, TLwWertKontext& werte);
    void BindeObjekt(TGrafBaseClass& objekt);
    void AktualisiereSubScreens();
    void ZeichneStatisch();
    void ZeichneAnzeige(QPainter& maler) const;
    void MeldeGeaendert(const QRect& bereichImScreen);
    void MeldeAnWurzel(const QRect& bereichImScreen);
    void EntferneKind(TLwScreen* kind);
    bool SessionPasst(const QString& mode) const;
    int SubScreenTiefe() const;
    const TWebAnsichtFabrik* WebFabrik() const;
    void ErzeugeWebAnsichten();
    // Places the web views of the whole window (from the root screen down).
    void PlatziereWebAnsichten();
    void PlatziereWebAnsichten(bool zeigen);

    // file
    QString m_Datei;
    int m_BahnArt = RbBahnAlle;
    bool m_Hauptscreen = false;
    bool m_Geladen = false;
    bool m_Laedt = false;
    bool m_Spurwechsel = false;
    TRbBasis m_Basis;
    QImage m_Hintergrundbild;

    // modes
    bool m_DesignerModus = false;
    bool m_SeitenModus = false;
    QSize m_Seite;
    int m_Zoom = 0;
    QPoint m_Scroll;
    bool m_SlotsFixWahl = false; // the screen selection's choice
    bool m_SlotsFix = false;     // in effect
    int m_SkriptSlot = 0;
    QString m_SubScreenName;
    bool m_MonitorGroesse = false;
    bool m_SchliessenZeigen = false;
    QImage m_SchliessenBild;
    bool m_NeuZeichnen = true;
    bool m_NeuBinden = true;
    const TLwScreenDaten* m_Daten = nullptr;
    std::function<qint64()> m_Uhr;
    QSize m_Flaeche;
    TWebAnsichtFabrik m_WebFabrik;

    // objects
    std::vector<std::unique_ptr<TGrafBaseClass>> m_Objekte;
    std::vector<std::unique_ptr<TGrafDatagrid>> m_Datagrids;
    std::vector<TGrafSubScreen> m_SubScreens;
    std::vector<TLwScreen*> m_Kinder; // sub-screens (file and scripts) in front-to-back order
    std::vector<TLwSpurwechselEintrag> m_SpurwechselListe;
    QImage m_Puffer;
    std::vector<TLwDruckText>* m_DruckTexte = nullptr; // set while DruckBild draws

    // host panel of a child screen
    QPoint m_PanelPos;
    bool m_Sichtbar = true;

    // overlays
    TLwScreen* m_Eltern = nullptr;
    TLwScreen* m_OverlayKind = nullptr; // owned (QObject child)
    bool m_IstOverlay = false;
    bool m_OverlayOeffnen = false;
    QTimer m_OverlayTimer;

    // designer
    TGrafBaseClass* m_Ausgewaehlt = nullptr;
    bool m_Ziehen = false;
    QPoint m_ZiehStart;
    QPoint m_ZiehPunkt;
    QRect m_ZiehUmriss;
    QRect m_Gummiband;
};
