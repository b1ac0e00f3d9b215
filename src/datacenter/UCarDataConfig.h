// The car property template: which user-defined properties a car carries (their order, names,
// data types, default values and choice lists). Templates are object-store documents of type 13
// (otCarDataKonfig) with the root "Propertys"; the car's values are rows of CarData keyed by the
// property's xmlindex.
//
// CarDataConfig holds the template loaded last. Main thread only (object store, message box).
#pragma once

#include <QString>
#include <memory>
#include <vector>

struct TCarDataOneProp
{
    QString name;     // text shown in the grid
    QString xmlindex; // key; CarData.XMLIndex refers to it
    QString value;    // default value
    QString datatyp;  // "Combo", "Date", "Integer", "Float", "Text" or "Pic" (any case)
    QString set;      // choices of a "Combo" property, separated by "|"
    int Zeile = -1;   // the grid row showing the property (-1: not shown)

    // datatyp in upper case, so callers compare one spelling.
    QString Typ() const { return datatyp.toUpper(); }
};

class TCarDataConfig
{
public:
    // The name of the template written when no template exists at all.
    static QString StandardName() { return QStringLiteral("Lw-Default"); }

    // Reads the template (empty name: "Lw-Default", written first when missing). A template
    // that cannot be read or parsed shows "Die Fz-EigenschaftsVorlage: <name> wurde nicht
    // gefunden !" and gives false with the list empty; a missing named template is never
    // replaced by the default.
    bool LoadVorlage(const QString& name, int& anzahl);
    bool LoadVorlage(const QString& name);
    // Stores the default template "Lw-Default" (eight properties). False when the database
    // refused.
    static bool WriteDefaultVorlage();
    // The document of a template (root "Propertys", "Info" first, one "Property" per entry),
    // stored under that name. False with the German reason when it cannot be written.
    static bool ErzeugeDokument(const std::vector<TCarDataOneProp>& props, const QString& name,
                                QString& text, QString& fehler);
    // The default template's properties.
    static std::vector<TCarDataOneProp> StandardProps();

    void Clear()
    {
        m_Props.clear();
        m_Namen.clear();
    }
    int Count() const { return int(m_Props.size()); }
    // nullptr beyond the end.
    TCarDataOneProp* GetProp(int index);
    const TCarDataOneProp* GetProp(int index) const;
    // Exact comparison; the first match or nullptr.
    TCarDataOneProp* FindByXmlIndex(const QString& xmlindex);
    TCarDataOneProp* FindByName(const QString& name);
    // Replaces the fields of the property with that xmlindex, or appends a new one. A replaced
    // property keeps its place and the name it was entered under.
    void AddProp(const QString& xmlindex, const QString& name, const QString& set,
                 const QString& value, const QString& datatyp);

private:
    std::vector<TCarDataOneProp> m_Props;
    // The name each property was entered under (FindByName looks here).
    std::vector<QString> m_Namen;
};

// The program-wide template (main thread). Created by ErzeugeCarDataConfig.
extern TCarDataConfig* CarDataConfig;
void ErzeugeCarDataConfig();
void FreigebeCarDataConfig();
