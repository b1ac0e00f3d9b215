#include "devices/cu/UCuMeldung.h"

#include "core/ULogFileHelper.h"

void TCuMeldung::Fehler(const QString& text)
{
    Setze(text);
    LogCaRzCu(text);
}
