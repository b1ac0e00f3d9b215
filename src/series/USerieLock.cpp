#include "series/USerieLock.h"

std::recursive_mutex& SerieLock()
{
    // Built on first use; lives until the program ends, after every thread that uses it.
    static std::recursive_mutex sperre;
    return sperre;
}
