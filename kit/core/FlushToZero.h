#pragma once
// While one of these lives on a thread, results of floating-point arithmetic
// below the normal range become zero of their sign (flush to zero). Feedback
// stages that decay in silence then reach zero instead of creeping on through
// numbers below the normal range, which take the processor many times longer
// per operation. Operands below the normal range, from a host, are still
// taken at their value (no denormals-are-zero), so no result in the normal
// range changes: only results that would lie below it, and what later
// products make of them, differ.
//
// On x86 the mode lives in the thread's SSE control register, which is put
// back as it was when the scope ends. Elsewhere this does nothing.
//
// [any] For the duration of one processing call.

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>

class ScopedFlushToZero
{
public:
  // Writing the control register stalls the processor, so it is written
  // only when the mode changes (hosts often run their thread with it set).
  explicit ScopedFlushToZero(bool enabled = true)
    : mSaved(_mm_getcsr()), mChanged(enabled && (mSaved & kFlushToZero) == 0)
  {
    if (mChanged)
      _mm_setcsr(mSaved | kFlushToZero);
  }
  ~ScopedFlushToZero()
  {
    if (mChanged)
      _mm_setcsr(mSaved);
  }
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
  static constexpr unsigned kFlushToZero = 0x8000;  // MXCSR bit 15
  const unsigned mSaved;
  const bool mChanged;
};

#else

class ScopedFlushToZero
{
public:
  explicit ScopedFlushToZero(bool /*enabled*/ = true) {}
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;
};

#endif
