#pragma once
// Re-entrant lock of the kit. The plug-in's own lock and the process-wide
// instance-creation lock are both of this kind: the wrappers hold the plug-in
// lock while they call into the processor, which takes it again.
//
// On Windows it is a critical section (KitLockWin.cpp), everywhere else the
// standard library's recursive mutex.

#if !defined(_WIN32)
#include <mutex>
#endif

class RecursiveLock
{
public:
#if defined(_WIN32)
  RecursiveLock();   // InitializeCriticalSection
  ~RecursiveLock();  // DeleteCriticalSection
  void Enter();
  void Leave();
#else
  RecursiveLock() = default;
  void Enter() { mMutex.lock(); }
  void Leave() { mMutex.unlock(); }
#endif
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

private:
#if defined(_WIN32)
  // Room for a CRITICAL_SECTION without this header including windows.h;
  // KitLockWin.cpp checks at compile time that it fits.
  alignas(void*) unsigned char mSection[6 * sizeof(void*) + 16];
#else
  std::recursive_mutex mMutex;
#endif
};

// Holds a RecursiveLock for the lifetime of the scope; left on every way out.
class ScopedLock
{
public:
  explicit ScopedLock(RecursiveLock& lock) : mLock(lock) { mLock.Enter(); }
  ~ScopedLock() { mLock.Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

private:
  RecursiveLock& mLock;
};
