// A picture list of the starting-field wizard ("FrameGrosseBilderWizardFahrer" or
// "...Fahrzeuge"): the active drivers or cars as 45 x 45 pictures in icon view, a popup menu of
// the wizard's rows and a hidden full copy that the car search filters from. Items may be
// dragged onto a row's matching box, or double-clicked into the next free row.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <functional>

class QMenu;

// The list view: drags carry the item's kind (1 driver, 2 car) and name.
class TGrosseBilderListe : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class TFrameGrosseBilder : public QFrame
{
    Q_OBJECT
public:
    static constexpr int BildGroesse = 45;
    static constexpr int RolleArt = Qt::UserRole; // 1 driver, 2 car

    explicit TFrameGrosseBilder(QWidget* parent = nullptr);

    // The active drivers (restricted to the driver categories of the race options unless a
    // series race is active), by name.
    void LadeFahrer();
    // The active cars of the track's kind (or of every kind), restricted to the car categories.
    void LadeFahrzeuge();
    // The popup menu's targets (caption, row number).
    void BaueMenue(const QList<QPair<QString, int>>& ziele);
    // lv holds the items of lvCopy whose caption contains the text (any letter case), or all of
    // them for an empty text.
    void Filtere(const QString& text);
    // The menu target of that row: the selected item goes to the row; nothing without one.
    void WaehleZiel(int zeile);

    // Assigning the selected item to a row; each list uses the one of its kind.
    std::function<void(int zeile, const QString& name)> FahrerZuweisen;
    std::function<void(int zeile, const QString& name)> FahrzeugZuweisen;
    // A double click on an item: it goes to the next free row (the wizard decides which).
    std::function<void(int art, const QString& name)> Doppelklick;

    TGrosseBilderListe* lv = nullptr;
    QListWidget* lvCopy = nullptr;
    QMenu* pmZiele = nullptr;

private:
    void Fuelle(const QStringList& namen, const QList<QImage>& bilder, int art);
};
