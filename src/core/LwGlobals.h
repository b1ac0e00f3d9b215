#pragma once
// The one place where the program-wide records and service objects are created and freed, in
// a known order (no static initialisation order). The program calls ErzeugeGlobals() once
// after the application object exists and FreigebeGlobals() at its end; tests call the
// functions of the unit they need (e.g. ErzeugeLkData) to start from fresh objects.
//
// Order of creation (freed in reverse):
//   1. the log files, so that everything after may log
//   2. the settings helper (registry values in the INI file)
//   3. the shared records of ULkData: GlobalData, FahrerData, FahrzeugData, ExtendedData,
//      SingleAusgabe, RealTimeCriticalSection, TimerData
//   4. the XML writer, the extended settings and the picture helper
//   5. the data module (its connections are opened later by the main window)
//   6. the USB box access (libusb), closed before the log files go
//   7. the speech engine, the statistics helper and the car property template
//   8. the race services: lap rows, fuel-station queue, status symbols, penalty points,
//      real-time helper (the real-time helper is freed first, before the USB access it uses)
//   9. the scripting services: script variables, add-on input variables, IO configuration
//      and named locks, add-on catalogue
//
// The objects the main window owns (favourites, series objects, audio event lists, the
// master-data cache) are created and freed by the main window itself.

void ErzeugeGlobals();
void FreigebeGlobals();
