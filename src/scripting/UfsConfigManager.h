// The add-ons' IO configuration and named script locks.
//
// An add-on's "ConfigPackage.xml" binds names to a device of the active track's device list
// and an input or output on it ("IOConfig": "DigInput" and "DigOutput"); scripts switch outputs
// and read inputs by those names. Scripts also serialise their handlers with named locks: one
// per add-on, or one per add-on and script event.
//
// Threading: handler threads call every member; the main thread calls Load, Entlade, Clear and
// GebeAlleFrei. ListenLock guards both lists and is never held while a thread waits for a named
// lock, so GebeAlleFrei cannot be blocked by a waiting script. The device images are written
// under RealTimeCriticalSection, taken after ListenLock has been left. Named locks are shared:
// a lock removed by Entlade or Clear while a handler holds or waits for it lives on, is still
// released by its holder's Leave and by GebeAlleFrei, and goes once nobody uses it.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct TfsCriticalSection;

// Kinds of a configured terminal.
enum : quint8 { fsDigInput = 0, fsDigOutput = 1 };

struct TfsIOConfig
{
    QString Ordner;    // the add-on folder
    QString Name;      // the name scripts use
    qint32 Geraet = 0; // device in the active track's list, from 1
    qint32 Nummer = 0; // input or output on that device, from 1
    quint8 Art = 0;    // fsDigInput or fsDigOutput
};

class TfsConfigManager
{
public:
    TfsConfigManager();
    ~TfsConfigManager();
    TfsConfigManager(const TfsConfigManager&) = delete;
    TfsConfigManager& operator=(const TfsConfigManager&) = delete;

    // Ordner + "." + Name + the kind as a digit.
    static QString IOKey(const QString& ordner, const QString& name, quint8 art);

    // Entlade, then the "IOConfig" of Ordner + "/ConfigPackage.xml" when it exists, then the
    // add-on's package variables from its input variables (also without the file). A file
    // that cannot be read is shown ("ConfigManager.load: ..."); what was read so far stays.
    void Load(const QString& ordner);
    // Removes the add-on's IO configurations, package variables and named locks.
    void Entlade(const QString& ordner);
    // Removes every IO configuration, script variable and named lock.
    void Clear();

    // False when the key exists (the first definition wins) or when the device or terminal
    // number is below 1.
    bool AddIOConfig(const QString& ordner, const QString& name, quint8 art, qint32 nummer,
                     qint32 geraet);
    std::optional<TfsIOConfig> FindeIOConfig(const QString& ordner, const QString& name,
                                             quint8 art) const;
    int AnzahlIOConfigs() const;

    // The add-on output image of the configured output; false when the name is not configured
    // or the active track has no such device or output.
    bool SetOutput(const QString& ordner, const QString& name, bool wert);
    // Blinks the output (both times non-zero, ms) or switches it off and stops its blinking.
    bool SetOutputIntervall(const QString& ordner, const QString& name, qint32 trueTime,
                            qint32 falseTime);
    // The state of the configured input; false when it is not configured or not there.
    bool GetInput(const QString& ordner, const QString& name);

    // Enter blocks while another thread holds the lock; the lock is made on first use.
    void EnterEvent(const QString& name, quint8 eventNr);
    void Enter(const QString& name);
    // Leaves every matching lock once; a lock the calling thread does not hold is left alone.
    void LeaveEvent(const QString& name, quint8 eventNr);
    void Leave(const QString& name);
    // Leaves every named lock once, whoever holds it (the runtime's stop sequence).
    void GebeAlleFrei();
    // Opens every named lock the handler run still holds (TfsSperre::AktuellerLauf of its
    // thread); called when the run's thread ends, so its waiters go on.
    void GebeLaufFrei(quint64 lauf);
    // Named locks in the list (those removed while in use not counted).
    int AnzahlLocks() const;
    // Threads waiting for a named lock of the add-on folder (in the list).
    int Wartende(const QString& name) const;

private:
    using TLockZeiger = std::shared_ptr<TfsCriticalSection>;
    void BetrittLock(const QString& name, bool proEreignis, quint8 eventNr);
    void VerlasseLocks(const QString& name, bool proEreignis, quint8 eventNr);
    // Moves the locks that match into the retired list when in use; frees the others. Caller
    // holds ListenLock.
    template <typename Pred> void EntferneLocks(Pred passt);
    void RaeumeAusgemusterteAuf();
    // Finds the terminal, takes RealTimeCriticalSection and hands device and terminal index
    // to `tun`; false when the name is not configured or the track has no such terminal.
    template <typename F>
    bool MitAnschluss(const QString& ordner, const QString& name, quint8 art, F tun);

    mutable std::mutex ListenLock;
    QHash<QString, TfsIOConfig> IOConfigs;   // key IOKey, case-folded
    std::vector<TLockZeiger> Locks;          // creation order
    std::vector<TLockZeiger> m_Ausgemustert; // removed while held or waited for
};

// The program-wide manager; nullptr before ErzeugefsConfigManager and after
// FreigebefsConfigManager (start-up and shutdown on the main thread).
extern TfsConfigManager* fsConfigManager;
void ErzeugefsConfigManager();
void FreigebefsConfigManager();
