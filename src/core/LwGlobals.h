#pragma once
// The one place where the program-wide records and service objects are created and freed, in
// a known order (no static initialisation order). The program calls ErzeugeGlobals() once
// after the application object exists and FreigebeGlobals() at its end; tests call the
// functions of the unit they need (e.g. ErzeugeLkData) to start from fresh objects.
//
// Order of creation (freed in reverse):
//   1. the shared records of ULkData: GlobalData, FahrerData, FahrzeugData, ExtendedData,
//      SingleAusgabe, RealTimeCriticalSection, TimerData

void ErzeugeGlobals();
void FreigebeGlobals();
