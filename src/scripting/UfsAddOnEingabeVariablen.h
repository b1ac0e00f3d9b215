// The input variables of the add-ons: the values the user enters for an add-on on the add-on
// page. Each is defined by the add-on's "ConfigPackage.xml" (AddVariable) and may get a stored
// value from the race options before or after its definition is read (SetValue). An input
// variable is identified by its add-on name and its index together, both compared exactly.
//
// Threading: main thread only.
#pragma once

#include <QString>
#include <memory>
#include <vector>

// One input variable; all fields are texts.
struct TfsAddOnOneVar
{
    QString AddOnName;    // group, a dot, package
    QString Ordner;       // the package folder
    QString XMLIndex;     // the input's number in "ConfigPackage.xml" (decimal text)
    QString Wert;         // the user's value (for COMBO the index of the chosen entry)
    QString VarName;      // "name"
    QString Datatyp;      // "datatyp"
    QString Beschreibung; // "beschreibung"
    QString Set;          // "set" (the choices of a COMBO)

    // The variable holds a value worth storing with the race options.
    bool HatWert() const { return !Wert.isEmpty(); }
};

class TfsAddOnEingabeVariablen
{
public:
    TfsAddOnEingabeVariablen();
    ~TfsAddOnEingabeVariablen();
    TfsAddOnEingabeVariablen(const TfsAddOnEingabeVariablen&) = delete;
    TfsAddOnEingabeVariablen& operator=(const TfsAddOnEingabeVariablen&) = delete;

    // Frees every input variable.
    void Clear();
    int Count() const { return static_cast<int>(m_Variablen.size()); }
    // The entry at that position (creation order); nullptr outside 0..Count()-1.
    TfsAddOnOneVar* GetVar(int index) const;
    // The entry with both texts; nullptr when none.
    TfsAddOnOneVar* Find(const QString& addOnName, const QString& xmlIndex) const;
    // Nothing when the add-on name or the index is empty; otherwise finds the entry or creates
    // one with only these fields, and sets its value.
    void SetValue(const QString& addOnName, const QString& xmlIndex, const QString& wert);
    // Nothing when any of the first seven texts is empty (`set` may be empty). A new entry takes
    // `wert`; an existing one keeps its value (the user's value wins over the package's
    // default). Then the definition fields are set.
    void AddVariable(const QString& ordner, const QString& addOnName, const QString& xmlIndex,
                     const QString& wert, const QString& varName, const QString& datatyp,
                     const QString& beschreibung, const QString& set);
    // The add-on's entries that have a row on its input page, by index: those whose index is a
    // whole number from 1 written plainly ("3", not " 3" or "03"), the first of each number.
    std::vector<const TfsAddOnOneVar*> Zeilen(const QString& addOnName) const;

    // Exchanges all entries with the other list.
    void Tausche(TfsAddOnEingabeVariablen& andere);

private:
    std::vector<std::unique_ptr<TfsAddOnOneVar>> m_Variablen;
};

// The program-wide list; nullptr before ErzeugefsAddOnEingabeVariablen and after
// FreigebefsAddOnEingabeVariablen (main thread).
extern TfsAddOnEingabeVariablen* fsAddOnEingabeVariablen;
void ErzeugefsAddOnEingabeVariablen();
void FreigebefsAddOnEingabeVariablen();
