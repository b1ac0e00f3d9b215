/*
 * Turns the names an add-on uses for its terminals into access to device inputs and outputs, and
 * runs the named locks with which scripts exclude each other. Load empties the add-on's old state
 * through Entlade and fills IOConfigs through AddIOConfig; switching and reading then go through
 * MitAnschluss, which looks up the name and the device anew on each call. BetrittLock finds or
 * makes a lock in Locks and VerlasseLocks leaves it. A lock removed while in use moves to
 * m_Ausgemustert, which the release methods search too and clear of unused entries.
 */
#include "scripting/UfsConfigManager.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "scripting/UfsCriticalSection.h"
#include "scripting/UfsVariablenManager.h"

TfsConfigManager* fsConfigManager = nullptr;

void ErzeugefsConfigManager()
{
    // A repeated call replaces the manager together with its configurations and locks. No thread
    // may still be inside a member or waiting for a named lock, since destruction does not open
    // the locks first.
    delete fsConfigManager;
    fsConfigManager = new TfsConfigManager();
}

void FreigebefsConfigManager()
{
    delete fsConfigManager;
    fsConfigManager = nullptr;
}

namespace {

// The device of the active track at a number from 1; nullptr when there is none. Caller holds
// RealTimeCriticalSection (the race start swaps the list under it).
TDevice* GeraetNr(qint32 nummer)
{
    const TDevList* liste = GlobalData ? GlobalData->Rennbahn.DevList : nullptr;
    // With three devices the numbers 1 to 3 become list indexes 0 to 2; 0 and 4 give nullptr.
    if (!liste || nummer < 1 || nummer > liste->Count())
        return nullptr;
    return liste->GetDevice(nummer - 1);
}

std::unique_lock<std::recursive_mutex> KernelSperre()
{
    // Without a RealTimeCriticalSection the result is an empty lock that holds nothing, and the
    // caller goes on unguarded. The mutex is recursive, so a thread that already holds it may take
    // it again.
    return RealTimeCriticalSection ? std::unique_lock(*RealTimeCriticalSection)
                                   : std::unique_lock<std::recursive_mutex>();
}

// "usbdevice", or "devicenumber" when that is missing, no number or 0.
qint32 GeraeteNummer(TXMLHelper& xml)
{
    QString text;
    int nummer = 0;
    xml.GetAttribute(QStringLiteral("usbdevice"), text);
    if (XMLTextZuInt(text, nummer) && nummer != 0)
        return nummer;
    xml.GetAttribute(QStringLiteral("devicenumber"), text);
    // Reset so that nothing is carried over from the first attempt; Load logs and skips a result
    // below 1.
    nummer = 0;
    XMLTextZuInt(text, nummer);
    return nummer;
}

} // namespace

TfsConfigManager::TfsConfigManager() = default;

TfsConfigManager::~TfsConfigManager() = default;

QString TfsConfigManager::IOKey(const QString& ordner, const QString& name, quint8 art)
{
    // Folder "Ampel", name "Start" and kind 1 give "Ampel.Start1". The digit lets an input and an
    // output share a name. Case is kept here; the callers fold it before they use the key.
    return ordner + QLatin1Char('.') + name + QString::number(art);
}

void TfsConfigManager::Load(const QString& ordner)
{
    // Needed on a reload: AddIOConfig keeps an existing key, so without this the old device and
    // terminal numbers would win over changed ones in the file.
    Entlade(ordner);
    const QString datei = FindeDateiOhneGrossKlein(ordner, QStringLiteral("ConfigPackage.xml"));
    if (!datei.isEmpty()) {
        TXMLHelper xml;
        QString wert;
        if (!xml.LoadFromFile(datei)) {
            ZeigeFehler(QStringLiteral("ConfigManager.load: ") + ordner + QLatin1Char('\n') +
                        xml.Fehlertext());
        } else if (xml.GetValue(QStringLiteral("IOConfig"), wert)) {
            const struct
            {
                const char* element;
                quint8 art;
            } arten[] = {{"DigInput", fsDigInput}, {"DigOutput", fsDigOutput}};
            for (const auto& a : arten) {
                const QString element = QLatin1String(a.element);
                for (bool da = xml.GetSubValue(element, wert); da;
                     da = xml.GetNextSubValue(element, wert)) {
                    QString name, nummerText;
                    int nummer = 0;
                    xml.GetAttribute(QStringLiteral("name"), name);
                    xml.GetAttribute(QStringLiteral("number"), nummerText);
                    XMLTextZuInt(nummerText, nummer);
                    const qint32 geraet = GeraeteNummer(xml);
                    // Only numbers below 1 are logged. The result of AddIOConfig is not used, so a
                    // second definition of the same name and kind is dropped silently.
                    if (geraet < 1 || nummer < 1)
                        LogSystem(QStringLiteral("AddOn %1: \"%2\" (%3) übergangen, Gerät %4 und "
                                                 "Nummer %5 müssen ab 1 zählen.")
                                      .arg(ordner, name, element)
                                      .arg(geraet)
                                      .arg(nummer));
                    else
                        AddIOConfig(ordner, name, a.art, nummer, geraet);
                }
            }
        }
    }
    if (fsVariablenManager)
        fsVariablenManager->LoadPackageVariables(ordner);
}

template <typename Pred> void TfsConfigManager::EntferneLocks(Pred passt)
{
    // InBenutzung alone is not enough: a thread in BetrittLock may have copied the pointer but not
    // yet entered. That copy shows only in use_count, here 2 instead of 1.
    std::erase_if(Locks, [&](const TLockZeiger& l) {
        if (!passt(*l))
            return false;
        // A lock in use goes on living until its holder and waiters are done with it.
        if (l->Lock.InBenutzung() || l.use_count() > 1)
            m_Ausgemustert.push_back(l);
        // Leaves Locks in either case. The next Enter with this name therefore makes a new lock,
        // which does not wait for the holder of the retired one.
        return true;
    });
}

// The caller must hold ListenLock. Copies of the pointers are made only under it, so a count of 1
// cannot rise between the test and the erase.
void TfsConfigManager::RaeumeAusgemusterteAuf()
{
    // use_count 1: no thread is between finding the lock and entering it.
    std::erase_if(m_Ausgemustert, [](const TLockZeiger& l) {
        return l.use_count() == 1 && !l->Lock.InBenutzung();
    });
}

void TfsConfigManager::Entlade(const QString& ordner)
{
    {
        // Held for this block only, so that fsVariablenManager is called without ListenLock.
        std::lock_guard sperre(ListenLock);
        for (auto it = IOConfigs.begin(); it != IOConfigs.end();)
            it = it->Ordner == ordner ? IOConfigs.erase(it) : std::next(it);
        EntferneLocks([&](const TfsCriticalSection& l) { return l.Name == ordner; });
        RaeumeAusgemusterteAuf();
    }
    if (fsVariablenManager)
        fsVariablenManager->RemovePackage(ordner);
}

void TfsConfigManager::Clear()
{
    {
        std::lock_guard sperre(ListenLock);
        IOConfigs.clear();
        EntferneLocks([](const TfsCriticalSection&) { return true; });
        RaeumeAusgemusterteAuf();
    }
    if (fsVariablenManager)
        fsVariablenManager->Clear();
}

bool TfsConfigManager::AddIOConfig(const QString& ordner, const QString& name, quint8 art,
                                   qint32 nummer, qint32 geraet)
{
    if (nummer < 1 || geraet < 1)
        return false;
    // Names differing only in case share one entry, which keeps the spelling of the first
    // definition.
    const QString schluessel = IOKey(ordner, name, art).toCaseFolded();
    std::lock_guard sperre(ListenLock);
    // Test and insert share one hold of ListenLock; QHash::insert would otherwise overwrite an
    // entry another thread added in between.
    if (IOConfigs.contains(schluessel))
        return false;
    IOConfigs.insert(schluessel, TfsIOConfig{ordner, name, geraet, nummer, art});
    return true;
}

std::optional<TfsIOConfig> TfsConfigManager::FindeIOConfig(const QString& ordner,
                                                           const QString& name, quint8 art) const
{
    const QString schluessel = IOKey(ordner, name, art).toCaseFolded();
    std::lock_guard sperre(ListenLock);
    const auto it = IOConfigs.constFind(schluessel);
    if (it == IOConfigs.constEnd())
        return std::nullopt;
    // Returned as a copy, so the caller can go on using it after ListenLock is left, even if
    // Entlade removes the entry.
    return *it;
}

int TfsConfigManager::AnzahlIOConfigs() const
{
    std::lock_guard sperre(ListenLock);
    return int(IOConfigs.size());
}

template <typename F>
bool TfsConfigManager::MitAnschluss(const QString& ordner, const QString& name, quint8 art, F tun)
{
    const std::optional<TfsIOConfig> io = FindeIOConfig(ordner, name, art);
    if (!io)
        return false;
    // Held until `tun` has returned, because the device pointer is valid only while the list
    // cannot be swapped. FindeIOConfig has already left ListenLock.
    const auto sperre = KernelSperre();
    TDevice* dev = GeraetNr(io->Geraet);
    const int anzahl = !dev ? 0 : art == fsDigOutput ? dev->AnzahlAusgaenge : dev->AnzahlEingaenge;
    // A missing device counts as having 0 terminals and fails here as well. With 8 outputs, number
    // 8 becomes index 7 and 9 is refused; AddIOConfig keeps numbers at 1 or above, so the index is
    // never negative.
    if (io->Nummer > anzahl)
        return false;
    return tun(*dev, io->Nummer - 1);
}

bool TfsConfigManager::SetOutput(const QString& ordner, const QString& name, bool wert)
{
    return MitAnschluss(ordner, name, fsDigOutput, [&](TDevice& dev, int index) {
        dev.SetAusgangAddOn(index, wert);
        return true;
    });
}

bool TfsConfigManager::SetOutputIntervall(const QString& ordner, const QString& name,
                                          qint32 trueTime, qint32 falseTime)
{
    return MitAnschluss(ordner, name, fsDigOutput, [&](TDevice& dev, int index) {
        // One zero is enough to switch off: 500 and 0 ends the blinking with the output off, not
        // steadily on.
        if (trueTime != 0 && falseTime != 0) {
            dev.SetBlinkAusgang(index, trueTime, falseTime);
        } else {
            dev.SetAusgangAddOn(index, false);
            dev.LoescheBlinkAusgang(index);
        }
        return true;
    });
}

bool TfsConfigManager::GetInput(const QString& ordner, const QString& name)
{
    return MitAnschluss(ordner, name, fsDigInput,
                        [](TDevice& dev, int index) { return dev.GetEingang(index); });
}

// A lock per event and the lock of the whole add-on are separate even under the same name, so
// Enter does not hold back a handler that used EnterEvent.
void TfsConfigManager::BetrittLock(const QString& name, bool proEreignis, quint8 eventNr)
{
    TLockZeiger lock;
    {
        std::lock_guard sperre(ListenLock);
        for (const TLockZeiger& l : Locks)
            if (l->Name == name && l->ProEreignis == proEreignis &&
                (!proEreignis || l->EventNr == eventNr)) {
                // This copy keeps the lock alive while the thread waits below, even if Entlade or
                // Clear removes it from the list meanwhile.
                lock = l;
                break;
            }
        // Made under the same hold of ListenLock as the search, so two threads arriving together
        // get the same lock.
        if (!lock) {
            lock = std::make_shared<TfsCriticalSection>();
            lock->Name = name;
            lock->ProEreignis = proEreignis;
            lock->EventNr = proEreignis ? eventNr : 0;
            Locks.push_back(lock);
        }
    }
    // Outside ListenLock: GebeAlleFrei must reach the lock while this thread waits.
    lock->Lock.Enter();
}

void TfsConfigManager::VerlasseLocks(const QString& name, bool proEreignis, quint8 eventNr)
{
    std::vector<TLockZeiger> passend;
    {
        std::lock_guard sperre(ListenLock);
        // Both lists are searched because the caller's lock may have been retired since it
        // entered. If a new lock of that name is held by another run, its Leave changes nothing.
        for (const auto* liste : {&Locks, &m_Ausgemustert})
            for (const TLockZeiger& l : *liste)
                if (l->Name == name && l->ProEreignis == proEreignis &&
                    (!proEreignis || l->EventNr == eventNr))
                    passend.push_back(l);
    }
    for (const TLockZeiger& l : passend)
        l->Lock.Leave();
    std::lock_guard sperre(ListenLock);
    // The copies must go before the clean-up: they raise use_count to 2, and a retired lock that
    // has just become free would stay in the list.
    passend.clear();
    RaeumeAusgemusterteAuf();
}

void TfsConfigManager::EnterEvent(const QString& name, quint8 eventNr)
{
    BetrittLock(name, true, eventNr);
}

void TfsConfigManager::Enter(const QString& name)
{
    BetrittLock(name, false, 0);
}

void TfsConfigManager::LeaveEvent(const QString& name, quint8 eventNr)
{
    VerlasseLocks(name, true, eventNr);
}

void TfsConfigManager::Leave(const QString& name)
{
    VerlasseLocks(name, false, 0);
}

void TfsConfigManager::GebeAlleFrei()
{
    std::lock_guard sperre(ListenLock);
    // Takes one entry off each lock, so a lock its holder has entered twice stays closed after one
    // call. GebeLaufFrei instead drops all entries of its run.
    for (const auto* liste : {&Locks, &m_Ausgemustert})
        for (const TLockZeiger& l : *liste)
            l->Lock.GebeFrei();
    RaeumeAusgemusterteAuf();
}

void TfsConfigManager::GebeLaufFrei(quint64 lauf)
{
    std::lock_guard sperre(ListenLock);
    for (const auto* liste : {&Locks, &m_Ausgemustert})
        for (const TLockZeiger& l : *liste)
            l->Lock.GebeFreiVon(lauf);
    RaeumeAusgemusterteAuf();
}

int TfsConfigManager::AnzahlLocks() const
{
    std::lock_guard sperre(ListenLock);
    return int(Locks.size());
}

int TfsConfigManager::Wartende(const QString& name) const
{
    std::lock_guard sperre(ListenLock);
    // Adds up the add-on lock and its event locks: two threads waiting for one and one for another
    // give 3. Retired locks are not counted.
    int n = 0;
    for (const TLockZeiger& l : Locks)
        if (l->Name == name)
            n += l->Lock.Wartende();
    return n;
}
