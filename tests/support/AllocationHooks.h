#pragma once
// Replaces the global allocation functions in a test executable so that a test
// can count the allocations its own thread makes, or make them fail.

namespace allocation_hooks
{
// Counts the allocations of the calling thread while it lives.
class CountingScope
{
public:
  CountingScope();
  ~CountingScope();
  CountingScope(const CountingScope&) = delete;
  CountingScope& operator=(const CountingScope&) = delete;
  long Count() const;

private:
  long mStart;
};

// From now on, the calling thread's allocations succeed `successes` more
// times and then throw std::bad_alloc until StopFailing.
void FailAfter(long successes);
void StopFailing();
}
