#pragma once
// A one-pole level follower with separate attack and release coefficients.

struct EnvelopeFollower
{
  double level = 0.0;
  double attackCoefficient = 0.0;
  double releaseCoefficient = 0.0;
};
