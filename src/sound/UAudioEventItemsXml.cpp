// The stored form of a level: the version element, then one "AudioEventItem" element per event
// with items, each holding one "AudioItem" child per item. Attribute names and their order are
// part of the format (other programs and older versions read the same documents).
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"

#include <pugixml.hpp>

namespace {

// LoadFromXML looks elements up by these three names and SaveToXML writes them, so a change here
// makes existing documents unreadable.
const char* const kVersion = "AudioEventItemVersion";
const char* const kEvent = "AudioEventItem";
const char* const kItem = "AudioItem";

// The index matches TAudioItem::Value, where slot 0 is unused. The empty first name only pads the
// table so that both loops can run from 1 to 12.
const char* const kValueNamen[13] = {"",        "Value1",  "Value2", "Value3", "Value4",
                                     "Value5",  "Value6",  "Value7", "Value8", "Value9",
                                     "Value10", "Value11", "Value12"};

// Appends without looking for an attribute of the same name, so each name may be set once per
// element. The order of the calls is the order in the document.
void SetzeText(pugi::xml_node e, const char* name, const QString& wert)
{
    // The temporary UTF-8 array lives until the end of the statement, and pugixml has copied the
    // text by then.
    e.append_attribute(name).set_value(wert.toUtf8().constData());
}

void SetzeBool(pugi::xml_node e, const char* name, bool wert)
{
    e.append_attribute(name).set_value(wert ? "true" : "false");
}

void SetzeInt(pugi::xml_node e, const char* name, qint32 wert)
{
    e.append_attribute(name).set_value(QByteArray::number(wert).constData());
}

// pugixml returns an empty string for a missing attribute, so missing and empty look the same to
// the callers.
QString LiesText(pugi::xml_node e, const char* name)
{
    return QString::fromUtf8(e.attribute(name).value());
}

// A missing attribute or one that is no number reads as 0.
qint32 LiesInt(pugi::xml_node e, const char* name)
{
    int wert = 0;
    // The explicit 0 means the result does not depend on what a failed conversion leaves in wert.
    if (!XMLTextZuInt(LiesText(e, name), wert))
        return 0;
    return wert;
}

// "true" in any letter case, or a number other than 0; anything else is false.
bool LiesBool(pugi::xml_node e, const char* name)
{
    const QString text = LiesText(e, name).trimmed();
    // After trimming, " TRUE " and "2" give true, while "0", "yes" and a missing attribute give
    // false.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    int zahl = 0;
    return XMLTextZuInt(text, zahl) && zahl != 0;
}

void ProtokolliereAudio(const QString& text)
{
    LogSystem(QStringLiteral("Audio-Zuordnung: ") + text);
}

// A number outside min..max is refused: the item keeps its default, and the log says so.
qint32 LiesIntImBereich(pugi::xml_node e, const char* name, qint32 min, qint32 max,
                        qint32 vorgabe, qint32 event)
{
    // A missing attribute arrives here as 0. With min at 0, as in the calls below, it passes as a
    // valid 0 without a log entry and vorgabe is not used.
    const qint32 wert = LiesInt(e, name);
    if (wert >= min && wert <= max)
        return wert;
    ProtokolliereAudio(QStringLiteral("Ereignis %1: %2=%3 liegt nicht in %4..%5, es gilt %6")
                           .arg(event)
                           .arg(QString::fromLatin1(name))
                           .arg(wert)
                           .arg(min)
                           .arg(max)
                           .arg(vorgabe));
    return vorgabe;
}

// Builds the item completely before handing it to the event; the early return simply frees it.
void LiesItem(pugi::xml_node x, TAudioEventItem& event)
{
    auto item = std::make_unique<TAudioItem>();
    item->SoundFile = LiesText(x, "SoundFile");
    item->SprachText = LiesText(x, "SprachText");
    // A stored 1500 is logged and becomes 1000. A missing level reads as 0, passes the range check
    // and is raised to 1000 by the next step, so an item from a document never has level 0.
    item->AudioLevel = LiesIntImBereich(x, "AudioLevel", 0, 1000, 1000, event.AudioID);
    if (item->AudioLevel == 0)
        item->AudioLevel = 1000;
    // An item with neither a sound file nor a text has nothing to play and never reaches the
    // event.
    if (item->SoundFile.isEmpty() && item->SprachText.isEmpty())
        return;
    item->cbRennModus = LiesIntImBereich(x, "cbRennModus", 0, 3, 0, event.AudioID);
    item->rbRundenVonStart = LiesBool(x, "rbRundenVonStart");
    item->rbRundenVorZiel = LiesBool(x, "rbRundenVorZiel");
    item->rbRundenZwischen = LiesBool(x, "rbRundenZwischen");
    item->rbZeitVonStart = LiesBool(x, "rbZeitVonStart");
    item->rbZeitVorZiel = LiesBool(x, "rbZeitVorZiel");
    item->rbZeitZwischen = LiesBool(x, "rbZeitZwischen");
    item->rbProzVonStart = LiesBool(x, "rbProzVonStart");
    item->rbProzVorZiel = LiesBool(x, "rbProzVorZiel");
    item->rbProzZwischen = LiesBool(x, "rbProzZwischen");
    for (int i = 1; i <= 12; ++i)
        item->Value[size_t(i)] = LiesInt(x, kValueNamen[i]);
    item->rbProzentAus = LiesBool(x, "rbProzentAus");
    item->cbImmerAktiviert = LiesBool(x, "cbImmerAktiviert");
    item->cbNks = LiesIntImBereich(x, "cbNks", 0, 3, 0, event.AudioID);
    // Ownership passes to the event. Items arrive in document order.
    event.AddItem(std::move(item));
}

void SchreibeItem(pugi::xml_node eltern, quint8 nummer, const TAudioItem& item)
{
    pugi::xml_node x = eltern.append_child(kItem);
    // The text is the number of the owning event, not a running index. LoadFromXML skips an item
    // whose number differs from its event's AudioID.
    x.text().set(QByteArray::number(nummer).constData());
    SetzeText(x, "SoundFile", item.SoundFile);
    SetzeText(x, "SprachText", item.SprachText);
    SetzeInt(x, "cbRennModus", item.cbRennModus);
    SetzeInt(x, "AudioLevel", item.AudioLevel);
    SetzeBool(x, "rbRundenVonStart", item.rbRundenVonStart);
    SetzeBool(x, "rbRundenVorZiel", item.rbRundenVorZiel);
    SetzeBool(x, "rbRundenZwischen", item.rbRundenZwischen);
    SetzeBool(x, "rbZeitVonStart", item.rbZeitVonStart);
    SetzeBool(x, "rbZeitVorZiel", item.rbZeitVorZiel);
    SetzeBool(x, "rbZeitZwischen", item.rbZeitZwischen);
    SetzeBool(x, "rbProzVonStart", item.rbProzVonStart);
    SetzeBool(x, "rbProzVorZiel", item.rbProzVorZiel);
    SetzeBool(x, "rbProzZwischen", item.rbProzZwischen);
    for (int i = 1; i <= 12; ++i)
        SetzeInt(x, kValueNamen[i], item.Value[size_t(i)]);
    SetzeBool(x, "rbProzentAus", item.rbProzentAus);
    SetzeBool(x, "cbImmerAktiviert", item.cbImmerAktiviert);
    SetzeInt(x, "cbNks", item.cbNks);
}

} // namespace

// Fills the events this level already has and creates none. Every check that can reject the whole
// document comes before Clear, so a rejected document leaves the level as it was.
void TAudioEventItems::LoadFromXML(TXMLHelper& xml)
{
    const pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    // Only the presence of a non-empty version text counts; its value is not compared.
    const pugi::xml_node version = root.child(kVersion);
    if (!version || QString::fromUtf8(version.text().get()).isEmpty())
        return;
    // The events themselves have to outlast this call, because the loop below looks them up by
    // number.
    Clear();
    // If two elements carry the same AudioID, the flags and times of the later one win, while the
    // items of both are added.
    for (pugi::xml_node e = root.child(kEvent); e; e = e.next_sibling(kEvent)) {
        const qint32 nummer = LiesInt(e, "AudioID");
        TAudioEventItem* event = FindByNumber(nummer);
        if (!event) {
            ProtokolliereAudio(QStringLiteral("Ereignis \"%1\" gibt es auf der Ebene \"%2\" "
                                              "nicht, seine Einträge werden übergangen")
                                   .arg(LiesText(e, "AudioID"), Ebene()));
            continue;
        }
        // Missing flags read as false. With none of the three choice flags set,
        // TAudioManager::PlayEvent picks at random.
        event->rbZufall = LiesBool(e, "rbZufall");
        event->rbAbwechselnd = LiesBool(e, "rbAbwechselnd");
        event->rbReihenfolge = LiesBool(e, "rbReihenfolge");
        event->cbVorrang = LiesBool(e, "cbVorrang");
        // Both times are in seconds and are taken without a range check; CheckReporter multiplies
        // them by 1000.
        event->MinTimeRep = LiesInt(e, "MinTimeRep");
        event->MaxTimeRep = LiesInt(e, "MaxTimeRep");
        for (pugi::xml_node x = e.child(kItem); x; x = x.next_sibling(kItem)) {
            int itemNummer = 0;
            // An item whose text is no number ends the list of this event, and its later items
            // stay unread. A number of another event, below, skips just that one item. Reading
            // goes on with the next event in both cases.
            if (!XMLTextZuInt(QString::fromUtf8(x.text().get()), itemNummer))
                break;
            // An item carries its event's number; another one belongs to no event here.
            if (itemNummer != nummer) {
                ProtokolliereAudio(QStringLiteral("Eintrag mit der Nummer %1 unter Ereignis %2 "
                                                  "wird übergangen")
                                       .arg(itemNummer)
                                       .arg(nummer));
                continue;
            }
            LiesItem(x, *event);
        }
    }
}

// Appends to whatever the root element already holds and removes nothing, so the caller decides
// what else is in the document.
void TAudioEventItems::SaveToXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    // LoadFromXML ignores a document without this element, so it must be written even when no
    // event has items.
    root.append_child(kVersion).text().set("V1");
    for (const auto& event : m_Events) {
        // The flags and times of an event without items are not stored either.
        if (event->ItemCount() == 0)
            continue;
        pugi::xml_node e = root.append_child(kEvent);
        SetzeInt(e, "AudioID", event->AudioID);
        SetzeBool(e, "rbZufall", event->rbZufall);
        SetzeBool(e, "rbAbwechselnd", event->rbAbwechselnd);
        SetzeBool(e, "rbReihenfolge", event->rbReihenfolge);
        SetzeBool(e, "cbVorrang", event->cbVorrang);
        SetzeInt(e, "MinTimeRep", event->MinTimeRep);
        SetzeInt(e, "MaxTimeRep", event->MaxTimeRep);
        for (const auto& item : event->Items())
            SchreibeItem(e, event->AudioID, *item);
    }
}
