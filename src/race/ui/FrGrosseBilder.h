// A picture list of the starting-field wizard ("FrameGrosseBilderWizardFahrer" or
// "...Fahrzeuge"): the active drivers or cars as 45 x 45 pictures in icon view, a popup menu of
// the wizard's rows and a hidden full copy that the car search filters from. Items may be
// dragged onto a row's matching box, or double-clicked into the next free row.
//
// The lists fill with names only. A picture is read when its item is first painted, by the
// tile loader off the window thread; until it has come the item shows an empty box of the
// picture's size. The pictures shown are kept in a bounded cache, so a club of thousands holds
// the pictures the user has looked at lately, not all of them.
//
// Window thread only.
#pragma once

#include "core/UKachelLader.h"

#include <QCache>
#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <functional>

class QMenu;
class TDBCache;
class TGrosseBilderDelegate;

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
    static constexpr int RolleBild = Qt::UserRole + 1; // the item's picture, 0.. (-1: none)
    // The most pictures held: more than a large screen shows at once.
    static constexpr int MaxGehalten = 600;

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

    // The item's picture, or the empty box while it is not held.
    QPixmap Bild(const QListWidgetItem* item) const;
    // The item is painted: its picture is asked for unless it is held or on its way.
    void BildGezeigt(const QListWidgetItem* item);
    // Whether the item shows what it will show (its picture is held, or it has none).
    bool BildDa(const QListWidgetItem* item) const;
    // Whether every item of lv in sight shows its picture.
    bool SichtbareBilderDa() const;
    // Pictures held now.
    int GehalteneBilder() const { return int(m_Gehalten.size()); }

    TGrosseBilderListe* lv = nullptr;
    QListWidget* lvCopy = nullptr;
    QMenu* pmZiele = nullptr;

private:
    // Names from entry 1 on (entry 0 of the cache's lists is the blank); picture n - 1 of
    // `liste` (0 drivers, 1 cars) of the cache is name n's.
    void Fuelle(const QStringList& namen, const TDBCache& cache, int liste, int art);
    void Lade(int art);
    void BildGeladen(quint64 schluessel, const QImage& bild);

    TGrosseBilderDelegate* m_Delegate = nullptr;
    QList<tKachelAuftrag> m_Bilder;
    quint32 m_Fuellung = 0; // pictures of an earlier filling are dropped
    QCache<int, QPixmap> m_Gehalten;
    QSet<int> m_Unterwegs;
    QPixmap m_Leer;
    TKachelLader m_Lader;
};
