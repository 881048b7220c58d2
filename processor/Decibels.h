#pragma once
// Levels and gains in decibels, with the constants the processor has always
// used (20 / ln 10, and ln 10 / 20 to 13 places), so results stay bit for bit.

#include <cmath>

inline constexpr double kNaturalLogToDecibels = 8.685889638065037;
inline constexpr double kDecibelsToNaturalLog = 0.1151292546497;

// 20 log10 of a level; 0 gives minus infinity, as the logarithm gives it,
// without the library's slow way to it (it raises and records the pole).
inline double DecibelsOfLevel(double level)
{
  if (level == 0.0)
    return -HUGE_VAL;
  return std::log(level) * kNaturalLogToDecibels;
}

// The factor of a gain in decibels: 10 ^ (dB / 20).
inline double GainOfDecibels(double decibels)
{
  return std::exp(decibels * kDecibelsToNaturalLog);
}
