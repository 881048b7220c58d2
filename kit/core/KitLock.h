#pragma once
// Re-entrant lock of the kit. The plug-in's own lock and the process-wide
// instance-creation lock are both of this kind: the wrappers hold the plug-in
// lock while they call into the processor, which takes it again.

#include <mutex>

class RecursiveLock
{
public:
  RecursiveLock() = default;
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void Enter() { mMutex.lock(); }
  void Leave() { mMutex.unlock(); }

private:
  std::recursive_mutex mMutex;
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
