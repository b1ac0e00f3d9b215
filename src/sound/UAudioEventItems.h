// Audio assignments of one level: "Global" (the program-wide assignments), "Fa" (a driver) or
// "Fz" (a car). They are stored inside other documents: the race options ("Global"), a driver's
// or a car's XMLData ("Fa", "Fz").
//
// The assignments are kept as the stored elements themselves: LoadFromXML takes copies of the
// root's "AudioEventItem" elements (with their "AudioItem" children and every attribute, known
// or not) and SaveToXML writes those copies back unchanged, so a document read and written again
// loses nothing. The event model built on them (items, play options, the defaults of the
// "Global" level) is added by the audio manager.
//
// A level that never read a document writes nothing at all: a later reader then keeps its own
// defaults instead of being told that the level is empty.
//
// Threading: main thread only (the documents, the driver and car loading, the race options).
#pragma once

#include <QString>
#include <memory>

class TXMLHelper;

namespace pugi {
class xml_document;
}

class TAudioEventItems
{
public:
    // Level name "Global", "Fa" or "Fz"; any other name behaves as "Global".
    explicit TAudioEventItems(const QString& ebene);
    ~TAudioEventItems();
    TAudioEventItems(const TAudioEventItems&) = delete;
    TAudioEventItems& operator=(const TAudioEventItems&) = delete;

    QString Ebene() const { return m_Ebene; }

    // Reads the root's "AudioEventItem" elements. Without a non-empty "AudioEventItemVersion"
    // element the level keeps what it holds; otherwise the held elements are replaced by the
    // document's, in document order.
    void LoadFromXML(TXMLHelper& xml);
    // Appends "AudioEventItemVersion" with "V1" and the held elements to the document's root;
    // nothing when the level never read a document.
    void SaveToXML(TXMLHelper& xml) const;

    // True once a document with a version element was read.
    bool IstGelesen() const { return m_Gelesen; }
    // Number of held "AudioEventItem" elements.
    int AnzahlEvents() const;
    // Forgets every held element (the level then writes nothing, as a new one).
    void Clear();

    // Takes a copy of the other level's elements (the level name stays).
    void KopiereVon(const TAudioEventItems& andere);
    // Exchanges the elements with the other level (the level names stay).
    void Tausche(TAudioEventItems& andere);

private:
    QString m_Ebene;
    bool m_Gelesen = false;
    std::unique_ptr<pugi::xml_document> m_Elemente; // root-less holder of the copies
};

// The program-wide "Global" level; also in GlobalData->Session.AudioGlobal.
extern TAudioEventItems* AudioEventItems;
// Creates the "Global" level, then for each index 0..8 an "Fa" level in FahrerData[i].AudioItems
// and an "Fz" level in FahrzeugData[i].AudioItems (existing ones are freed first). Main thread,
// after ErzeugeLkData.
void ErzeugeAudioEventListen();
// Frees them and clears the pointers in the records.
void FreigebeAudioEventListen();
