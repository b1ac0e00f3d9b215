// "Wichtigste Renndaten": the text report of a single race (placings, fastest laps, speeds,
// track records) as lines of the text report; lines beginning with "/B" print bold, columns
// are texts cut or padded with blanks to a fixed width.
//
// Threading: any thread; works on a copy of the race records.
#pragma once

#include <QStringList>

struct tRennDatenKopie;

QStringList RennberichtZeilen(const tRennDatenKopie& daten);
