// TFrameAuswahlOneFahrer: one row of the driver selection grid, standing for controller
// socket n: driver, car and lane (analogue) or code (digital), the ghost count for "Ghost"
// and the refuelling button.
//
// Threading: main thread.
#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

class TFrameAuswahlOneFahrer : public QWidget
{
    Q_OBJECT
public:
    TFrameAuswahlOneFahrer(int steckplatz, QWidget* parent = nullptr);

    // Prepares the row for the track kind and its lane entry; `serie` hides the ghost count.
    void InitZeile(int kurs, int spur, bool serie);
    // Digital tracks: selects code n and runs the code change.
    void SetzeSpur(int n);
    // Selects the name; a blank or missing name selects the blank entry.
    void SetzeFahrer(const QString& name);
    void SetzeFahrzeug(const QString& name);
    QString FahrerText() const;
    QString FahrzeugText() const;
    // Lane or code 0..8 (0 = none).
    int Kode() const { return m_Kode; }
    int Steckplatz() const { return m_Steckplatz; }

    // The binding mode of the grid (1 none, 2 the button cbFahrzeugFahrerBinden, 3 the button
    // cbFahrzeugSlotBinden): which favourite or last setting a choice brings back and stores.
    int Bindung = 1;

    // Runs after every code change (the grid marks duplicate codes).
    std::function<void()> KodeGeaendert;

    QComboBox* cbFahrer = nullptr;
    QComboBox* cbFahrzeug = nullptr;
    QComboBox* cbSlot = nullptr;
    QSpinBox* seAnzahlGhost = nullptr;
    QToolButton* sbTanken = nullptr;
    QLabel* anaSlot = nullptr;

private:
    void SlotChange();
    void FahrerChange();
    void FahrzeugChange();

    int m_Steckplatz;
    int m_Kurs = 0;
    int m_Kode = 0;
    bool m_Serie = false;
};
