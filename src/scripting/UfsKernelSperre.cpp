#include "scripting/UfsKernelSperre.h"

#include "core/ULkData.h"

namespace {

thread_local int t_Tiefe = 0; // holds of the calling thread (the lock is recursive)

} // namespace

TfsKernelSperre::TfsKernelSperre() : m_Sperre(RealTimeCriticalSection)
{
    if (m_Sperre)
        m_Sperre->lock();
    ++t_Tiefe;
}

TfsKernelSperre::~TfsKernelSperre()
{
    --t_Tiefe;
    if (m_Sperre)
        m_Sperre->unlock();
}

bool HaeltKernelSperre()
{
    return t_Tiefe > 0;
}
