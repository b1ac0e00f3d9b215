#pragma once

#include "core/Meldungen.h"

#include <QStringList>

// The texts of the messages recorded since the last LoescheAufgezeichneteMeldungen().
inline QStringList Meldungstexte()
{
    QStringList texte;
    for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
        texte << m.Meldung.Text;
    return texte;
}
