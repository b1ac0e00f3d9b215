// The favourites of the driver selection: per driver a favourite car (for the favourites mode
// in use and the kind of the active track) and per controller socket the last car and lane.
// Stored as object type 6 "FahrzeugFavo".
//
// Threading: main thread only.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TObjectDB;
class TXMLHelper;

// One favourite or last setting.
struct TFavoSet
{
    QString FahrerName; // "LastSetting" for a last-setting entry
    QString FahrzeugName;
    quint8 RennbahnTyp = 0;
    qint32 Slot = 0;
    qint32 Steckplatz = 0; // the controller socket
    qint32 Mode = 0;       // 10 = last setting of a socket, else the favourites mode
};

class TFahrzeugFavoFahrer
{
public:
    static constexpr qint32 ModeLetzteEinstellung = 10;

    TFahrzeugFavoFahrer();
    ~TFahrzeugFavoFahrer();
    TFahrzeugFavoFahrer(const TFahrzeugFavoFahrer&) = delete;
    TFahrzeugFavoFahrer& operator=(const TFahrzeugFavoFahrer&) = delete;

    qint32 FavoMode = 0;    // the favourites mode in use
    quint8 RennbahnTyp = 0; // CourseTyp of the active track (set by the driver selection)
    quint8 Gesperrt = 0;    // while set the setters change nothing (set by the driver selection)

    // Frees all entries, then reads the stored object; entries of another "Version" than 1 are
    // skipped. A stored text that cannot be read is copied to the data folder's "Backup" and
    // the user warned in German; when the copy fails, it is not written over (Speichern then
    // writes nothing). The forms without argument use the master connection.
    void Laden();
    void Laden(TObjectDB& store);
    // Writes the document. False when the database refused the write (store.LetzterFehler()).
    bool Speichern();
    bool Speichern(TObjectDB& store);

    // The favourite of the driver for the current track kind and FavoMode; nullptr when none.
    TFavoSet* FindeFavorit(const QString& fahrer) const;
    // Ignored while locked or for an empty or " " driver; otherwise updates or creates the
    // driver's favourite.
    void SetzeFavorit(const QString& fahrer, const QString& fahrzeug, qint32 steckplatz,
                      qint32 slot);
    // The last setting of the socket for the current track kind; nullptr when none.
    TFavoSet* FindeLetzteEinstellung(qint32 steckplatz) const;
    // Ignored while locked. With a car (not empty or " ") or a lane above 0, and a lane below
    // 9: updates or creates the socket's last setting; otherwise deletes it.
    void SetzeLetzteEinstellung(const QString& fahrzeug, qint32 slot, qint32 steckplatz);

    void Clear() { m_Liste.clear(); }
    int Anzahl() const { return static_cast<int>(m_Liste.size()); }
    const TFavoSet* Eintrag(int i) const { return m_Liste.at(static_cast<size_t>(i)).get(); }

    // The document as stored (Speichern writes it through the store's checked text).
    void ZuXML(TXMLHelper& xml) const;

private:
    void MeldeUnlesbar(const QString& text, const QString& grund);

    std::vector<std::unique_ptr<TFavoSet>> m_Liste;
    bool m_Unverwahrt = false; // the stored text is unreadable and could not be copied
};

// Creates GlobalData->FahrzeugFavoFahrer (freeing an existing one) / frees it. Main thread,
// after ErzeugeLkData.
void ErzeugeFahrzeugFavoFahrer();
void FreigebeFahrzeugFavoFahrer();
