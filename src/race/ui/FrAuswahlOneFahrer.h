// TFrameAuswahlOneFahrer: one row of the driver selection grid, standing for controller
// socket n: driver, car and lane (analogue) or code (digital), the ghost count for "Ghost"
// and the refuelling button.
//
// Threading: main thread.
#pragma once

// Callers use the combos as the widgets they are.
#include "core/ui/LwPictureComboBox.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QImage;
class QLabel;
class QSpinBox;
class QToolButton;
struct tFahrzeugData;
struct tSlotFarbe;

class TFrameAuswahlOneFahrer : public QWidget
{
    Q_OBJECT
public:
    TFrameAuswahlOneFahrer(int steckplatz, QWidget* parent = nullptr);

    // Prepares the row for the track kind and its lane entry; `serie` hides the ghost count.
    void InitZeile(int kurs, int spur, bool serie);
    // A series race on a digital track: a driver named in the row always takes code `kode`
    // (the car that drives on the row's lane position), never a favourite's or a last one; 0
    // ends that.
    void SetzeSerienKode(int kode) { m_SerienKode = kode; }
    // Digital tracks: selects code n and runs the code change.
    void SetzeSpur(int n);
    // Selects the name; a blank or missing name selects the blank entry.
    void SetzeFahrer(const QString& name);
    void SetzeFahrzeug(const QString& name);
    // Refills the driver (car) combo with the names and picture indices of the master-data
    // cache's lists (blank entry first). With `behalten` the name shown before is chosen again
    // when it is still there, else the blank entry; without a driver the car becomes blank too.
    void LadeFahrerListe(const QStringList& namen, const QStringList& bildIndizes,
                         const QList<QImage>* bilder, bool behalten);
    void LadeFahrzeugListe(const QStringList& namen, const QStringList& bildIndizes,
                           const QList<QImage>* bilder, bool behalten);
    // The lane colours: `farbe` (nullptr or not set: black on the window colour) on the combos,
    // over the selection font; on analogue tracks the lane label gets the font and, while skins
    // are on, the lane's colours.
    void SetzeFarben(const tSlotFarbe* farbe, bool skins);
    // Appends a name to the driver list (a name already there is not added twice).
    void AddFahrer(const QString& name);
    // The driver (car) list down to the blank entry, which is chosen; the change handlers run.
    // Emptying the driver list also forgets the team name.
    void LeereFahrerListe();
    void LeereFahrzeugListe();
    // Widths of the driver and car combos and the row height.
    void SetzeBreiten(int fahrerBreite, int fahrzeugBreite, int hoehe);
    // Where a column starts in the row, and the code column's width.
    int SpaltenLinks(const QWidget* spalte) const;
    int SlotBreite() const;
    QString FahrerText() const;
    QString FahrzeugText() const;
    // Lane or code 0..8 (0 = none).
    int Kode() const { return m_Kode; }
    int Steckplatz() const { return m_Steckplatz; }
    // The icon the refuelling button shows (its hint is the button's tooltip).
    int TankenBild() const { return m_TankenBild; }

    // The binding mode of the grid (1 none, 2 the button cbFahrzeugFahrerBinden, 3 the button
    // cbFahrzeugSlotBinden): which favourite or last setting a choice brings back and stores.
    int Bindung = 1;

    // Runs after every code change (the grid marks duplicate codes).
    std::function<void()> KodeGeaendert;
    // The team the row's drivers belong to (series team race); empty otherwise.
    QString TeamName;

    // Program-wide: opens the car editor in its refuelling mode, modally, for the car with
    // that id and caption. Unset, the refuelling button opens nothing.
    static inline std::function<void(qint64 fahrzeugId, const QString& titel)> FahrzeugEditor;

    TLwPictureComboBox* cbFahrer = nullptr;
    TLwPictureComboBox* cbFahrzeug = nullptr;
    QComboBox* cbSlot = nullptr;
    QSpinBox* seAnzahlGhost = nullptr;
    QToolButton* sbTanken = nullptr;
    QLabel* anaSlot = nullptr;

private:
    void SlotChange();
    void FahrerChange();
    void FahrzeugChange();
    void TankenClick();
    // The refuelling button for the loaded car (nullptr: none) and the row's driver.
    void ZeigeTanken(const tFahrzeugData* fahrzeug);
    // The series code chosen without storing it as a favourite or last setting: the series'
    // seating is no choice of the user's.
    void WaehleSerienKode();

    int m_Steckplatz;
    int m_Kurs = 0;
    int m_Kode = 0;
    bool m_Serie = false;
    int m_SerienKode = 0;     // a series row's code on a digital track (0: none)
    int m_MaxGeschwStufe = 0; // the chosen driver's speed cap
    int m_TankenBild = 0;
};
