/*
 * Keeps a flat list of symbols and flips their atomic state bytes when an event number or a script
 * names them. RegistriereSymbol hands out a reference to a state byte, and SchalteEvent or
 * SetzeAddOnSymbol later writes that same byte, so its holder sees the change without asking the
 * list again. The methods that search or change the list hold TSymbolSperre meanwhile.
 */
#include "devices/USymboleEinAus.h"

#include "core/ULkTimerData.h"

#include <mutex>

TSymboleEinAus* SymboleEinAus = nullptr;

namespace {

// RealTimeCriticalSection when the race records exist; tests may use the symbols without them.
class TSymbolSperre
{
public:
    // The pointer is kept as it was here, so the destructor unlocks exactly the mutex that was
    // locked, or none when there was none.
    TSymbolSperre() : m_Mutex(RealTimeCriticalSection)
    {
        if (m_Mutex)
            m_Mutex->lock();
    }
    ~TSymbolSperre()
    {
        if (m_Mutex)
            m_Mutex->unlock();
    }
    TSymbolSperre(const TSymbolSperre&) = delete;
    TSymbolSperre& operator=(const TSymbolSperre&) = delete;

private:
    std::recursive_mutex* m_Mutex;
};

} // namespace

TSymboleEinAus::TSymboleEinAus() = default;
TSymboleEinAus::~TSymboleEinAus() = default;

const std::atomic<quint8>& TSymboleEinAus::RegistriereSymbol(qint32 slot, quint8 eventEin,
                                                             quint8 eventAus, const QString& name)
{
    TSymbolSperre sperre;
    for (const auto& s : m_Symbole) {
        if (s->Slot != slot)
            continue;
        const bool perEvent = name.isEmpty() && s->EventEin == eventEin && s->EventAus == eventAus;
        const bool perName =
            !name.isEmpty() && s->Name == name && s->EventEin == 0 && s->EventAus == 0;
        if (perEvent || perName)
            return s->Status;
    }
    auto neu = std::make_unique<TSymbol>();
    neu->Slot = slot;
    neu->EventEin = eventEin;
    neu->EventAus = eventAus;
    neu->Name = name;
    m_Symbole.push_back(std::move(neu));
    // The vector holds pointers, so the symbol and the returned reference stay put when later
    // entries make it grow.
    return m_Symbole.back()->Status;
}

void TSymboleEinAus::SchalteEvent(quint8 event, qint32 slot)
{
    if (event == 0)
        return;
    TSymbolSperre sperre;
    for (const auto& s : m_Symbole) {
        if (s->Slot != slot)
            continue;
        if (s->EventEin == event)
            s->Status.store(1, std::memory_order_relaxed);
        // No else here: with both events equal to 5, event 5 stores 1 and then 0.
        if (s->EventAus == event)
            s->Status.store(0, std::memory_order_relaxed);
    }
}

void TSymboleEinAus::SetzeAddOnSymbol(const QString& name, qint32 slot, bool an)
{
    TSymbolSperre sperre;
    for (const auto& s : m_Symbole) {
        if (s->Slot == slot && s->EventEin == 0 && s->EventAus == 0 &&
            s->Name.compare(name, Qt::CaseInsensitive) == 0) {
            s->Status.store(an ? 1 : 0, std::memory_order_relaxed);
            return;
        }
    }
}

void TSymboleEinAus::Clear()
{
    TSymbolSperre sperre;
    m_Symbole.clear();
}

int TSymboleEinAus::Anzahl() const
{
    TSymbolSperre sperre;
    return static_cast<int>(m_Symbole.size());
}

void ErzeugeSymboleEinAus()
{
    FreigebeSymboleEinAus();
    SymboleEinAus = new TSymboleEinAus;
}

void FreigebeSymboleEinAus()
{
    delete SymboleEinAus;
    SymboleEinAus = nullptr;
}
