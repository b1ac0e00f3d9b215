// TFrameBarListObjects: the race list bar in the start centre's frame bar. Under "Einfaches
// Rennen" the single-race favourites, under "Serien Rennen" the series races in the folders
// "Favoriten", "Aktiv" and "Archiv". The tree shows the folders as root nodes and the entries as
// leaves (marked by their data value); the button "Neu" and a popup menu on the entries act on
// them through TBarListAblauf (race/UBarListObjects.h), which holds the start centre's
// callbacks.
//
// Window thread only.
#pragma once

#include "race/UBarListObjects.h"

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameBarListObjects : public QWidget
{
    Q_OBJECT
public:
    TFrameBarListObjects(QWidget* owner, int listArt);

    // Puts a bar of the kind into item `index` of the start centre's frame bar in place of the
    // widget there (which is freed) and returns it; the caller wires the callbacks of Ablauf().
    static TFrameBarListObjects* FuelleFrameBarItem(QToolBox* frameBar, int index, int listArt);

    // Refills the folder's node from the object store; "Archiv" stays collapsed.
    void FuelleOrdner(const QString& ordner);
    TBarListAblauf& Ablauf() { return m_Ablauf; }

    // The entry's node (nullptr when the folder does not list it).
    QTreeWidgetItem* Eintrag(const QString& ordner, const QString& name) const;
    QTreeWidgetItem* OrdnerKnoten(const QString& ordner) const;
    // The entry is selected and the menu adapted to its folder, as a click does.
    void WaehleEintrag(QTreeWidgetItem* knoten);
    // The button's caption and "Speichern" for the current race kind (single race or series).
    void ZeigeKnopf();

    QTreeWidget* tv = nullptr;
    QPushButton* btnNeu = nullptr;
    QMenu* pmListe = nullptr;
    QAction* miFavo = nullptr;
    QAction* miArchiv = nullptr;
    QAction* miLaden = nullptr;
    QAction* miNeuBasis = nullptr;
    QAction* miSpeichern = nullptr;
    QAction* miBearbeiten = nullptr;
    QAction* miUmbenenen = nullptr;
    QAction* miKopieren = nullptr;
    QAction* miLoeschen = nullptr;

private:
    // The selected entry and its folder; false after "Keine Auswahl getroffen !".
    bool Auswahl(QString& name, QString& ordner) const;
    void PasseMenuAn(const QString& ordner);
    void NeuClick();
    void LadenClick();
    void SpeichernClick();
    void FavoClick();
    void ArchivClick();
    void KontextMenu(const QPoint& stelle);
    void MarkiereGeladen(QTreeWidgetItem* knoten);

    TBarListAblauf m_Ablauf;
};
