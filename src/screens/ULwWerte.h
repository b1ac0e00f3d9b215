// The live value of a race-screen text variable, read from a copy of the race records.
//
// The screens and the online link never read the kernel's records field by field: once per
// refresh they take a copy under the kernel's lock (KopiereRennDaten, ULkData.h) and read
// every variable from that copy through LeseVariablenWert. The result is a text, an integer
// (milliseconds for times) or a floating-point value, which TLwFormat (ULwFormat.h) turns
// into the text shown; for an integer the caller hands the value to TLwFormat::FormatValue.
//
// Values that live outside the race records (series standings, script variables, the race
// list of a lane-change screen) come through TLwWertQuellen, which the series model and the
// script runtime fill in; without them those variables show nothing.
//
// Threading: LeseVariablenWert reads only what the context points at; the caller owns the
// copies and keeps them unchanged during the call.
#pragma once

#include "core/ULkData.h"
#include "screens/ULwFormat.h"

#include <QString>
#include <vector>

struct TLwWert
{
    enum TArt { waKein, waText, waGanz, waReal };
    TArt Art = waKein; // waKein: no source, the element shows nothing
    QString Text;
    qint32 Ganz = 0;
    double Real = 0.0;
    bool ZweiteFarbe = false; // the slot holds the race's fastest lap ("fcn")
};

// One entry of the series race list a lane-change screen shows.
struct TLwSpurwechselEintrag
{
    QString Fahrer;
    qint32 Runden = 0;
    qint32 Zeit = 0; // ms
};

// Providers of values outside the race records. Every function has a neutral answer, so a
// provider overrides what it knows.
class TLwWertQuellen
{
public:
    virtual ~TLwWertQuellen() = default;

    // A series certificate is being printed.
    virtual bool UrkundeWirdGedruckt() const { return false; }
    // A series race runs.
    virtual bool SerieLaeuft() const { return false; }
    // The standings of a simple race with lane change, best first; false when none runs.
    virtual bool SpurwechselListe(std::vector<TLwSpurwechselEintrag>& liste) const { return false; }
    // "crplatz", "crpunkte", "crfahrer" of the place (certificate or live standings).
    virtual QString SeriePlatzText(int nummer, int platz) const { return {}; }
    // Laps of the entry at the place while a certificate is printed; false when none.
    virtual bool SeriePlatzRunden(int platz, qint32& runden) const { return false; }
    // "crname", "crrenntag", "crdurchgang", "cranzahlrennen...", "craktuellesrennen".
    virtual QString SerienText(int nummer) const { return {}; }
    // "crnextfahrer" of the slot.
    virtual QString NaechsteFahrer(int slot) const { return {}; }
    // "crpositiongesamt", "srgruppennr", "srgruppeneinzelrennennr"; false when none.
    virtual bool SerienZahl(int nummer, int slot, qint32& wert) const { return false; }
    // The qualifying place a driver would take with that time; false when none.
    virtual bool QualiPlatzBeiZeit(const QString& fahrer, qint32 zeit, qint32& platz) const
    {
        return false;
    }
    // A script variable of a package: its kind and value; false when it does not exist.
    virtual bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ,
                                QString& text, qint64& ganz, double& real) const
    {
        return false;
    }
    // The bar colour scripts gave a script variable of a package; false when it has none.
    virtual bool SkriptBarFarbe(const QString& paket, const QString& name, TColor& farbe) const
    {
        return false;
    }
    // The numbered global script variable ("GlobalPackageXXX").
    virtual bool GlobaleSkriptVariable(int nummer, TLwSkriptTyp& typ, QString& text, qint64& ganz,
                                       double& real) const
    {
        return false;
    }
};

struct TLwWertKontext
{
    const tRennDatenKopie* Renn = nullptr;   // copy taken under the kernel's lock (required)
    const tSingleAusgabe* Ausgabe = nullptr; // the output helper's values (main thread)
    QString RennbahnName;                    // the active track
    QString RennbahnFullName;
    bool SerienRennen = false;      // a series race runs (GlobalData->SerieDaten.SerieAktiv)
    bool SpurwechselRennen = false; // a single race with lane change
    // The race list of a lane-change screen; nullptr for other screens.
    const std::vector<TLwSpurwechselEintrag>* Spurwechsel = nullptr;
    const TLwWertQuellen* Quellen = nullptr;
    QString SubScreenName; // package of "scriptVariable" names
};

// What an element asks for: its catalogue number, element number ("nr"), the slot resolved
// from it (0 when none or not in use), "mst", "option", "addonvariablename" and "sort".
struct TLwVarBindung
{
    int Nummer = -1;
    int Nr = 0;
    int Slot = 0;
    int Mst = 1;
    QString Option;
    QString AddonVariablenName;
    int Sort = 0;
};

// The variable's value. Slot variables give waKein without a slot; track-wide ones (race
// clock, records of the track, series texts) do not need one.
TLwWert LeseVariablenWert(const TLwVarBindung& bindung, const TLwWertKontext& kontext,
                          const TLwFormat& format);

// The full text an element shows: the value formatted (FormatValue for integers) with prefix
// and post text. `format` keeps the colour and redraw results of FormatValue; `zweiteFarbe`
// says whether the text is drawn in "fcn".
QString VariablenText(const TLwVarBindung& bindung, const TLwWertKontext& kontext,
                      TLwFormat& format, bool* zweiteFarbe = nullptr);
