// TDBCache: the driver and car lists, loading a driver or a car into the slot records.
#include "core/UDBCache.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UDBCacheKategorie.h"
#include "core/UDBCacheNamen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"
#include "devices/UDevList.h"
#include "sound/UAudioEventItems.h"
#include "statistics/UStatistikModul.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <mutex>

// Owned here: set by ErzeugeDBCache, deleted and set back to nullptr by FreigebeDBCache.
TDBCache* DBCache = nullptr;
// Starting values only; the TDBCache constructor overwrites both with the size it is given.
qint32 DBCacheBildBreite = 30;
qint32 DBCacheBildHoehe = 25;

// The old cache goes first, so pointers to it or to its lists are invalid after this call, and its
// lists have to be loaded again.
void ErzeugeDBCache(qint32 bildBreite, qint32 bildHoehe)
{
    FreigebeDBCache();
    DBCache = new TDBCache(bildBreite, bildHoehe);
}

// May be called repeatedly or before any cache exists: deleting nullptr does nothing.
void FreigebeDBCache()
{
    delete DBCache;
    DBCache = nullptr;
}

// Unhooks the device list under the kernel's lock and deletes it only afterwards. Code that looks
// at DevList under that lock finds the list or nullptr, and the lock is not held while the list is
// destroyed. Without a lock object the pointer is simply cleared.
void FreigebeRennbahnDevList()
{
    if (!GlobalData)
        return;
    TDevList* alt = GlobalData->Rennbahn.DevList;
    if (RealTimeCriticalSection) {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        GlobalData->Rennbahn.DevList = nullptr;
    } else {
        GlobalData->Rennbahn.DevList = nullptr;
    }
    delete alt;
}

namespace {

QString DatenPfad()
{
    return GlobalData ? GlobalData->DatenPfad : QString();
}

// Nothing is put between the two parts, so DatenPfad has to end with a slash. Without GlobalData
// the result is the relative folder "Bilder/".
QString BilderPfad()
{
    return DatenPfad() + QStringLiteral("Bilder/");
}

void Protokolliere(const QString& text)
{
    if (LogFileHelper)
        LogFileHelper->LogSystem(text);
}

// The single blank is the "nothing chosen" entry that opens the driver, car and track lists.
bool IstKeinName(const QString& name)
{
    return name.isEmpty() || name == QLatin1String(" ");
}

// One row of the driver or car list before sorting.
struct tListenZeile
{
    QString Name;
    QString Bild;
    // Filled only for cars (CarID); driver and track rows leave it 0.
    qint32 Code = 0;
};

// The category condition as bound "like" terms over sDirID; `ids` empty = no category. A
// condition that is not of the stored form is logged and ignored (all rows are listed).
QList<qint32> KategorieIDs(const QString& filter, const char* welche)
{
    QList<qint32> ids;
    if (!KategorieFilterIDs(filter, ids)) {
        Protokolliere(QStringLiteral("Kategorie %1 nicht lesbar, sie wird nicht angewandt: %2")
                          .arg(QString::fromLatin1(welche), filter));
        // Whatever was read before the failure is dropped, so a broken condition does not filter
        // by a part of itself.
        ids.clear();
    }
    return ids;
}

// For the ids 5 and 9 this gives "sDirID like :K0 or sDirID like :K1" and puts the patterns into p
// as K0 and K1. The caller has to set brackets around it, because "and" binds tighter than "or",
// and must not call it with empty ids, which would leave the brackets empty.
QString LikeTerme(const QList<qint32>& ids, TSqlParameter& p)
{
    QStringList terme;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        terme << QStringLiteral("sDirID like :") + name;
        p.insert(name, KategorieLikeMuster(ids.at(i)));
    }
    return terme.join(QStringLiteral(" or "));
}

void Sortiere(QList<tListenZeile>& zeilen)
{
    // One comparison object serves the whole sort. The sort is stable, so rows with equal names
    // keep the order of the query.
    const TNamenVergleich vergleich;
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [&vergleich](const tListenZeile& a, const tListenZeile& b) {
                         return vergleich.Vor(a.Name, b.Name);
                     });
}

// Turns the lap values from seconds into milliseconds, 12.5 into 12500. It works in place, so it
// may run only once on a record just read or copied from the session; a second run would multiply
// by 1000 again.
void SkaliereRundenwerte(tTankSimuVerbrauch& v)
{
    v.eRzSchnell *= 1000.0;
    v.eRzLangsam *= 1000.0;
    v.ePktX1 *= 1000.0;
}

// Appends each row's picture tile to bilder, the standard picture (a file in the picture
// folder) for a row without one or whose picture cannot be read.
// One null picture per row (read on demand) and the rows' picture files.
void LadeListenBilder(QList<QImage>& bilder, QStringList& dateien,
                      const QList<tListenZeile>& zeilen)
{
    // A null picture is the mark for "not asked for yet" that BildNachladen and LadeAlleBilder go
    // by.
    bilder = QList<QImage>(zeilen.size());
    dateien.clear();
    dateien.reserve(zeilen.size());
    for (const tListenZeile& z : zeilen)
        dateien << z.Bild;
}

// A picture of the list's row: its file, or the default picture (a file in the picture folder)
// for a row without one or whose picture cannot be read.
tKachelAuftrag ListenBildAuftrag(const QStringList& dateien, int index, int breite, int hoehe,
                                 const QString& standardName)
{
    tKachelAuftrag a;
    const QString& datei = dateien.at(index);
    // Left empty for a row without a picture; joining would name the folder itself.
    a.Datei = datei.isEmpty() ? QString() : BilderPfad() + datei;
    a.StandardBild = BilderPfad() + standardName;
    a.Breite = breite;
    a.Hoehe = hoehe;
    return a;
}

// The key of a picture being read: the list's filling, the list (0 drivers, 1 cars), the index.
quint64 BildSchluessel(quint32 fuellung, int liste, int index)
{
    // Filling 3, list 1, index 5 gives 0x380000005: the filling above bit 31, the list in bit 31,
    // the index in the 31 bits below. BildGeladen takes it apart the same way, so both must change
    // together. The index must not be negative, or it would spill into the list's bit.
    return (quint64(fuellung) << 32) | (quint64(liste) << 31) | quint32(index);
}

quint8 AktuellerCourseTyp()
{
    return TimerData ? TimerData->CourseTyp : quint8(0);
}

} // namespace

TDBCache::TDBCache(qint32 bildBreite, qint32 bildHoehe)
    : BildBreite(bildBreite), BildHoehe(bildHoehe)
{
    DBCacheBildBreite = bildBreite;
    DBCacheBildHoehe = bildHoehe;
}

TDBCache::~TDBCache() = default;

// The names and indices start with the blank entry, the pictures do not: FahrerNamen[3] has the
// index text "2" and its picture in FahrerBilder[2]. The lists are reset before the first check,
// so after a failure only the blank entry is left.
bool TDBCache::LadeFahrerListe(bool alle)
{
    FahrerNamen = {QStringLiteral(" ")};
    FahrerIndizes = {QStringLiteral("-1")};
    FahrerBilder.clear();
    m_FahrerBildDateien.clear();
    // Counted up even when loading fails: pictures still being read for the old rows carry the old
    // number and are dropped by BildGeladen.
    ++m_Fuellung[0];
    if (!DataModul2)
        return false;

    QString sql = QStringLiteral("Select ID,Picture,Driver from DriverItems where Activ=1");
    TSqlParameter p;
    const QString filter =
        GlobalData ? GlobalData->Session.OptionenRennen.KategorieFahrer : QString();
    // alle lists every active driver, whatever category the session has set.
    if (!alle && !filter.trimmed().isEmpty()) {
        const QList<qint32> ids = KategorieIDs(filter, "Fahrer");
        if (!ids.isEmpty())
            sql += QStringLiteral(" and (") + LikeTerme(ids, p) + QLatin1Char(')');
    }
    QSqlQuery& q = DataModul2->OpenStamm(sql, p);
    // Only a failed statement ends here. A query without rows is active but not valid, so it gives
    // a list with just the blank entry and true.
    if (!q.isActive()) {
        Protokolliere(QStringLiteral("Fahrerliste: ") + DataModul2->LetzterFehler());
        return false;
    }
    QList<tListenZeile> zeilen;
    // The query already stands on its first row; starting with next() would lose that row.
    for (bool da = q.isValid(); da; da = q.next())
        zeilen.append({q.value(2).toString(), q.value(1).toString(), 0});
    // Sorted before the picture files are taken over, because pictures and names are matched by
    // row number.
    Sortiere(zeilen);

    LadeListenBilder(FahrerBilder, m_FahrerBildDateien, zeilen);
    for (int n = 0; n < zeilen.size(); ++n) {
        const tListenZeile& z = zeilen.at(n);
        FahrerNamen << z.Name;
        FahrerIndizes << QString::number(n);
    }
    return true;
}

// Built like the driver list, with the same shift by one between names and pictures, but limited
// to cars that fit the current course type. FahrzeugCodes runs parallel to the names and includes
// the blank entry.
bool TDBCache::LadeFahrzeugListe()
{
    FahrzeugNamen = {QStringLiteral(" ")};
    FahrzeugIndizes = {QStringLiteral("-1")};
    FahrzeugCodes = {QStringLiteral("0")};
    FahrzeugBilder.clear();
    m_FahrzeugBildDateien.clear();
    ++m_Fuellung[1];
    if (!DataModul2)
        return false;

    const quint8 typ = AktuellerCourseTyp();
    // Cars of type 3 are listed for every course type.
    QString sql = QStringLiteral("Select ID,Picture,Car,CarID from CarItems where Activ=1 and "
                                 "(CarType=3 or CarType=:CourseTyp)");
    TSqlParameter p{{QStringLiteral("CourseTyp"), int(typ)}};
    const QString filter =
        GlobalData ? GlobalData->Session.OptionenRennen.KategorieFahrzeug : QString();
    if (!filter.trimmed().isEmpty()) {
        const QList<qint32> ids = KategorieIDs(filter, "Fahrzeug");
        if (!ids.isEmpty()) {
            // A car whose sDirID is exactly this text stays listed whatever category is chosen;
            // the driver list has no such exception.
            p.insert(QStringLiteral("Wurzel"), QStringLiteral("|-2|"));
            sql +=
                QStringLiteral(" and (sDirID=:Wurzel or ") + LikeTerme(ids, p) + QLatin1Char(')');
        }
    }
    QSqlQuery& q = DataModul2->OpenStamm(sql, p);
    if (!q.isActive()) {
        Protokolliere(QStringLiteral("Fahrzeugliste: ") + DataModul2->LetzterFehler());
        return false;
    }
    QList<tListenZeile> zeilen;
    for (bool da = q.isValid(); da; da = q.next())
        zeilen.append({q.value(2).toString(), q.value(1).toString(), q.value(3).toInt()});
    Sortiere(zeilen);

    LadeListenBilder(FahrzeugBilder, m_FahrzeugBildDateien, zeilen);
    for (int n = 0; n < zeilen.size(); ++n) {
        const tListenZeile& z = zeilen.at(n);
        FahrzeugNamen << z.Name;
        FahrzeugIndizes << QString::number(n);
        // The car's code counts only with course type 2; otherwise each entry gets 0, so the list
        // keeps its length.
        FahrzeugCodes << QString::number(typ == 2 ? z.Code : 0);
    }
    return true;
}

QList<QImage>* TDBCache::BildListe(int liste)
{
    return liste == 0 ? &FahrerBilder : &FahrzeugBilder;
}

TKachelLader* TDBCache::BildLader()
{
    // Created at the first request, so a cache whose pictures are never asked for has no loader.
    if (!m_Lader) {
        m_Lader = std::make_unique<TKachelLader>();
        // Connected first: the picture is in its list before anyone else hears of it.
        QObject::connect(m_Lader.get(), &TKachelLader::Geladen, m_Lader.get(),
                         [this](quint64 s, const QImage& bild) { BildGeladen(s, bild); });
        QObject::connect(m_Lader.get(), &TKachelLader::Verworfen, m_Lader.get(),
                         [this](quint64 s) { BildVerworfen(s); });
    }
    return m_Lader.get();
}

// Asks for one row's picture the first time it is needed. A row that already holds a picture, even
// the transparent one standing in during the read, is left alone, so repeated calls start no
// second read.
void TDBCache::BildNachladen(const QList<QImage>* liste, int index)
{
    // The list is recognised by its address, not its content: a copy of FahrerBilder is ignored.
    const int welche = liste == &FahrerBilder ? 0 : liste == &FahrzeugBilder ? 1 : -1;
    if (welche < 0 || index < 0 || index >= liste->size() || !liste->at(index).isNull())
        return;
    const QStringList& dateien = welche == 0 ? m_FahrerBildDateien : m_FahrzeugBildDateien;
    if (index >= dateien.size())
        return;
    // The row keeps the picture's room while it is read.
    if (m_Leer.size() != QSize(BildBreite, BildHoehe)) {
        // At least 1 x 1, because an image without size is null and the row would count as not
        // asked for.
        m_Leer = QImage(std::max(1, BildBreite), std::max(1, BildHoehe),
                        QImage::Format_ARGB32_Premultiplied);
        m_Leer.fill(Qt::transparent);
    }
    (*BildListe(welche))[index] = m_Leer;
    const quint64 schluessel = BildSchluessel(m_Fuellung[welche], welche, index);
    // Entered before the request goes out: BildGeladen drops any answer whose key is not in this
    // set.
    m_Unterwegs.insert(schluessel);
    BildLader()->Anfordern(schluessel, BildAuftrag(welche, index));
}

// Used by the background read and by LadeAlleBilder alike, so both give a row the same picture.
tKachelAuftrag TDBCache::BildAuftrag(int liste, int index) const
{
    return ListenBildAuftrag(
        liste == 0 ? m_FahrerBildDateien : m_FahrzeugBildDateien, index, BildBreite, BildHoehe,
        liste == 0 ? QStringLiteral("Designer.Person.png") : QStringLiteral("Designer.Car.png"));
}

void TDBCache::BildGeladen(quint64 schluessel, const QImage& bild)
{
    // A key no longer in the set belongs to a row LadeAlleBilder has read itself in the meantime;
    // the late answer is ignored.
    if (!m_Unterwegs.remove(schluessel))
        return;
    const int welche = int((schluessel >> 31) & 1);
    const int index = int(schluessel & 0x7fffffff);
    QList<QImage>& liste = *BildListe(welche);
    // After a reload the same index may belong to another name, so a picture of an earlier filling
    // is dropped.
    if (quint32(schluessel >> 32) == m_Fuellung[welche] && index < liste.size())
        liste[index] = bild;
}

// Puts the null picture back in place of the transparent one, which lets BildNachladen ask again.
// If the key has been taken out or the list reloaded, nothing changes.
void TDBCache::BildVerworfen(quint64 schluessel)
{
    // Not read after all: asked for again when its row is drawn again.
    BildGeladen(schluessel, QImage());
}

// Reads on the calling thread what is still lacking in both lists and returns when it is done, for
// callers that cannot wait for the loader.
void TDBCache::LadeAlleBilder()
{
    for (int welche = 0; welche < 2; ++welche) {
        QList<QImage>& liste = *BildListe(welche);
        const QStringList& dateien = welche == 0 ? m_FahrerBildDateien : m_FahrzeugBildDateien;
        for (int i = 0; i < liste.size() && i < dateien.size(); ++i) {
            const quint64 schluessel = BildSchluessel(m_Fuellung[welche], welche, i);
            // A row being read is not null, as it holds the transparent picture; only the set of
            // open keys shows that it still lacks its own.
            if (!liste.at(i).isNull() && !m_Unterwegs.contains(schluessel))
                continue;
            // Taking the key out makes BildGeladen ignore the loader's later answer for this row.
            m_Unterwegs.remove(schluessel);
            liste[i] = TKachelLader::LeseKachel(BildAuftrag(welche, i));
        }
    }
}

// Appends to liste without clearing it. A failed query adds only the blank entry.
void TDBCache::HoleRennbahnListe(QStringList& liste)
{
    liste << QStringLiteral(" ");
    if (!DataModul2)
        return;
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("Select Course from CourseItems where Activ=1 order by Course"));
    QList<tListenZeile> zeilen;
    for (bool da = q.isValid(); da; da = q.next())
        zeilen.append({q.value(0).toString(), QString(), 0});
    // Sorted again so that tracks follow the same name order as drivers and cars, not the
    // database's.
    Sortiere(zeilen);
    for (const tListenZeile& z : zeilen)
        liste << z.Name;
}

// False means no database or no such driver. A driver without a picture gives true and the
// standard picture's path; whether the file exists is not checked.
bool TDBCache::HoleFahrerBild(const QString& fahrer, QString& pfad)
{
    pfad.clear();
    if (!DataModul2)
        return false;
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("Select Picture from DriverItems where Driver=:Driver"),
        {{QStringLiteral("Driver"), fahrer}});
    if (!q.isValid())
        return false;
    const QString bild = q.value(0).toString();
    pfad = BilderPfad() + (bild.isEmpty() ? QStringLiteral("Designer.Person.png") : bild);
    return true;
}

// Has to run before a slot gets its new driver or car; both setters call it ahead of any change.
void TDBCache::ZaehleSlotAb(int index)
{
    if (!StatistikHelper)
        return;
    // The records the kernel marked take the driver and car seated when they are written: those
    // still waiting are written before the seat changes.
    StatistikHelper->SchreibeRekorde();
    StatistikHelper->SchreibeZaehlerSlot(index);
}

void TDBCache::SetzeFahrer(const QString& team, const QString& fahrer, int index, qint32 fahrerID,
                           bool platzhalter)
{
    if (!FahrerData || !LkArray<tFahrerData, 0, 8>::Gueltig(index))
        return;
    // On a digital track fahrerID is the new driver's car code, not this slot.
    ZaehleSlotAb(index);

    // The new entry is built on a copy: nothing of the previous driver (flag, names, audio
    // assignments) may stay behind when the new one lacks it.
    tFahrerData neu = FahrerData[index];
    neu.FahrerID = fahrerID;
    // Goes by the ID handed in, not by the slot: with course type 1 the IDs 7 and 8 are marked as
    // not taking part.
    neu.NichtDabei = AktuellerCourseTyp() == 1 && (fahrerID == 7 || fahrerID == 8);
    neu.Team = team;
    neu.InBenutzung = false;
    neu.maxGeschwStufe = 0;
    neu.FahrerName = fahrer;
    neu.FullName.clear();
    neu.FahrerNameKurz.clear();
    neu.FahrerNameSprechen.clear();
    neu.Bild.clear();
    neu.Flagge.clear();
    if (neu.AudioItems)
        neu.AudioItems->Clear();

    if (!IstKeinName(fahrer) && fahrer != QLatin1String("---")) {
        QSqlQuery* q = nullptr;
        if (DataModul2)
            q = &DataModul2->OpenStamm(
                QStringLiteral("Select * from DriverItems where Driver=:Driver"),
                {{QStringLiteral("Driver"), fahrer}});
        // A driver the database does not know still gets the slot, with the name as given and the
        // standard picture.
        if (!q || !q->isValid()) {
            neu.Bild = BilderPfad() + QStringLiteral("Designer.Person.png");
        } else {
            neu.FahrerName = q->value(QStringLiteral("Driver")).toString();
            neu.FahrerNameKurz = q->value(QStringLiteral("Shortname")).toString();
            neu.FullName = q->value(QStringLiteral("FullName")).toString();
            neu.FahrerNameSprechen = q->value(QStringLiteral("NameSprachausgabe")).toString();
            const QString nation = q->value(QStringLiteral("Nation")).toString();
            if (!nation.isEmpty())
                neu.Flagge =
                    DatenPfad() + QStringLiteral("Flaggen/") + nation + QStringLiteral(".bmp");
            const QString bild = q->value(QStringLiteral("Picture")).toString();
            neu.Bild =
                BilderPfad() + (bild.isEmpty() ? QStringLiteral("Designer.Person.png") : bild);
            const QString xmlData = q->value(QStringLiteral("XMLData")).toString();
            if (!xmlData.isEmpty()) {
                TXMLHelper xml;
                if (xml.LoadXML(xmlData)) {
                    if (neu.AudioItems)
                        neu.AudioItems->LoadFromXML(xml);
                    int stufe = 0;
                    xml.GetValueInt(QStringLiteral("maxGeschwStufe"), stufe);
                    neu.maxGeschwStufe = stufe;
                } else {
                    // Unreadable XMLData costs only the audio assignments and the speed limit,
                    // which stay cleared; names, flag and picture are kept.
                    Protokolliere(QStringLiteral("Fahrer %1: XMLData nicht lesbar: %2")
                                      .arg(fahrer, xml.Fehlertext()));
                }
            }
        }
        neu.InBenutzung = true;
    } else if (platzhalter) {
        // Slot 3 becomes "Fahrer 3".
        neu.FahrerName = QStringLiteral("Fahrer ") + QString::number(index);
        neu.Bild = BilderPfad() + QStringLiteral("designer.person.jpg");
        neu.InBenutzung = true;
    }

    // The database and XML work is done by now, so the kernel waits for no more than this one
    // move.
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    FahrerData[index] = std::move(neu);
}

// Seats a car the way SetzeFahrer seats a driver: blank names, a car from the database, then the
// refuelling curve, all on a copy. The consumption values come from the car or from the session,
// and ControlCenterCU supplies them when cuBahn is set.
void TDBCache::SetzeFahrzeug(const QString& fahrzeug, int index, bool platzhalter)
{
    if (!FahrzeugData || !GlobalData || !LkArray<tFahrzeugData, 0, 8>::Gueltig(index))
        return;
    ZaehleSlotAb(index);

    const tSession& session = GlobalData->Session;
    const bool cuBahn = GlobalData->RunTime.CUBahn;
    tFahrzeugData neu = FahrzeugData[index];
    neu.FahrzeugNameAlt = neu.FahrzeugName;
    neu.FahrzeugName.clear();
    neu.FullName.clear();
    neu.Bild.clear();
    neu.Massstab = 0;
    tTankSimuVerbrauch& v = neu.TankSimuVerbrauch;
    v.Tank100Proz = false;
    v.TankLeerRz = false;
    v.eVerbrauchSchnell = 0.0;
    v.eVerbrauchLangsam = 0.0;
    v.eRzSchnell = 0.0;
    v.eRzLangsam = 0.0;
    // Stays at 50 unless the car's XMLData holds a readable number for it.
    neu.SpgOhneTankSimu = 50;
    neu.InBenutzung = false;
    if (neu.AudioItems)
        neu.AudioItems->Clear();

    // Set when a blank name has been dealt with; it skips both the database and the refuelling
    // curve.
    bool fertig = false;
    if (IstKeinName(fahrzeug)) {
        if (cuBahn) {
            neu.ControlCenterCU = session.ControlCenterCU;
            neu.TankSimuVerbrauch = session.ControlCenterCU.TankSimuVerbrauch;
        } else {
            neu.TankSimuVerbrauch = session.OptionenRennen.TankSimuVerbrauch;
        }
        // Scales the slot's copy; the session's own record stays in seconds for the next car.
        SkaliereRundenwerte(neu.TankSimuVerbrauch);
        if (platzhalter) {
            neu.FahrzeugName = QStringLiteral("Fahrzeug ") + QString::number(index);
            neu.Bild = BilderPfad() + QStringLiteral("designer.car.png");
            neu.InBenutzung = true;
        }
        fertig = true;
    }

    // Kept outside the block because the curve is built after the query is done with.
    QString tankNT;
    if (!fertig && DataModul2) {
        QSqlQuery& q =
            DataModul2->OpenStamm(QStringLiteral("Select * from CarItems where Car=:Car"),
                                  {{QStringLiteral("Car"), fahrzeug}});
        // Unlike an unknown driver, a car the database does not have leaves the slot without a
        // name and not in use.
        if (q.isValid()) {
            neu.FahrzeugName = q.value(QStringLiteral("Car")).toString();
            neu.FullName = q.value(QStringLiteral("FullName")).toString();
            const QString bild = q.value(QStringLiteral("Picture")).toString();
            if (!bild.isEmpty())
                neu.Bild = BilderPfad() + bild;
            tankNT = q.value(QStringLiteral("TankNT")).toString();
            const QString xmlData = q.value(QStringLiteral("XMLData")).toString();

            // An empty or unreadable XMLData reads as a document without keys: the car then
            // takes the session's values below.
            TXMLHelper xml;
            if (xmlData.isEmpty() || !xml.LoadXML(xmlData)) {
                if (!xmlData.isEmpty())
                    Protokolliere(QStringLiteral("Fahrzeug %1: XMLData nicht lesbar: %2")
                                      .arg(fahrzeug, xml.Fehlertext()));
                xml.NewXML(QStringLiteral("items"));
            }
            QString text;
            int zahl = 0;
            if (xml.GetValue(QStringLiteral("SpgOhneTankSimu"), text) && XMLTextZuInt(text, zahl))
                neu.SpgOhneTankSimu = zahl;
            xml.GetValueInt(QStringLiteral("Massstab"), zahl);
            neu.Massstab = zahl;

            // Turned off where the record is still the slot's previous one: its ePktX1 of 8000 ms
            // would become 8000000.
            bool skalieren = true;
            // Slot 0 takes the car's own values as they are; the other slots fall back to the
            // session when the car's values are not switched on.
            if (index == 0) {
                if (cuBahn) {
                    TXMLWriter::LeseControlCenterCU(xml, neu.ControlCenterCU);
                    // The consumption record was not read; its lap values are already in ms.
                    skalieren = false;
                } else {
                    TXMLWriter::LeseTankSimuVerbrauch(xml, neu.TankSimuVerbrauch);
                }
            } else if (!cuBahn) {
                TXMLWriter::LeseTankSimuVerbrauch(xml, neu.TankSimuVerbrauch);
                // The session's record replaces the car's as a whole; single values are not mixed.
                if (!neu.TankSimuVerbrauch.TankverbrauchFahrzeugAktiv)
                    neu.TankSimuVerbrauch = session.OptionenRennen.TankSimuVerbrauch;
            } else {
                tControlCenterCU cu;
                TXMLWriter::LeseControlCenterCU(xml, cu);
                // The same choice for the control unit's record: either the car's or the
                // session's, never a mixture.
                if (!cu.CUWerteSetztLapwerk)
                    cu = session.ControlCenterCU;
                neu.ControlCenterCU = cu;
                neu.TankSimuVerbrauch = cu.TankSimuVerbrauch;
            }
            // Runs after the choice, since the car's and the session's values are both in seconds.
            if (skalieren)
                SkaliereRundenwerte(neu.TankSimuVerbrauch);
            if (neu.AudioItems)
                neu.AudioItems->LoadFromXML(xml);
            neu.InBenutzung = true;
        }
    }

    // Refuelling power-supply curve, when the active track has such a supply.
    if (neu.InBenutzung && !fertig && GlobalData->RunTime.TNTAufBahn) {
        // Started afresh, so no point of the previous car's curve is left in the copy.
        neu.TNTKurve = LkArray<tTNTKurvenPunkt, 0, 10>();
        neu.KeineTNTKurve = false;
        TXMLHelper kurve;
        if (!tankNT.isEmpty() && kurve.LoadXML(tankNT)) {
            // Eleven points, x0 to x10, at 0, 10 and so on up to 100: x3 with the value 45 becomes
            // the point {30, 45}.
            for (int n = 0; n <= 10; ++n) {
                int wert = 0;
                kurve.GetValueInt(QStringLiteral("x%1").arg(n), wert);
                neu.TNTKurve[n] = {n * 10, wert};
            }
        } else {
            // Without a curve two points make a flat line at 0 from 0 to 100, and KeineTNTKurve
            // records that it was not programmed.
            neu.TNTKurve[0] = {0, 0};
            neu.TNTKurve[1] = {100, 0};
            neu.KeineTNTKurve = true;
            // Shown before the lock is taken, so the kernel does not wait on the message.
            ZeigeInfo(QStringLiteral("Fahrzeug: ") + fahrzeug +
                      QStringLiteral(" hat keine programmierte TankNetzteil Kennlinie"));
        }
    }

    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    FahrzeugData[index] = std::move(neu);
}

// Empties slots 1 to 8 and leaves slot 0 alone. Each slot gets its own number as driver ID, and
// the cars take the session's consumption values. Both setters first write the slot's outstanding
// records and counters.
void TDBCache::LeereSlots()
{
    for (int i = 1; i <= 8; ++i) {
        SetzeFahrer(QStringLiteral(" "), QStringLiteral(" "), i, i, false);
        SetzeFahrzeug(QStringLiteral(" "), i, false);
    }
}
