// The record pages of the statistics centre (page kinds 1 to 6): lap records, the best laps per
// driver, per driver and slot and per car, top-speed and sector records of one track or all
// tracks. The driver, slot and car lists open a bar chart ("Säulengrafik"); the driver and car
// lists print a best list ("Bestenliste"). Column widths are kept under
// "\Software\LapwerkV2\FrameRundenRekorde".
//
// Window thread only.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

class TFrameStatistikRundenRekorde : public TFrameBaseStatistik
{
    Q_OBJECT
public:
    TFrameStatistikRundenRekorde(QWidget* parent, const QString& rennbahn, int art,
                                 const QString& titel);

    void Fuelle() override;
    // Deletes the selected rows after asking; the deleted rows leave the list.
    void LoeschenClick() override;
    // "Säulengrafik": the bar chart of the list, modal.
    void miGrafikClick();
    // "Bestenliste": the print preview of the best list of drivers (kind 2) or cars (kind 4),
    // once the reader thread has read its items ("Lade …" over the list meanwhile).
    void Kartengrafik1Click();

    QAction* Kartengrafik1 = nullptr;
};
