#pragma once
// The rate that every coefficient is computed for.

#include <cstdint>

// The whole-hertz rate of a host rate: truncated toward zero; rates that are
// not a number or not positive give 0, rates beyond the int range its largest.
inline int32_t WholeHertzRate(double sampleRate)
{
  if (!(sampleRate > 0.0))
    return 0;
  if (sampleRate >= 2147483647.0)
    return INT32_MAX;
  return static_cast<int32_t>(sampleRate);
}
