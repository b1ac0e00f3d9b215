/*
 * Lists the all-time counters of drivers or cars, read and sorted in the first callable given to
 * Lies and shown by the second.
 */
#include "statistics/ui/FrStatistikEwigeZaehler.h"

#include "core/Meldungen.h"
#include "statistics/UStatistikEwigeZaehler.h"

TFrameStatistikEwigeZaehler::TFrameStatistikEwigeZaehler(QWidget* parent, const QString& rennbahn,
                                                         int art, const QString& titel)
    : TFrameBaseStatistik(parent, rennbahn, art, titel,
                          QStringLiteral("\\Software\\LapwerkV2\\FrameEwigeZaehler"))
{
    setObjectName(QStringLiteral("FrameStatistikEwigeZaehler"));
    Fuelle();
}

void TFrameStatistikEwigeZaehler::Fuelle()
{
    // Kind 22 reads with typ 1, any other kind with typ 0, so kind 21 gives the drivers.
    Lies<TStatistikListe>(
        kListe,
        [typ = Art() == 22 ? 1 : 0](TStatistikListe& liste, QString* fehler) {
            if (!LeseEwigeZaehler(typ, liste, fehler))
                return false;
            // Must name the same column and direction as the Sortiere call below, which tells the
            // view how the rows already lie.
            SortiereStatistikZeilen(liste.Zeilen, 0, Qt::DescendingOrder);
            return true;
        },
        [this](TStatistikListe& liste) {
            ZeigeListe(std::move(liste));
            Sortiere(0, Qt::DescendingOrder, false);
        });
}

void TFrameStatistikEwigeZaehler::LoeschenClick()
{
    LoescheUndFuelleNeu();
}
