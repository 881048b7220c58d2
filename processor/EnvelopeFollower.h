#pragma once
// A one-pole level follower with separate attack and release coefficients,
// and the peak limiter that runs on it.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/DoublePair.h"

// One follower step on `level` toward x: the attack coefficient when x is
// above the level, else (NaN included) the release one, as difference,
// product, sum.
template <typename Value>
inline void FollowLevel(Value& level, Value x, Value attack, Value release)
{
  const Value coefficient = Select(x > level, attack, release);
  level = (level - x) * coefficient + x;
}

// The same step when the attack coefficient is exactly 0 and the release
// one lies in [0, 1]: a value above the level then becomes the level, since
// (level - x) x 0 + x is x, while the release step lies at or above x for a
// value at or below the level and at or below x for one above it. So the
// larger of x and the release step is the step the comparison would choose,
// and the release step need not wait for the comparison. For finite values.
template <typename Value>
inline void FollowLevelInstantAttack(Value& level, Value x, Value release)
{
  level = Max(x, (level - x) * release + x);
}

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
    FollowLevel(level, x, attackCoefficient, releaseCoefficient);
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

// One limiter run over a block: one follower (Value = double) or left and
// right in the halves of a pair, their levels held in locals (registers) and
// written back at the end; one frame per Step.
template <typename Value>
class LimiterRun
{
public:
  explicit LimiterRun(EnvelopeFollower* const* followers)
    : mLevel(Gather<Value>(followers, &EnvelopeFollower::level)),
      mAttack(Gather<Value>(followers, &EnvelopeFollower::attackCoefficient)),
      mRelease(Gather<Value>(followers, &EnvelopeFollower::releaseCoefficient)),
      mInstantAttack(InstantAttack(followers))
  {
  }

  // A frame whose samples are all finite.
  Value StepFinite(Value sample)
  {
    if (mInstantAttack)
      FollowLevelInstantAttack(mLevel, Abs(sample), mRelease);
    else
      FollowLevel(mLevel, Abs(sample), mAttack, mRelease);
    // Most frames need no division: it runs only when a level is above 1.
    const auto over = mLevel > Splat<Value>(1.0);
    return AnyTrue(over) ? Select(over, sample / mLevel, sample) : sample;
  }

  // Any frame.
  Value Step(Value sample)
  {
    const Value magnitude = Abs(sample);
    const auto finite = IsFinite(magnitude);
    // A magnitude that is not finite is not followed: it takes part as 0
    // with a release of exactly 1, which leaves the level (never below 0) as
    // it is.
    FollowLevel(mLevel, Select(finite, magnitude, Splat<Value>(0.0)), mAttack,
                Select(finite, mRelease, Splat<Value>(1.0)));
    const Value limited = Select(mLevel > Splat<Value>(1.0), sample / mLevel, sample);
    const Value unfollowed = Select(IsNumber(sample), CopySign(Splat<Value>(1.0), sample), Splat<Value>(0.0));
    return Select(finite, limited, unfollowed);
  }

  void StoreInto(EnvelopeFollower* const* followers) const { Scatter(mLevel, followers, &EnvelopeFollower::level); }

private:
  // Whether every follower has the 0 ms attack that every caller sets, and a
  // release coefficient in [0, 1], for which FollowLevelInstantAttack holds.
  static bool InstantAttack(EnvelopeFollower* const* followers)
  {
    for (int lane = 0; lane < kLanes<Value>; ++lane)
    {
      const EnvelopeFollower& follower = *followers[lane];
      if (!(follower.attackCoefficient == 0.0 && follower.releaseCoefficient >= 0.0 && follower.releaseCoefficient <= 1.0))
        return false;
    }
    return true;
  }

  Value mLevel;
  const Value mAttack;
  const Value mRelease;
  const bool mInstantAttack;
};

inline void EnvelopeFollower::ApplyLimiter(int frames, double* samples)
{
  EnvelopeFollower* const followers[1] = {this};
  LimiterRun<double> run(followers);
  for (int i = 0; i < frames; ++i)
    samples[i] = run.Step(samples[i]);
  run.StoreInto(followers);
}
