// The kit's re-entrant lock on Windows: a critical section, which the thread
// that holds it may enter again.

#include "kit/core/KitLock.h"

#include <windows.h>

#include <new>

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(RecursiveLock) && alignof(CRITICAL_SECTION) <= alignof(RecursiveLock),
              "the lock's storage holds a critical section");

namespace
{
CRITICAL_SECTION* SectionOf(unsigned char* storage)
{
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}
}

RecursiveLock::RecursiveLock()
{
  InitializeCriticalSection(new (mSection) CRITICAL_SECTION);
}

RecursiveLock::~RecursiveLock()
{
  DeleteCriticalSection(SectionOf(mSection));
}

void RecursiveLock::Enter()
{
  EnterCriticalSection(SectionOf(mSection));
}

void RecursiveLock::Leave()
{
  LeaveCriticalSection(SectionOf(mSection));
}
