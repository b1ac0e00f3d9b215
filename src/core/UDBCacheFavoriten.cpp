/*
 * Keeps the favourites in memory as a list searched from the front, and converts the whole list to
 * and from one stored XML document. Laden replaces the list, while the setters change memory only,
 * so a change lasts only once Speichern has run. Lookups compare against the current RennbahnTyp
 * and, for a driver's favourite, FavoMode, so both must be up to date before a find or set call.
 * Stored text that could be neither parsed nor copied sets m_Unverwahrt, which makes later saves
 * write nothing.
 */
#include "core/UDBCacheFavoriten.h"

#include "core/Meldungen.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QDir>

namespace {

const QString kName = QStringLiteral("FahrzeugFavo");

bool IstLeer(const QString& name)
{
    return name.isEmpty() || name == QLatin1String(" ");
}

} // namespace

void ErzeugeFahrzeugFavoFahrer()
{
    // Freed first, since the assignment below would otherwise leak the old object. Any TFavoSet
    // pointer taken from it is invalid afterwards.
    FreigebeFahrzeugFavoFahrer();
    if (GlobalData)
        GlobalData->FahrzeugFavoFahrer = new TFahrzeugFavoFahrer();
}

void FreigebeFahrzeugFavoFahrer()
{
    if (!GlobalData)
        return;
    delete GlobalData->FahrzeugFavoFahrer;
    // Reset so that a repeated call deletes a null pointer, which does nothing, and not memory
    // already freed.
    GlobalData->FahrzeugFavoFahrer = nullptr;
}

TFahrzeugFavoFahrer::TFahrzeugFavoFahrer() = default;

TFahrzeugFavoFahrer::~TFahrzeugFavoFahrer() = default;

void TFahrzeugFavoFahrer::Laden()
{
    TObjectDB store;
    Laden(store);
}

void TFahrzeugFavoFahrer::Laden(TObjectDB& store)
{
    // Emptied before the read, so a failed read leaves no entries, while FavoMode and m_Unverwahrt
    // keep their values.
    m_Liste.clear();
    QString text;
    if (!store.Laden(otFahrzeugFavo, kName, text))
        return;
    // The save lock belongs to the text read last; MeldeUnlesbar sets it again if this one can be
    // neither parsed nor copied.
    m_Unverwahrt = false;
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        MeldeUnlesbar(text, xml.Fehlertext());
        return;
    }
    QString wert;
    if (xml.GetValue(QStringLiteral("Settings"), wert)) {
        int mode = 0;
        xml.GetAttributeInt(QStringLiteral("FavoMode"), mode);
        FavoMode = mode;
    }
    for (bool da = xml.GetValue(QStringLiteral("FahrerName"), wert); da;
         da = xml.GetNextValue(QStringLiteral("FahrerName"), wert)) {
        int version = 0;
        xml.GetAttributeInt(QStringLiteral("Version"), version);
        if (version != 1)
            continue;
        auto e = std::make_unique<TFavoSet>();
        e->FahrerName = wert;
        xml.GetAttribute(QStringLiteral("FahrzeugName"), e->FahrzeugName);
        int zahl = 0;
        xml.GetAttributeInt(QStringLiteral("RennbahnTyp"), zahl);
        // Clamped before narrowing to 8 bits: 256 becomes 255, where a plain cast would wrap to 0
        // and file the entry under another track kind.
        e->RennbahnTyp = quint8(qBound(0, zahl, 255));
        xml.GetAttributeInt(QStringLiteral("Slot"), zahl);
        e->Slot = zahl;
        xml.GetAttributeInt(QStringLiteral("Mode"), zahl);
        e->Mode = zahl;
        xml.GetAttributeInt(QStringLiteral("Steckplatz"), zahl);
        e->Steckplatz = zahl;
        m_Liste.push_back(std::move(e));
    }
}

void TFahrzeugFavoFahrer::ZuXML(TXMLHelper& xml) const
{
    TObjectDB::NeuesDokument(xml, otFahrzeugFavo, kName);
    xml.AddValue(QStringLiteral("Settings"), QString());
    xml.SetAttributeInt(QStringLiteral("FavoMode"), FavoMode);
    for (const auto& e : m_Liste) {
        xml.AddValue(QStringLiteral("FahrerName"), e->FahrerName);
        xml.SetAttribute(QStringLiteral("FahrzeugName"), e->FahrzeugName);
        xml.SetAttributeInt(QStringLiteral("RennbahnTyp"), e->RennbahnTyp);
        xml.SetAttributeInt(QStringLiteral("Slot"), e->Slot);
        xml.SetAttributeInt(QStringLiteral("Mode"), e->Mode);
        xml.SetAttributeInt(QStringLiteral("Steckplatz"), e->Steckplatz);
        // Laden skips entries whose version is not 1, so this number and the check there must
        // change together.
        xml.SetAttributeInt(QStringLiteral("Version"), 1);
    }
}

bool TFahrzeugFavoFahrer::Speichern()
{
    TObjectDB store;
    return Speichern(store);
}

bool TFahrzeugFavoFahrer::Speichern(TObjectDB& store)
{
    if (m_Unverwahrt) {
        LogSystem(QStringLiteral("Fahrzeug-Favoriten nicht gespeichert: der gespeicherte, nicht "
                                 "lesbare Inhalt konnte nicht gesichert werden und bleibt."));
        // Reported as success because the database refused nothing; only the log shows that the
        // list was not written.
        return true;
    }
    TXMLHelper xml;
    ZuXML(xml);
    return store.SpeichernXML(otFahrzeugFavo, kName, xml);
}

void TFahrzeugFavoFahrer::MeldeUnlesbar(const QString& text, const QString& grund)
{
    // The empty list would replace the stored text at the next close: a copy first, and
    // nothing written over it when the copy fails.
    QString datei, fehler;
    const bool gesichert =
        TExtendedKonfig::SichereUnlesbarenText(text, QStringLiteral("FahrzeugFavo"), datei, fehler);
    m_Unverwahrt = !gesichert;
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" inside
    // the parser's reason is not taken for a place marker.
    const QString meldung =
        gesichert
            ? QStringLiteral("Die gespeicherten Fahrzeug-Favoriten sind nicht lesbar (%1) und "
                             "werden durch eine leere Liste ersetzt.\nDer bisherige Inhalt wurde "
                             "in \"%2\" gesichert.")
                  .arg(grund, QDir::toNativeSeparators(datei))
            : QStringLiteral("Die gespeicherten Fahrzeug-Favoriten sind nicht lesbar (%1) und "
                             "konnten nicht gesichert werden:\n%2\nEs gilt eine leere Liste; die "
                             "gespeicherten Favoriten bleiben unverändert.")
                  .arg(grund, fehler);
    LogSystem(meldung);
    ZeigeWarnung(meldung);
}

// The list keeps ownership. The pointer survives later additions, since only the unique_ptrs move
// when the vector grows, but not Clear, Laden or removal of the entry.
TFavoSet* TFahrzeugFavoFahrer::FindeFavorit(const QString& fahrer) const
{
    for (const auto& e : m_Liste)
        if (e->FahrerName == fahrer && e->RennbahnTyp == RennbahnTyp && e->Mode == FavoMode)
            return e.get();
    return nullptr;
}

void TFahrzeugFavoFahrer::SetzeFavorit(const QString& fahrer, const QString& fahrzeug,
                                       qint32 steckplatz, qint32 slot)
{
    if (Gesperrt || IstLeer(fahrer))
        return;
    TFavoSet* e = FindeFavorit(fahrer);
    if (!e) {
        m_Liste.push_back(std::make_unique<TFavoSet>());
        e = m_Liste.back().get();
        e->FahrerName = fahrer;
    }
    // Kind and mode are set to the very values FindeFavorit compares, so the next call for this
    // driver updates this entry and adds no second one.
    e->FahrzeugName = fahrzeug;
    e->RennbahnTyp = RennbahnTyp;
    e->Slot = slot;
    e->Steckplatz = steckplatz;
    e->Mode = FavoMode;
}

TFavoSet* TFahrzeugFavoFahrer::FindeLetzteEinstellung(qint32 steckplatz) const
{
    for (const auto& e : m_Liste)
        if (e->RennbahnTyp == RennbahnTyp && e->Steckplatz == steckplatz &&
            e->Mode == ModeLetzteEinstellung)
            return e.get();
    return nullptr;
}

void TFahrzeugFavoFahrer::SetzeLetzteEinstellung(const QString& fahrzeug, qint32 slot,
                                                 qint32 steckplatz)
{
    if (Gesperrt)
        return;
    TFavoSet* e = FindeLetzteEinstellung(steckplatz);
    // Car " " with lane 3 is kept, as is a car with lane 0; car " " with lane 0, or any car with
    // lane 9, falls through to the deletion below.
    if ((!IstLeer(fahrzeug) || slot > 0) && slot < 9) {
        if (!e) {
            m_Liste.push_back(std::make_unique<TFavoSet>());
            e = m_Liste.back().get();
            e->FahrerName = QStringLiteral("LastSetting");
            e->Mode = ModeLetzteEinstellung;
            e->Steckplatz = steckplatz;
        }
        e->FahrzeugName = fahrzeug;
        e->Slot = slot;
        e->RennbahnTyp = RennbahnTyp;
        return;
    }
    if (e) {
        for (auto it = m_Liste.begin(); it != m_Liste.end(); ++it) {
            // Matched by address, as e is a plain pointer into the list. Erasing destroys the
            // entry and invalidates the iterator, so the loop must end here.
            if (it->get() == e) {
                m_Liste.erase(it);
                break;
            }
        }
    }
}
