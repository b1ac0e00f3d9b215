// The series values the race screens show (TLwWertQuellen, ULwWerte.h): live standings of the
// heat being raced, the certificate's standings, series texts and counts, the next drivers of
// a lane and the qualifying place a time would give.
//
// The heat is GlobalData->SerieDaten.AktuelleRennList, the series AktuelleSerie; without them
// every answer is the neutral one. The race window puts SerienWertQuellen() into the screens'
// snapshot (ScreenDaten().Quellen).
//
// Threading: window thread (the screens' drawing). Every answer holds SerieLock while it reads
// the model; none takes the kernel's lock.
#pragma once

#include "screens/ULwWerte.h"

class TSerieWertQuellen : public TLwWertQuellen
{
public:
    bool UrkundeWirdGedruckt() const override;
    bool SerieLaeuft() const override;
    // The summed standings of the lane-change heat ("MitSlotwechsel", heat 1).
    bool SpurwechselListe(std::vector<TLwSpurwechselEintrag>& liste) const override;
    // Certificate: the summed standings of the chosen race day and heat; otherwise the live
    // standings of the heat being raced. Empty beyond the list and for place 0.
    QString SeriePlatzText(int nummer, int platz) const override;
    bool SeriePlatzRunden(int platz, qint32& runden) const override;
    QString SerienText(int nummer) const override;
    // The driver on that lane in the next open race after the one being raced.
    QString NaechsteFahrer(int slot) const override;
    bool SerienZahl(int nummer, int slot, qint32& wert) const override;
    bool QualiPlatzBeiZeit(const QString& fahrer, qint32 zeit, qint32& platz) const override;
};

// The program's one provider.
const TSerieWertQuellen& SerienWertQuellen();
