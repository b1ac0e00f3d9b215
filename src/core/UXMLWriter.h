// Converters between two shared records and their keys in XML value documents: the refuelling
// simulation consumption (tTankSimuVerbrauch) and the Control Unit car settings
// (tControlCenterCU). All keys are root children of the document; the writers append them in a
// fixed order, the readers find each by name.
//
// Floating-point values are written with one decimal and a decimal comma and read with the
// tolerant conversion ("5,0" and "5.0" both work; no number gives 0). Documents of the older
// form carry whole-number consumption keys instead; the readers convert them (see
// LeseTankSimuVerbrauch). The writers write only the new keys.
//
// Threading: TXMLWriter holds no state; any thread may use it (each with its own TXMLHelper).
#pragma once

#include "core/ULkData.h"

class TXMLHelper;

class TXMLWriter
{
public:
    // Keys "TankverbrauchFahrzeugAktiv" .. "edTankWartezeitVorTanken".
    static void SchreibeTankSimuVerbrauch(TXMLHelper& xml, const tTankSimuVerbrauch& wert);
    // Every field is read (a missing key gives 0, false or an empty text). When the fast
    // consumption reads 0, the old keys "stbVerbrauchSchnell", "stbVerbrauchLangsam",
    // "edRzSchnell", "edRzLangsam" are converted; without them the defaults 5.0, 3.0, 7.0, 10.0
    // are set.
    static void LeseTankSimuVerbrauch(TXMLHelper& xml, tTankSimuVerbrauch& wert);
    // Keys "CUTankInhalt" .. "CUTankWartezeitVorTanken", the tables as "CUGeschwTankTabelle0"
    // .. "15" and "CUBremsTankTabelle0" .. "15", the consumption with the prefix "CU"/"CUs".
    static void SchreibeControlCenterCU(TXMLHelper& xml, const tControlCenterCU& wert);
    static void LeseControlCenterCU(TXMLHelper& xml, tControlCenterCU& wert);
};

// The program-wide instance (the members are static, so it may also be used without it).
extern TXMLWriter* XMLWriter;
void ErzeugeXMLWriter();
void FreigebeXMLWriter();
