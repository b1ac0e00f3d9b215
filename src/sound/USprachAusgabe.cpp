/*
 * Defines the abstract speech output's destructor, so implementations can be deleted through it.
 */
#include "sound/USprachAusgabe.h"

TSprachAusgabe::~TSprachAusgabe() = default;
