// Names of drivers, cars and tracks compared and sorted by German rules: "Ä" sorts with "A",
// "ß" with "ss", and letter case is ignored where the program matches names without regard to
// case ("müller" finds "MÜLLER", "Straße" finds "STRASSE"). The database's own UPPER() and
// ORDER BY know only ASCII, so the program fetches the rows and compares here.
//
// Threading: an instance belongs to one thread; create one per operation.
#pragma once

#include <QCollator>
#include <QString>

class TNamenVergleich
{
public:
    TNamenVergleich();

    // <0, 0, >0 ignoring letter case.
    int Vergleiche(const QString& a, const QString& b) const;
    // Equal ignoring letter case (German rules).
    bool Gleich(const QString& a, const QString& b) const { return Vergleiche(a, b) == 0; }
    // Sort order: by the case-free comparison, names equal there in a fixed case-sensitive
    // order, so a sorted list never depends on the order the rows arrived in.
    bool Vor(const QString& a, const QString& b) const;

private:
    QCollator m_OhneGross;
    QCollator m_MitGross;
};
