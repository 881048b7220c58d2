#pragma once
// A one-pole level follower with separate attack and release coefficients,
// and the peak limiter that runs on it.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/InPlaceRun.h"

// The weight of the old level for a follower that covers 99 % of a step
// change in timeMs at `rate` steps per second: 0.01 ^ (1 / steps). A time of
// 0 ms or a rate of 0 gives exactly 0.0 (the level takes each value at once);
// an infinite time gives 1.0.
inline double EnvelopeTimeCoefficient(double timeMs, int rate)
{
  const double steps = (static_cast<double>(rate) * timeMs) * 0.001;
  const double exponent = 1.0 / steps;
  return std::pow(0.01, exponent);
}

struct EnvelopeFollower
{
  double level = 0.0;
  double attackCoefficient = 0.0;   // used when the new value is above the level
  double releaseCoefficient = 0.0;  // used otherwise, and when the comparison fails (NaN)

  // Sets both coefficients; the level is left alone.
  void EnvelopeCoefficient(double attackMs, double releaseMs, int rate)
  {
    attackCoefficient = EnvelopeTimeCoefficient(attackMs, rate);
    releaseCoefficient = EnvelopeTimeCoefficient(releaseMs, rate);
  }

  EnvelopeFollower& ClearEnvelope()
  {
    level = 0.0;
    return *this;
  }

  // Follows one magnitude (x >= 0) and returns the new level.
  double FollowEnvelope(double x)
  {
    const double coefficient = x > level ? attackCoefficient : releaseCoefficient;
    level = (level - x) * coefficient + x;
    return level;
  }

  // Limits the first `frames` samples in place: each sample is divided by the
  // followed level of its magnitude while that level is above full scale.
  // With a 0 ms attack every output lies in [-1, 1]. A sample that is not
  // finite is not followed (it would leave the level NaN for good and switch
  // the limiter off for the rest of the session) and leaves as full scale of
  // its sign when infinite, as silence when NaN.
  void ApplyLimiter(int frames, double* samples);
};

// One limiter run of an EnvelopeFollower over a block, on a local copy of
// the follower (kept in registers) whose level is written back at the end;
// one sample per Step.
class LimiterRun
{
public:
  explicit LimiterRun(const EnvelopeFollower& follower) : mFollower(follower) {}

  double Step(double sample)
  {
    const double magnitude = std::fabs(sample);
    if (!std::isfinite(magnitude))
      return std::isnan(sample) ? 0.0 : std::copysign(1.0, sample);
    mFollower.FollowEnvelope(magnitude);
    const double envelope = mFollower.level;
    return envelope > 1.0 ? sample / envelope : sample;
  }

  void StoreInto(EnvelopeFollower& follower) const { follower.level = mFollower.level; }

private:
  EnvelopeFollower mFollower;
};

inline void EnvelopeFollower::ApplyLimiter(int frames, double* samples)
{
  RunInPlace<LimiterRun>(*this, samples, frames);
}

// ApplyLimiter on two channels in one pass: the same bits as one after the
// other (the channels are limited independently).
inline void ApplyLimiterPair(EnvelopeFollower& left, EnvelopeFollower& right, int frames, double* leftSamples,
                             double* rightSamples)
{
  RunInPlacePair<LimiterRun>(left, right, leftSamples, rightSamples, frames);
}
