/*
 * Fills the master database with a fixed set of tracks, drivers and cars for race tests. The
 * device list of each track is built in memory as a TDevList, turned into XML text and stored in
 * the track's own row. Every insert goes through one helper that needs a connected DataModul2 and
 * passes the failure reason up. The variant with cache runs the inserts first and builds the cache
 * last.
 */
#include "TestRennbahnDaten.h"

#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"

namespace TestRennbahnDaten {

namespace {

// A box whose inputs 1..lanes count the laps of their lane and whose outputs 1..7 show the
// start-light functions 0..6.
QString BoxListe(int spuren)
{
    TDevList liste;
    TDevice* box = liste.AddDevice(dtSensorModul, -1);
    for (int e = 1; e <= spuren; ++e) {
        box->Eingang[e].StartZiel = 1;
        box->Eingang[e].Slot = e;
    }
    // Outputs count from 1 but functions from 0, hence the shift: function 0 lands on output 1,
    // function 6 on output 7.
    for (int f = 0; f <= 6; ++f)
        box->Schaltregel[f + 1][0][f].Aktiv = true;
    return liste.SchreibeXML();
}

QString CUListe()
{
    TDevList liste;
    TDevice* cu = liste.AddDevice(dtCCU30352, -1);
    cu->CCU_Startampel = true;
    return liste.SchreibeXML();
}

// A missing data module counts as a failed write and gets its own text. The caller may pass null
// for fehler; the reason is then dropped.
bool Schreibe(const QString& sql, const TSqlParameter& p, QString* fehler)
{
    if (DataModul2 && DataModul2->ExecStamm(sql, p))
        return true;
    if (fehler)
        *fehler = DataModul2 ? DataModul2->LetzterFehler() : QStringLiteral("keine Datenbank");
    return false;
}

} // namespace

bool Fuelle(QString* fehler)
{
    const QString daten = QStringLiteral("<items><Len>1000</Len><SecurityTime>1000</SecurityTime>"
                                         "<Relation>32</Relation></items>");
    const struct
    {
        QString Name;
        int Spuren;
        int Typ;
        QString Geraete;
    } bahnen[] = {
        {Analogbahn, 2, 0, BoxListe(2)},
        {Digitalbahn, 4, 2, BoxListe(4)},
        {CUBahn, 6, 1, CUListe()},
    };
    // The first failed insert ends the whole fill. No transaction is opened here, so a false
    // return can leave earlier rows behind.
    for (const auto& b : bahnen)
        if (!Schreibe(QStringLiteral("Insert into CourseItems (Course,Activ,CountOfSlots,CourseTyp,"
                                     "Picture,FullName,sDirID,XMLData,XMLDeviceList,Mode) values "
                                     "(:Course,1,:Slots,:Typ,'',:Course,'|-3|',:Daten,:Geraete,0)"),
                      {{QStringLiteral("Course"), b.Name},
                       {QStringLiteral("Slots"), QVariant(b.Spuren)},
                       {QStringLiteral("Typ"), QVariant(b.Typ)},
                       {QStringLiteral("Daten"), daten},
                       {QStringLiteral("Geraete"), b.Geraete}},
                      fehler))
            return false;
    // Shortname is the first three characters, so "Clara" is stored with "Cla"; the four results
    // differ from each other.
    for (const char* name : {"Anna", "Bernd", "Clara", "Dieter"})
        if (!Schreibe(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture,"
                                     "Shortname) values (:Driver,1,'|-1|','',:Kurz)"),
                      {{QStringLiteral("Driver"), QString::fromUtf8(name)},
                       {QStringLiteral("Kurz"), QString::fromUtf8(name).left(3)}},
                      fehler))
            return false;
    const struct
    {
        const char* Name;
        int Typ; // 3: every track kind
    } autos[] = {{"Anna Wagen", 3}, {"Bernd Wagen", 3}, {"Digital Flitzer", 2}};
    for (const auto& a : autos)
        if (!Schreibe(QStringLiteral("Insert into CarItems (Car,Activ,CarType,CarID,XMLData,"
                                     "sDirID) values (:Car,1,:Typ,0,'','|-2|')"),
                      {{QStringLiteral("Car"), QString::fromUtf8(a.Name)},
                       {QStringLiteral("Typ"), QVariant(a.Typ)}},
                      fehler))
            return false;
    return true;
}

bool FuelleMitCache(QString* fehler)
{
    // On failure this returns before the cache is created, so the caller has none from this call
    // to free.
    if (!Fuelle(fehler))
        return false;
    ErzeugeDBCache(30, 25);
    return true;
}

} // namespace TestRennbahnDaten
