// The program's provider of race-screen values from outside the race records: the series
// values (TSerieWertQuellen) and the scripts' variables from the variable store
// (fsVariablenManager), with the bar colours scripts set.
//
// Threading: window thread (the screens' drawing). Every answer is one copy taken under the
// store's lock; none takes the kernel's lock.
#pragma once

#include "series/USerieWertQuellen.h"

class TfsWertQuellen : public TSerieWertQuellen
{
public:
    bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ, QString& text,
                        qint64& ganz, double& real) const override;
    bool SkriptBarFarbe(const QString& paket, const QString& name, TColor& farbe) const override;
    bool GlobaleSkriptVariable(int nummer, TLwSkriptTyp& typ, QString& text, qint64& ganz,
                               double& real) const override;
};

// The program's one provider; the race window puts it into the screens' snapshot.
const TfsWertQuellen& ProgrammWertQuellen();
