#pragma once
// The gain stage, and the polarity stage before it: every sample of a
// channel times one factor per block.

// The polarity stage's factor: -1.0 reverses, 1.0 keeps. The -1.0 is read
// where the compiler cannot see it, so the stage stays a multiplication: a
// negation, which a compiler may make of a multiplication by a known -1.0,
// flips the sign of a NaN that the multiplication keeps.
inline double PolarityFactor(bool reversed)
{
  static volatile double minusOne = -1.0;
  return reversed ? minusOne : 1.0;
}
