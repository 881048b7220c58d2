#pragma once
// The level detector of one channel of the automatic gain: it learns the
// loudest block since its last restart, the gain that brings that level to
// the target (at most +15 dB), and glides a smoothed gain toward it, up with
// a 1 s and down with a 10 ms time constant.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/Decibels.h"

struct AutoGainDetector
{
  static constexpr double kGateDecibels = -60.0;
  static constexpr double kMaximumGainDecibels = 15.0;

  double targetLevel = 0.0;   // dB
  double mode = 0.0;          // 1.0 measures RMS, anything else peak
  double gain = 0.0;          // factor
  double loudestLevel = -60.0;  // dB
  double gate = 0.0;          // dB
  int sampleRate = 0;         // Hz
  double smoothedGain = 0.0;  // factor
  double riseCoefficient = 0.0;
  double fallCoefficient = 0.0;
  bool rearmed = false;       // whether Rearm has run: the first one always sets the rate's fields

  // Measures one block (frames >= 1; the samples are not changed), learns it
  // when it is louder than the loudest level and the gate, and steps the
  // smoothed gain once per frame. Answers the smoothed gain after the block.
  double Process(int frames, const double* samples)
  {
    if (frames < 1)
      return smoothedGain;

    double peak = 0.0;
    double sumOfSquares = 0.0;
    for (int i = 0; i < frames; ++i)
    {
      const double sample = samples[i];
      const double magnitude = std::fabs(sample);
      if (magnitude > peak)
        peak = magnitude;
      sumOfSquares += sample * sample;
    }
    const double level = mode == 1.0 ? std::sqrt(sumOfSquares / static_cast<double>(frames)) : peak;
    const double levelDecibels = DecibelsOfLevel(level);

    if (levelDecibels > loudestLevel && levelDecibels > gate)
    {
      loudestLevel = levelDecibels;
      // The difference of the magnitudes: for levels at or below full scale it
      // is target - level; above full scale a louder block asks for less cut.
      double gainDecibels = std::fabs(levelDecibels) - std::fabs(targetLevel);
      if (gainDecibels > kMaximumGainDecibels)
        gainDecibels = kMaximumGainDecibels;
      gain = GainOfDecibels(gainDecibels);
    }

    const double gainMagnitude = std::fabs(gain);
    const double rise = riseCoefficient;
    const double fall = fallCoefficient;
    double smoothed = smoothedGain;
    for (int i = 0; i < frames; ++i)
    {
      const double coefficient = gainMagnitude > smoothed ? rise : fall;
      smoothed = (1.0 - coefficient) * gainMagnitude + coefficient * smoothed;
    }
    smoothedGain = smoothed;
    return smoothed;
  }

  // Opens the gate at -60 dB and, on the first call or at a new rate, sets
  // the rate's coefficients and drops the smoothed gain to 0. The learned gain
  // and loudest level stay.
  void Rearm(int rate)
  {
    gate = kGateDecibels;
    if (!rearmed || rate != sampleRate)
    {
      rearmed = true;
      sampleRate = rate;
      smoothedGain = 0.0;
      riseCoefficient = std::exp(-1.0 / static_cast<double>(rate));
      fallCoefficient = std::exp(-1.0 / (static_cast<double>(rate) * 0.01));
    }
  }

  // Forgets what was learned: the next block above the gate is learned and
  // the smoothed gain climbs again from 0. Target and mode stay.
  void Restart()
  {
    loudestLevel = -100.0;
    gain = 1.0;
    smoothedGain = 0.0;
  }

  // RMS when value >= 0.5 (NaN: peak); the next block above the gate is learned.
  void SetMode(double value)
  {
    loudestLevel = kGateDecibels;
    mode = value >= 0.5 ? 1.0 : 0.0;
  }

  // The target in dB; the next block above the gate is learned.
  void SetTarget(double value)
  {
    targetLevel = value;
    loudestLevel = kGateDecibels;
  }
};
