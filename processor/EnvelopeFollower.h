#pragma once
// A one-pole level follower with separate attack and release coefficients,
// and the peak limiter that runs on it.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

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
  // With a 0 ms attack every output lies in [-1, 1]. A magnitude that is not
  // finite is not followed: it would leave the level NaN for good and switch
  // the limiter off for the rest of the session; the sample itself still goes
  // through the division rule.
  void ApplyLimiter(int frames, double* samples)
  {
    double envelope = level;
    const double attack = attackCoefficient;
    const double release = releaseCoefficient;
    for (int i = 0; i < frames; ++i)
    {
      const double magnitude = std::fabs(samples[i]);
      if (std::isfinite(magnitude))
      {
        const double coefficient = magnitude > envelope ? attack : release;
        envelope = (envelope - magnitude) * coefficient + magnitude;
      }
      if (envelope > 1.0)
        samples[i] = samples[i] / envelope;
    }
    level = envelope;
  }
};

// ApplyLimiter on two channels in one pass: the same bits as one after the
// other (the channels are limited independently), with the two follower
// chains overlapping in the processor.
inline void ApplyLimiterPair(EnvelopeFollower& left, EnvelopeFollower& right, int frames, double* leftSamples,
                             double* rightSamples)
{
  double leftEnvelope = left.level;
  double rightEnvelope = right.level;
  const double leftAttack = left.attackCoefficient, leftRelease = left.releaseCoefficient;
  const double rightAttack = right.attackCoefficient, rightRelease = right.releaseCoefficient;
  for (int i = 0; i < frames; ++i)
  {
    const double leftMagnitude = std::fabs(leftSamples[i]);
    const double rightMagnitude = std::fabs(rightSamples[i]);
    if (std::isfinite(leftMagnitude))
    {
      const double coefficient = leftMagnitude > leftEnvelope ? leftAttack : leftRelease;
      leftEnvelope = (leftEnvelope - leftMagnitude) * coefficient + leftMagnitude;
    }
    if (std::isfinite(rightMagnitude))
    {
      const double coefficient = rightMagnitude > rightEnvelope ? rightAttack : rightRelease;
      rightEnvelope = (rightEnvelope - rightMagnitude) * coefficient + rightMagnitude;
    }
    if (leftEnvelope > 1.0)
      leftSamples[i] = leftSamples[i] / leftEnvelope;
    if (rightEnvelope > 1.0)
      rightSamples[i] = rightSamples[i] / rightEnvelope;
  }
  left.level = leftEnvelope;
  right.level = rightEnvelope;
}
