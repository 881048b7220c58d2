#pragma once
// One channel of a one-pole, one-zero DC-blocking filter:
// y[n] = a0 x[n] + a1 x[n-1] + b1 y[n-1].
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/DoublePair.h"

// The pole of the 5 Hz blocker at a whole-hertz rate: e^(-2 pi 5 / rate). The
// quotient 5 / rate is formed in single precision; the filter's response has
// always been that of the rounded quotient, so it stays so. Rate 0 gives 0.0.
inline double DcBlockerPole(int sampleRate)
{
  const float quotient = 5.0f / static_cast<float>(sampleRate);
  return std::pow(2.718281828459045, static_cast<double>(quotient) * -6.283185307179586);
}

struct DcBlocker
{
  double previousOutput = 0.0;
  double previousInput = 0.0;
  double a0 = 0.0;
  double a1 = 0.0;
  double b1 = 0.0;

  // Sets the three coefficients from the pole; the previous values stay.
  void SetPole(double pole)
  {
    b1 = pole;
    a0 = (pole + 1.0) * 0.5;
    a1 = (pole + 1.0) * -0.5;
  }
};

// One run of DcBlockers over a block: one channel (Value = double) or left
// and right in the halves of a pair. The state is held in locals (registers)
// and written back at the end; one frame per Step. A tiny offset keeps the
// feedback path out of denormals. State that a non-finite input has made NaN
// or infinite is cleared when the run is stored back, so one bad sample
// spoils only its own block instead of every later one.
template <typename Value>
class DcBlockerRun
{
public:
  explicit DcBlockerRun(DcBlocker* const* blockers)
    : mInput(Gather<Value>(blockers, &DcBlocker::previousInput)),
      mOutput(Gather<Value>(blockers, &DcBlocker::previousOutput)), mGain0(Gather<Value>(blockers, &DcBlocker::a0)),
      mGain1(Gather<Value>(blockers, &DcBlocker::a1)), mFeedback(Gather<Value>(blockers, &DcBlocker::b1))
  {
  }

  Value Step(Value sample)
  {
    const Value offsetSample = sample + Splat<Value>(1e-23);
    // (a0 x + a1 x[n-1]) + b1 y[n-1], written feedback term first: the sum is
    // the same either way round, and where both terms are NaN the filter has
    // always passed on the feedback's.
    const Value filtered = mFeedback * mOutput + (mGain0 * offsetSample + mGain1 * mInput);
    mInput = offsetSample;
    mOutput = filtered;
    return filtered;
  }

  void StoreInto(DcBlocker* const* blockers) const
  {
    for (int lane = 0; lane < kLanes<Value>; ++lane)
    {
      const double input = LaneOf(mInput, lane);
      const double output = LaneOf(mOutput, lane);
      const bool finite = std::isfinite(input) && std::isfinite(output);
      blockers[lane]->previousInput = finite ? input : 0.0;
      blockers[lane]->previousOutput = finite ? output : 0.0;
    }
  }

private:
  Value mInput;
  Value mOutput;
  const Value mGain0;
  const Value mGain1;
  const Value mFeedback;
};
