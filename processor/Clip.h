#pragma once
// The clip stage: samples above 1.0 become 1.0, below -1.0 become -1.0, NaN
// becomes 0.0, so every result is finite and within full scale. A NaN has no
// level to keep and becomes silence; infinities clip like any other over.

#include "processor/DoublePair.h"

// One sample, or a pair. The comparison forms of Min and Max pass a NaN
// through, which then becomes 0.
template <typename Value>
inline Value ClipSample(Value sample)
{
  const Value clipped = Max(Splat<Value>(-1.0), Min(Splat<Value>(1.0), sample));
  return Select(IsNumber(sample), clipped, Splat<Value>(0.0));
}
