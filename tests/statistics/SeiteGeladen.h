// Waits for the answers of a statistics page's reads, which run on the page's reader thread.
#pragma once

#include "common/WarteBis.h"
#include "statistics/ui/FrBaseStatistik.h"

#include <QWidget>

// True at once for no page.
inline bool Geladen(const QWidget* seite)
{
    const auto* basis = qobject_cast<const TFrameBaseStatistik*>(seite);
    return !basis || WarteBis([basis] { return !basis->Laedt(); });
}

inline bool Geladen(const QWidget& seite)
{
    return Geladen(&seite);
}
