// The on/off status symbols of the race screens: per slot flags that symbol objects show,
// switched on and off by audio event numbers (the audio manager, the kernel's penalty
// clearing, the race window) and by scripts (add-on symbols, which carry a name and no
// events).
//
// Threads and locks:
// - The list changes (RegistriereSymbol, Clear) only on the window thread and inside
//   RealTimeCriticalSection, so that no kernel cycle walks it meanwhile; both take the lock
//   themselves.
// - SchalteEvent and SetzeAddOnSymbol may be called from any thread (reader threads inside the
//   kernel, the window thread, script handler threads); they take RealTimeCriticalSection (it
//   is recursive, so a kernel caller that holds it is fine) so that the list cannot change
//   under them.
// - The state bytes are atomics: the screen objects read them through the reference they got
//   from RegistriereSymbol, without any lock.
#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

struct TSymbol
{
    qint32 Slot = 0;
    quint8 EventEin = 0;           // audio event that shows the symbol, 0 = none
    quint8 EventAus = 0;           // audio event that hides it, 0 = none
    std::atomic<quint8> Status{0}; // 1 shown, 0 not
    QString Name;                  // add-on symbols: their name
};

class TSymboleEinAus
{
public:
    TSymboleEinAus();
    ~TSymboleEinAus();
    TSymboleEinAus(const TSymboleEinAus&) = delete;
    TSymboleEinAus& operator=(const TSymboleEinAus&) = delete;

    // The state of the matching symbol, added with state 0 when there is none. An entry
    // matches when its slot is equal and either no name is given and both events are equal,
    // or the name is equal (exactly) and both events are 0. The reference stays valid until
    // Clear. Window thread.
    const std::atomic<quint8>& RegistriereSymbol(qint32 slot, quint8 eventEin, quint8 eventAus,
                                                 const QString& name = QString());
    // Every symbol of the slot whose on-event is `event` is shown, every one whose off-event
    // is `event` is hidden (a symbol with both events equal ends hidden). Event 0 (the "no
    // event" of add-on symbols) switches nothing.
    void SchalteEvent(quint8 event, qint32 slot);
    // The first symbol of the slot with that name (letter case ignored) and no events gets the
    // state (scripts).
    void SetzeAddOnSymbol(const QString& name, qint32 slot, bool an);
    // Frees every symbol. The screen objects must have dropped their references before (the
    // race window re-binds its screens). Window thread.
    void Clear();

    int Anzahl() const;

private:
    std::vector<std::unique_ptr<TSymbol>> m_Symbole;
};

// The program-wide instance; nullptr before ErzeugeSymboleEinAus and after
// FreigebeSymboleEinAus (window thread, no race running).
extern TSymboleEinAus* SymboleEinAus;
void ErzeugeSymboleEinAus();
void FreigebeSymboleEinAus();
