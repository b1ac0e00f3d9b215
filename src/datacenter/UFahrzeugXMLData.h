// A car's XMLData document (CarItems.XMLData): root "items" with, in this order, the date in
// service, the information text, the scale, the refuelling supply's voltage without fuel
// simulation, the own-refuelling values, the Control Unit values and the car's audio items.
//
// Pure functions over the given records; main thread (the audio level belongs to it).
#pragma once

#include "core/ULkData.h"

#include <QDate>
#include <QString>

class TAudioEventItems;

struct tFahrzeugXMLDaten
{
    QDate ImEinsatzSeit;                    // written "dd.MM.yyyy"
    QString MoreInfo;                       // written XML-safe (EntferneXMLZeichen)
    QString Massstab = QStringLiteral("0"); // 0 = the track's scale
    qint32 SpgOhneTankSimu = 120;           // tenths of a volt
    tTankSimuVerbrauch TankSimu;
    tControlCenterCU ControlCenterCU;
};

// The document; audio may be nullptr (no audio items written). False with the German reason
// when it cannot be written (nothing is stored then).
bool ErzeugeFahrzeugXMLData(const tFahrzeugXMLDaten& d, const TAudioEventItems* audio,
                            QString& text, QString& fehler);
// Reads the document into d (and the audio level when given). A date in service that does not
// parse becomes today. False with the parser's text in fehler when the text is no document;
// an empty text is an empty document.
bool LeseFahrzeugXMLData(const QString& text, tFahrzeugXMLDaten& d, TAudioEventItems* audio,
                         QString& fehler);
