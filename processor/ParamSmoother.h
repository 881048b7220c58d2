#pragma once
// A one-pole smoother of one parameter's value, stepped once per block.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

// The per-block pole for a 5 ms time constant at `blockRate` blocks per
// second. A block rate of 0 (blocks longer than a second) gives 0.0: the value
// jumps to its target.
inline double SmootherCoefficient(int blockRate)
{
  return std::exp(-1.0 / (static_cast<double>(blockRate) * 0.005));
}

struct ParamSmoother
{
  double current = 0.0;      // the smoothed value that the audio routine applies
  double coefficient = 0.0;  // pole of the per-block step
  double target = 0.0;       // the parameter's latest value

  // One step toward the target; answers the value to apply for this block.
  double Step()
  {
    if (!(current == target))
      current = (1.0 - coefficient) * target + coefficient * current;
    return current;
  }
};
