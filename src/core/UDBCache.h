// The master-data cache: the names and pictures of the active drivers and cars for the start
// centre and the driver selection, and the loading of a driver, a car or the active track into
// the program-wide records (FahrerData, FahrzeugData, TimerData, GlobalData). The favourites of
// the same unit are in UDBCacheFavoriten.h.
//
// Names are sorted and matched without regard to letter case by German rules (UDBCacheNamen.h).
// The category condition of the race options is never put into SQL as text: its folder ids are
// parsed out of it and bound as parameters (UDBCacheKategorie.h).
//
// Loading the active track (LadeRennbahnEx) reads everything first into local copies - the
// track row, its header values, its race options, its device list, the flags derived from the
// devices and the track's records - showing any message while no lock is held. Only when all of
// it has loaded are the copies taken over, at once, under RealTimeCriticalSection. A track that
// fails part-way leaves the previous active track untouched.
//
// SetzeFahrer and SetzeFahrzeug may run while a race window is open (driver change): they build
// the new entry without the lock and write it under the lock.
//
// Threading: main thread only (data module queries, message boxes).
#pragma once

#include "core/UDBCacheFavoriten.h"
#include "core/UKachelLader.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class TDevList;

// The track header values of a track's XMLData, and the track row fields that go with them
// into TimerData.
struct tRennbahnKopf
{
    qint32 RennbahnID = 0;
    qint32 Activ = 0;
    quint8 CountOfSlots = 0; // 0..8
    quint8 CourseTyp = 0;
    qint32 Len = 0;
    qint32 SecurityTime = 0;
    qint32 Relation = 0;
    qint32 Nachlaufzeit = 0;
    qint32 eWartezeitTanken = 0;
    quint8 Fahrtrichtung = 0;
    quint8 PROXCarreraCodierung = 0;
    quint8 DigitaleRennbahn143 = 0;
    qint32 TankReserve = 20;
};

class TDBCache
{
public:
    // Empty lists; pictures will be tiles of that size.
    TDBCache(qint32 bildBreite, qint32 bildHoehe);
    ~TDBCache();
    TDBCache(const TDBCache&) = delete;
    TDBCache& operator=(const TDBCache&) = delete;

    qint32 BildBreite = 0;
    qint32 BildHoehe = 0;

    // " " first, then the active drivers sorted by name; the indexes are "-1" for " ", then
    // "0", "1", ... (the position of the driver's picture in FahrerBilder).
    QStringList FahrerNamen;
    QStringList FahrerIndizes;
    QList<QImage> FahrerBilder;
    // " " first, then the listed cars; indexes as above; codes "0" for " ", then the CarID of
    // each car on a PRO-X track ("0" on other tracks).
    QStringList FahrzeugNamen;
    QStringList FahrzeugIndizes;
    QStringList FahrzeugCodes;
    QList<QImage> FahrzeugBilder;
    // The lists load their names only; a picture is read when it is first asked for
    // (BildNachladen), as the rows showing it become visible, by the tile loader off the window
    // thread. Until it is asked for its place holds a null picture, while it is read an empty
    // (transparent) one of the pictures' size; BildLader() reports each that came (Geladen),
    // once it is in its list, so that the rows showing it are drawn again.
    void BildNachladen(const QList<QImage>* liste, int index);
    TKachelLader* BildLader();
    // What reads picture `index` of the driver (liste 0) or car list (1) at the cache's picture
    // size: its file, or the standard picture. For a list that reads its tiles itself.
    tKachelAuftrag BildAuftrag(int liste, int index) const;
    // Reads every picture of both lists that is still missing, at once.
    void LadeAlleBilder();

    // Reloads the driver lists: with a driver category in the race options and `alle` false
    // only the drivers of those folders. False on a database error (the lists then hold " ").
    bool LadeFahrerListe(bool alle);
    // Reloads the car lists: active cars of type 3 or of the active track's kind; with a car
    // category only those of its folders and of the cars' root folder.
    bool LadeFahrzeugListe();
    // Appends " " and the names of all active tracks, sorted.
    void HoleRennbahnListe(QStringList& liste);
    // The picture file of the driver; false and empty when there is no such driver.
    bool HoleFahrerBild(const QString& fahrer, QString& pfad);

    // Loads a driver into FahrerData[index] (index 0..8); `fahrerID` is the lane or car code of
    // the selection row. What slot `index` drove so far goes first to its previous driver and
    // car (ZaehleSlotAb). Unknown names keep the name with the default picture; " ", "---" and
    // the empty name give an empty entry, or "Fahrer <index>" with `platzhalter`.
    void SetzeFahrer(const QString& team, const QString& fahrer, int index, qint32 fahrerID,
                     bool platzhalter);
    // Loads a car into FahrzeugData[index] (index 0..8) with its consumption or Control Unit
    // values, after ZaehleSlotAb. An unknown car leaves the entry empty and not in use.
    void SetzeFahrzeug(const QString& fahrzeug, int index, bool platzhalter);
    // Empties the drivers and cars of slots 1..8.
    void LeereSlots();

    // LadeRennbahnEx with the full loading and the new flag off.
    bool LadeRennbahn(const QString& name);
    // Makes the track (name matched without regard to letter case) the active one; see the head
    // of this file. True on success; on failure a message was shown and nothing changed.
    bool LadeRennbahnEx(const QString& name, bool voll, bool neu);

    // Reads the header values of a track's XMLData into TimerData. A document that cannot be
    // read is reported; the values read so far (none) stay.
    bool LeseRennbahnOptionen(const QString& xmlData);
    // The same into a header record; false with the reason when the text is not well-formed.
    static bool LeseRennbahnKopf(const QString& xmlData, tRennbahnKopf& kopf, QString& fehler);

private:
    // What slot `index` drove goes to the driver and car seated there now: the records the
    // kernel marked and the slot's all-time counters.
    void ZaehleSlotAb(int index);
    QList<QImage>* BildListe(int liste);
    void BildGeladen(quint64 schluessel, const QImage& bild);
    void BildVerworfen(quint64 schluessel);

    // Per picture of FahrerBilder / FahrzeugBilder its file below "Bilder" (empty: none).
    QStringList m_FahrerBildDateien;
    QStringList m_FahrzeugBildDateien;
    // Pictures being read, by key (the list's filling, the list, the index); a filling anew
    // drops what was asked for the list before.
    std::unique_ptr<TKachelLader> m_Lader;
    quint32 m_Fuellung[2] = {0, 0};
    QSet<quint64> m_Unterwegs;
    QImage m_Leer;
};

// The picture size of the cache last created (the general settings "AuswahlBildWidth" and
// "AuswahlBildHeight").
extern qint32 DBCacheBildBreite;
extern qint32 DBCacheBildHoehe;

// The program-wide cache; nullptr before ErzeugeDBCache and after FreigebeDBCache. Creating it
// again frees the old one first (main thread).
extern TDBCache* DBCache;
void ErzeugeDBCache(qint32 bildBreite, qint32 bildHoehe);
void FreigebeDBCache();

// Frees the device list of the active track (GlobalData->Rennbahn.DevList), at shutdown.
void FreigebeRennbahnDevList();
