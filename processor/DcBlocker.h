#pragma once
// One channel of a one-pole, one-zero DC-blocking filter:
// y[n] = a0 x[n] + a1 x[n-1] + b1 y[n-1].
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/InPlaceRun.h"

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

  // Filters the first `frames` samples in place. A tiny offset keeps the
  // feedback path out of denormals. State that a non-finite input has made
  // NaN or infinite is cleared at the end of the block, so one bad sample
  // spoils only its own block instead of every later one.
  void Process(double* samples, int frames);
};

// One run of a DcBlocker over a block, its state held in locals (registers)
// and written back at the end; one sample per Step.
class DcBlockerRun
{
public:
  explicit DcBlockerRun(const DcBlocker& blocker)
    : mInput(blocker.previousInput), mOutput(blocker.previousOutput), mGain0(blocker.a0), mGain1(blocker.a1),
      mFeedback(blocker.b1)
  {
  }

  double Step(double sample)
  {
    const double offsetSample = sample + 1e-23;
    const double filtered = (mGain0 * offsetSample + mGain1 * mInput) + mFeedback * mOutput;
    mInput = offsetSample;
    mOutput = filtered;
    return filtered;
  }

  void StoreInto(DcBlocker& blocker) const
  {
    const bool finite = std::isfinite(mInput) && std::isfinite(mOutput);
    blocker.previousInput = finite ? mInput : 0.0;
    blocker.previousOutput = finite ? mOutput : 0.0;
  }

private:
  double mInput;
  double mOutput;
  const double mGain0;
  const double mGain1;
  const double mFeedback;
};

inline void DcBlocker::Process(double* samples, int frames)
{
  RunInPlace<DcBlockerRun>(*this, samples, frames);
}

// Left and right in one pass: the same bits as Process on each.
inline void ProcessDcBlockerPair(DcBlocker& left, DcBlocker& right, double* leftSamples, double* rightSamples, int frames)
{
  RunInPlacePair<DcBlockerRun>(left, right, leftSamples, rightSamples, frames);
}

// Left and right from the sources into the destinations in one pass, leaving
// the sources as they are: the same bits as Process on copies of them.
inline void ProcessDcBlockerPair(DcBlocker& left, DcBlocker& right, const double* leftSource, const double* rightSource,
                                 double* leftDestination, double* rightDestination, int frames)
{
  RunPair<DcBlockerRun>(left, right, leftSource, rightSource, leftDestination, rightDestination, frames);
}
