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
      peak = magnitude > peak ? magnitude : peak;
      sumOfSquares += sample * sample;
    }
    Learn(peak, sumOfSquares, frames);

    // (1 - c) x |gain| is the same for every frame of the block, so it is
    // formed once for each coefficient; the per-frame step is then one
    // product and one sum on the chosen side.
    const double gainMagnitude = std::fabs(gain);
    const double rise = riseCoefficient;
    const double fall = fallCoefficient;
    const double riseTerm = (1.0 - rise) * gainMagnitude;
    const double fallTerm = (1.0 - fall) * gainMagnitude;
    double smoothed = smoothedGain;
    for (int i = 0; i < frames; ++i)
      smoothed = gainMagnitude > smoothed ? riseTerm + rise * smoothed : fallTerm + fall * smoothed;
    smoothedGain = smoothed;
    return smoothed;
  }

  // The learning half of Process, from the block's largest magnitude and sum
  // of squares: the block's level in the detector's measure becomes the
  // loudest level, and the gain follows, when it is strictly above both the
  // loudest level and the gate.
  void Learn(double peak, double sumOfSquares, int frames)
  {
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

// Process on the left and the right detector in one pass over the block: the
// same bits as one after the other, with the two channels' sums and
// smoothing chains overlapping in the processor. frames >= 1.
inline void ProcessDetectorPair(AutoGainDetector& left, AutoGainDetector& right, int frames, const double* leftSamples,
                                const double* rightSamples)
{
  if (frames < 1)
    return;
  double leftPeak = 0.0, leftSum = 0.0;
  double rightPeak = 0.0, rightSum = 0.0;
  for (int i = 0; i < frames; ++i)
  {
    const double leftSample = leftSamples[i];
    const double rightSample = rightSamples[i];
    const double leftMagnitude = std::fabs(leftSample);
    const double rightMagnitude = std::fabs(rightSample);
    leftPeak = leftMagnitude > leftPeak ? leftMagnitude : leftPeak;
    rightPeak = rightMagnitude > rightPeak ? rightMagnitude : rightPeak;
    leftSum += leftSample * leftSample;
    rightSum += rightSample * rightSample;
  }
  left.Learn(leftPeak, leftSum, frames);
  right.Learn(rightPeak, rightSum, frames);

  const double leftGain = std::fabs(left.gain), rightGain = std::fabs(right.gain);
  const double leftRise = left.riseCoefficient, leftFall = left.fallCoefficient;
  const double rightRise = right.riseCoefficient, rightFall = right.fallCoefficient;
  const double leftRiseTerm = (1.0 - leftRise) * leftGain, leftFallTerm = (1.0 - leftFall) * leftGain;
  const double rightRiseTerm = (1.0 - rightRise) * rightGain, rightFallTerm = (1.0 - rightFall) * rightGain;
  double leftSmoothed = left.smoothedGain;
  double rightSmoothed = right.smoothedGain;
  for (int i = 0; i < frames; ++i)
  {
    leftSmoothed = leftGain > leftSmoothed ? leftRiseTerm + leftRise * leftSmoothed : leftFallTerm + leftFall * leftSmoothed;
    rightSmoothed =
      rightGain > rightSmoothed ? rightRiseTerm + rightRise * rightSmoothed : rightFallTerm + rightFall * rightSmoothed;
  }
  left.smoothedGain = leftSmoothed;
  right.smoothedGain = rightSmoothed;
}
