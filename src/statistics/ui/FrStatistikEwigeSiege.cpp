/*
 * Lists all-time wins through the base class's Lies: the first callable reads into a
 * TStatistikListe without touching the page, the second moves the finished list into the view.
 * After a delete the whole list is read again.
 */
#include "statistics/ui/FrStatistikEwigeSiege.h"

#include "core/Meldungen.h"
#include "statistics/UStatistikEwigeZaehler.h"

#include <QHeaderView>
#include <QTreeView>

TFrameStatistikEwigeSiege::TFrameStatistikEwigeSiege(QWidget* parent, const QString& rennbahn,
                                                     int art, const QString& titel)
    : TFrameBaseStatistik(parent, rennbahn, art, titel,
                          QStringLiteral("\\Software\\LapwerkV2\\FrameEwigeSiege"))
{
    setObjectName(QStringLiteral("FrameStatistikEwigeSiege"));
    // In a constructor the virtual call runs this class's Fuelle, not one of a further derived
    // class.
    Fuelle();
}

void TFrameStatistikEwigeSiege::Fuelle()
{
    Lies<TStatistikListe>(
        kListe,
        [](TStatistikListe& liste, QString* fehler) { return LeseEwigeSiege(liste, fehler); },
        [this](TStatistikListe& liste) {
            ZeigeListe(std::move(liste));
            // Name order as read, until the user sorts by a column; the arrows show then.
            Sortiere(-1, Qt::AscendingOrder, true);
        });
}

void TFrameStatistikEwigeSiege::LoeschenClick()
{
    LoescheUndFuelleNeu();
}
