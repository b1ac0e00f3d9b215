// The race-screen chooser ("Auswahl Rennbildschirm"): the category folders below the data
// folder's "RennBildschirm" as a tree and, for the selected category, its designs (folders
// holding "Vorschau.jpg") as 200 x 200 thumbnails. The result is the chosen design's path
// relative to "RennBildschirm" ("category/design", "/" as separator), empty when cancelled.
//
// One instance lives from the program start to its end and keeps its tree between uses.
// Settings: "RBSDirWidth" (tree width, at least 150) and "RBSTreeSelected" (the category
// chosen last).
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QImage>
#include <QRect>

class QListWidget;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TFormHoleNeuenScreen : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr int VorschauGroesse = 200;

    explicit TFormHoleNeuenScreen(QWidget* parent = nullptr);

    // Rebuilds the tree from "RennBildschirm" and expands it.
    void AktualisiereBaum();
    // Selects the category (path relative to "RennBildschirm") and lists its designs; false
    // when the tree has no such category.
    bool WaehleKategorie(const QString& relativerPfad);
    QString Kategorie() const { return m_Kategorie; }
    QString Ergebnis() const { return m_Ergebnis; }

    // The rectangle a picture of that size takes in the 200 x 200 square: as large as fits,
    // proportions kept, centred (halves rounded to even).
    static QRect VorschauRechteck(const QSize& bild);
    // The thumbnail of a design: "tn_Vorschau.jpg" of its folder, else "Vorschau.jpg", drawn
    // onto a white 200 x 200 square; a white square when neither can be read.
    static QImage ErzeugeVorschau(const QString& vorschauDatei);
    // The folder of the race screens ("<data folder>RennBildschirm").
    static QString RennBildschirmOrdner();

    QTreeWidget* tvOrdner = nullptr;
    QListWidget* lvScreens = nullptr;
    QSplitter* sSplitter1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void KategorieGeklickt(QTreeWidgetItem* item);
    void Uebernehmen();
    void Abbrechen();
    void SpeichereBaumBreite();

    QString m_Kategorie;
    QString m_Ergebnis;
};

// The program-wide chooser; created and freed by the program's entry point.
extern TFormHoleNeuenScreen* FormHoleNeuenScreen;
