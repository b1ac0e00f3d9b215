/*
 * Reports an out-of-range LkArray index through qFatal, which does not return.
 */
#include "core/ULkArray.h"

#include <QtGlobal>

void LkArrayIndexFehler(int index, int von, int bis)
{
    qFatal("Feldindex %d ausserhalb von %d..%d", index, von, bis);
}
