// The program's services for benchmarks of one window over a big club's data folder: message
// display, logs, settings (in a temporary file), the records, the XML writer, the extended
// settings, the database connected to the data folder of the program folder that
// LW_BENCH_PROGRAMMPFAD names (bench/erzeuge_grosser_verein.py fills one) and the icons.
// Fehler says why the benchmarks skip (no such folder, no database); freed in reverse order.
#pragma once

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDatenPfade.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "core/ui/FMainSymbole.h"

#include <QString>
#include <QTemporaryDir>

class TGrosserVereinDienste
{
public:
    TGrosserVereinDienste()
    {
        InstalliereMeldungsAnzeige(nullptr);
        ErzeugeLogFileHelper();
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        ErzeugeXMLWriter();
        ErzeugeExtendedKonfig();
        ErzeugeDataModul2();
        LadeSymbole();
        const QString programm = qEnvironmentVariable("LW_BENCH_PROGRAMMPFAD");
        if (programm.isEmpty()) {
            Fehler = QStringLiteral("LW_BENCH_PROGRAMMPFAD names no program folder of a big "
                                    "club (bench/erzeuge_grosser_verein.py)");
            return;
        }
        const TDatenPfadErgebnis pfade = ErmittleDatenPfade(programm);
        if (!pfade.Fehler.isEmpty()) {
            Fehler = pfade.Fehler;
            return;
        }
        UebernehmeDatenPfade(pfade.Pfade);
        if (!DataModul2->Verbinden())
            Fehler = DataModul2->LetzterFehler();
    }
    ~TGrosserVereinDienste()
    {
        FreigebeDataModul2();
        FreigebeExtendedKonfig();
        FreigebeXMLWriter();
        FreigebeLkData();
        FreigebeRegHelper();
        FreigebeLogFileHelper();
    }
    TGrosserVereinDienste(const TGrosserVereinDienste&) = delete;
    TGrosserVereinDienste& operator=(const TGrosserVereinDienste&) = delete;

    QString Fehler;

private:
    QTemporaryDir m_Einstellungen;
};
