#pragma once
// The width stage (mid/side): mid = (left + right) x 0.5 and side =
// (left - right) x 0.5; side is scaled by width / 100 and, above 100 %, mid
// by 100 / width; then left = mid + side and right = mid - side.

#include "processor/DoublePair.h"

struct WidthFactors
{
  double mid;
  double side;
};

// Above 100 % the mid falls as the side rises; at or below it (and for NaN)
// only the side is scaled, and mid is multiplied by exactly 1.0, which
// changes no bit.
inline WidthFactors WidthFactorsFor(double widthPercent)
{
  return {widthPercent > 100.0 ? 100.0 / widthPercent : 1.0, widthPercent / 100.0};
}

// One sample of each channel (Value = double), or two frames of each
// (Value = DoublePair, a pair per channel).
template <typename Value>
inline void ApplyWidth(Value& left, Value& right, WidthFactors factors)
{
  const Value mid = (left + right) * Splat<Value>(0.5);
  const Value side = (left - right) * Splat<Value>(0.5);
  const Value scaledMid = mid * Splat<Value>(factors.mid);
  const Value scaledSide = side * Splat<Value>(factors.side);
  left = scaledMid + scaledSide;
  right = scaledMid - scaledSide;
}

// The stage over whole buffers. It forms mid and side frame by frame, so the
// two scratch buffers (at least `frames` doubles) are not needed and left as
// they are.
inline void ApplyWidth(double* left, double* right, double* /*mid*/, double* /*side*/, int frames, double widthPercent)
{
  const WidthFactors factors = WidthFactorsFor(widthPercent);
  for (int i = 0; i < frames; ++i)
    ApplyWidth(left[i], right[i], factors);
}
