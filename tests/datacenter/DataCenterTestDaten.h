// Rows for the data centre's tests, written into the master database of a connected
// DataModul2 (TProgrammUmgebung(true)). Fails the running test when a row cannot be written.
#pragma once

#include "core/UDatabase2.h"

#include <QString>
#include <gtest/gtest.h>

namespace DataCenterTestDaten {

// ASSERT_TRUE leaves only the function it stands in, so this must return void. After a failed row
// the calling test is marked as failed but runs on with that row missing.
inline void Schreibe(const QString& sql, const TSqlParameter& p)
{
    ASSERT_TRUE(DataModul2->ExecStamm(sql, p)) << qPrintable(DataModul2->LetzterFehler());
}

// A category with a confirmed count (sortID, "OK") or, with an empty sortID, an uncounted one.
inline void Kategorie(int id, const QString& name, int typ, int lastID,
                      const QString& sortID = QString())
{
    // An sortID of "2" is stored as SortID "2" with ReserveA "OK". An empty one leaves both
    // columns empty, so ReserveA never confirms a count that was not given.
    Schreibe(QStringLiteral("insert into ExplorerItems (ID, Name, TypID, LastID, SortID, "
                            "ReserveA) values (:ID, :N, :T, :L, :S, :R)"),
             {{"ID", id},
              {"N", name},
              {"T", typ},
              {"L", lastID},
              {"S", sortID},
              {"R", sortID.isEmpty() ? QString() : QStringLiteral("OK")}});
}

// sDirID is the list of category IDs between bars: "|4|9|" puts the driver into 4 and 9, "|-1|"
// only under the drivers' root. The short name is the first three letters, or the whole name if it
// is shorter.
inline void Fahrer(const QString& name, const QString& sDirID, int activ = 1,
                   const QString& bild = QString())
{
    Schreibe(QStringLiteral("insert into DriverItems (Driver, Shortname, FullName, Activ, "
                            "Picture, sDirID) values (:D, :K, :F, :A, :P, :S)"),
             {{"D", name},
              {"K", name.left(3)},
              {"F", name + QStringLiteral(" Voll")},
              {"A", activ},
              {"P", bild},
              {"S", sDirID}});
}

// The car is written as active. The service switch and the service light are plain numbers stored
// as given, with no check that they fit together.
inline void Fahrzeug(const QString& name, const QString& sDirID, int carType, int serviceAktiv,
                     int ampel, const QString& bild = QString())
{
    Schreibe(QStringLiteral("insert into CarItems (Car, FullName, Activ, CarType, Picture, "
                            "sDirID, ServiceAktiv, ServiceAmpel) values (:C, :F, 1, :T, :P, :S, "
                            ":SA, :AM)"),
             {{"C", name},
              {"F", name + QStringLiteral(" Modell")},
              {"T", carType},
              {"P", bild},
              {"S", sDirID},
              {"SA", serviceAktiv},
              {"AM", ampel}});
}

// The list is fixed to '|-3|', so a track from here belongs to no category of its own.
inline void Rennbahn(const QString& name, int courseTyp, const QString& bild = QString())
{
    Schreibe(QStringLiteral("insert into CourseItems (Course, FullName, Activ, CourseTyp, "
                            "Picture, sDirID) values (:C, :F, 1, :T, :P, '|-3|')"),
             {{"C", name}, {"F", name + QStringLiteral(" Info")}, {"T", courseTyp}, {"P", bild}});
}

} // namespace DataCenterTestDaten
