// The store of the scripts' typed variables: values that scripts keep between handler runs and
// hand to the race screens and the online page.
//
// A variable belongs to a package and is found by the key package + "." + name, letter case
// ignored; its type (String, Integer, Float) is fixed when it is created and every value set
// later is converted into that type. Packages in use: the add-on folder (an add-on's own
// variables), "GlobalPackageXXX" (the numbered global variables) and "GlobalPackageXXX" + slot
// (the race-screen variables of a slot).
//
// Threading: handler threads, the main thread and the online send thread call every member.
// One mutex guards the store and is held for each operation as a whole; nothing calls out
// while holding it. Readers get copies (FindVar), never a pointer that Clear could free.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Type bytes of a variable.
enum : quint8 { fsTypString = 0, fsTypInteger = 1, fsTypFloat = 2 };

// One script variable (a copy when handed out by FindVar).
struct TfsVariablenPackage
{
    QString Package;
    QString VarName;
    quint8 Typ = fsTypString; // fixed at creation
    // Only the field of Typ is used.
    QString StringValue;
    qint32 IntegerValue = 0;
    double FloatValue = 0.0;
    qint32 Nummer = 0;     // slot bound by the race-screen setters or SetSortedVarG
    qint32 GroupIndex = 0; // group bound by SetSortedVarG
    bool HatBarColor = false;
    qint32 BarColor = 0; // Windows colour (0x00BBGGRR)
};

class TfsVariablenManager
{
public:
    TfsVariablenManager();
    ~TfsVariablenManager();
    TfsVariablenManager(const TfsVariablenManager&) = delete;
    TfsVariablenManager& operator=(const TfsVariablenManager&) = delete;

    static inline const QString GlobalPackage = QStringLiteral("GlobalPackageXXX");

    // "STRING" 0, "INTEGER" 1, "FLOAT" 2, "TEXT" and "COMBO" 1, any other text 0; case ignored.
    static quint8 TypFromText(const QString& typText);
    static QString VarKey(const QString& package, const QString& varName);
    // A floating value as the scripts see it as text: up to 15 significant digits, decimal
    // comma, exponent written "E" ("3,5", "1E20", "1,5E-7").
    static QString FloatZuText(double wert);

    void Clear();
    // Frees the variables whose package equals the text exactly.
    void RemovePackage(const QString& package);
    // False when the key exists (nothing changes).
    bool AddVar(const QString& package, const QString& varName, const QString& typText);
    // 0 when the variable does not exist.
    quint8 GetVarTyp(const QString& package, const QString& varName) const;
    // A copy of the variable taken under the lock; nothing when it does not exist.
    std::optional<TfsVariablenPackage> FindVar(const QString& package,
                                               const QString& varName) const;
    int Count() const;

    // A missing variable is created with the setter's own type; then the value is converted
    // into the variable's type. A value that does not convert keeps the old one. Always true.
    bool SetStringVar(const QString& package, const QString& varName, const QString& text);
    bool SetIntegerVar(const QString& package, const QString& varName, qint32 wert);
    bool SetFloatVar(const QString& package, const QString& varName, double wert);

    // False, output untouched, when the variable does not exist. A String variable read as a
    // number that does not convert leaves the output untouched and still gives true.
    bool GetStringVar(const QString& package, const QString& varName, QString& text) const;
    bool GetIntegerVar(const QString& package, const QString& varName, qint32& wert) const;
    bool GetFloatVar(const QString& package, const QString& varName, double& wert) const;

    // Race-screen variables of a slot (package "GlobalPackageXXX" + slot); Nummer := slot.
    bool SetRBSIntegerVar(const QString& varName, int slot, qint32 wert);
    bool SetRBSStringVar(const QString& varName, int slot, const QString& text);
    bool SetRBSFloatVar(const QString& varName, int slot, double wert);
    // The bar colour of the slot's race-screen variable (an Integer variable when missing);
    // the value is not touched.
    void SetRBSBarColor(const QString& varName, int slot, qint32 farbe);
    // Binds the global variable to a slot and a group (a String variable when missing).
    void SetSortedVarG(const QString& varName, int slot, int groupIndex);
    // The name of the first variable (creation order) bound to that slot and group; empty
    // when none.
    QString FindSortedVarName(int slot, int groupIndex) const;

    // Creates the package variables of the add-on folder from the input variables whose
    // folder equals the text: each is added with its data type and set from its text value;
    // existing variables keep their type. The input variables are read on the calling
    // thread (the main thread, which owns them).
    void LoadPackageVariables(const QString& ordner);

private:
    TfsVariablenPackage* Suche(const QString& package, const QString& varName) const;
    TfsVariablenPackage* Hole(const QString& package, const QString& varName, quint8 typ);
    static QString Schluessel(const QString& package, const QString& varName);
    // Under the lock: `lesen` on the variable when it exists (the result says whether).
    template <typename F> bool Lies(const QString& package, const QString& varName, F lesen) const;
    // Under the lock: gets or creates the variable with `typ`, binds it to `slot` (not when
    // negative) and hands it to `aendern`.
    template <typename F>
    void Aendere(const QString& package, const QString& varName, quint8 typ, int slot, F aendern);

    mutable std::mutex m_Sperre;
    std::vector<std::unique_ptr<TfsVariablenPackage>> m_Variablen; // creation order
    QHash<QString, TfsVariablenPackage*> m_Index;                  // case-folded key
};

// The program-wide store; nullptr before ErzeugefsVariablenManager and after
// FreigebefsVariablenManager (start-up and shutdown on the main thread).
extern TfsVariablenManager* fsVariablenManager;
void ErzeugefsVariablenManager();
void FreigebefsVariablenManager();
