/*
 * Shows one record list per page, the kind deciding the sort direction and which menu actions
 * appear. Fuelle reads and sorts in the first callable and shows the rows in the second. The bar
 * chart works from the list view, while the best list is read separately with its own request.
 */
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/UStatistikRekordListe.h"
#include "statistics/ui/FoDruckDieBesten.h"
#include "statistics/ui/FoGrafStatistik2.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

TFrameStatistikRundenRekorde::TFrameStatistikRundenRekorde(QWidget* parent, const QString& rennbahn,
                                                           int art, const QString& titel)
    : TFrameBaseStatistik(parent, rennbahn, art, titel,
                          QStringLiteral("\\Software\\LapwerkV2\\FrameRundenRekorde"))
{
    setObjectName(QStringLiteral("FrameStatistikRundenRekorde"));
    miGrafik->setText(QStringLiteral("Säulengrafik"));
    miGrafik->setVisible(art >= 2 && art <= 4);
    // Kind 3 gets the chart but no best list, as Kartengrafik1Click tells apart only drivers and
    // cars.
    Kartengrafik1 = pmListView->addAction(Symbol(95, 16), QStringLiteral("Bestenliste"));
    Kartengrafik1->setVisible(art == 2 || art == 4);
    connect(miGrafik, &QAction::triggered, this, &TFrameStatistikRundenRekorde::miGrafikClick);
    connect(Kartengrafik1, &QAction::triggered, this,
            &TFrameStatistikRundenRekorde::Kartengrafik1Click);
    Fuelle();
}

void TFrameStatistikRundenRekorde::Fuelle()
{
    // By the fifth column: lap time, station or sector.
    const Qt::SortOrder richtung = Art() == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Both callables capture the same direction, so the order of the rows and the one given to
    // Sortiere agree: ascending for kind 1, descending for the others.
    Lies<TStatistikListe>(
        kListe,
        [art = Art(), bahn = Rennbahn(), richtung](TStatistikListe& liste, QString* fehler) {
            if (!LeseRekordListe(art, bahn, liste, fehler))
                return false;
            SortiereStatistikZeilen(liste.Zeilen, 4, richtung);
            return true;
        },
        [this, richtung](TStatistikListe& liste) {
            ZeigeListe(std::move(liste));
            Sortiere(4, richtung, false);
        });
}

void TFrameStatistikRundenRekorde::LoeschenClick()
{
    LoescheUndEntferne();
}

void TFrameStatistikRundenRekorde::miGrafikClick()
{
    if (AnzahlZeilen() == 0)
        return;
    TFormGrafStatistik2 grafik(this);
    grafik.Prepare(Titel(), lv);
    grafik.exec();
}

void TFrameStatistikRundenRekorde::Kartengrafik1Click()
{
    const TDieBestenArt art = Art() == 4 ? TDieBestenArt::Fahrzeuge : TDieBestenArt::Fahrer;
    // Runs under kDruck, apart from the list's kListe. The data path is copied before the read
    // starts and is empty if GlobalData is null.
    Lies<std::vector<TDieBestenItem>>(
        kDruck,
        [art, bahn = Rennbahn(), pfad = GlobalData ? GlobalData->DatenPfad : QString()](
            std::vector<TDieBestenItem>& items, QString* fehler) {
            if (LeseDieBesten(art, bahn, pfad, items, fehler))
                return true;
            // Reads *fehler unchecked, so Lies has to pass a valid pointer.
            LogSystem(QStringLiteral("Bestenliste: ") + *fehler);
            return false;
        },
        [this, art](std::vector<TDieBestenItem>& items) {
            TFormDruckDieBesten druck;
            druck.Art = art;
            druck.Rennbahn = Rennbahn();
            druck.SetzeItems(std::move(items));
            druck.ZeigeVorschau(this);
        });
}
