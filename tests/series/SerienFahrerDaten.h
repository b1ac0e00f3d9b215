// Drivers in the master database of the test's data folder for the series dialogs.
#pragma once

#include "core/UDatabase2.h"

#include <QString>

#include <initializer_list>

// Inserts the drivers with the given activity and folder list; false when one was refused.
inline bool FuegeSerienFahrerEin(std::initializer_list<const char*> namen, int aktiv = 1,
                                 const QString& sDirID = QStringLiteral("|-1|"))
{
    for (const char* name : namen)
        if (!DataModul2->ExecStamm(QStringLiteral("insert into DriverItems (Driver, Activ, "
                                                  "sDirID) values (:D, :A, :S)"),
                                   {{QStringLiteral("D"), QString::fromUtf8(name)},
                                    {QStringLiteral("A"), aktiv},
                                    {QStringLiteral("S"), sDirID}}))
            return false;
    return true;
}
