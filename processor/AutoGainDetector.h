#pragma once
// The level detector of one channel of the automatic gain.

struct AutoGainDetector
{
  double targetLevel = 0.0;   // dB
  double mode = 0.0;          // 1.0 measures RMS, anything else peak
  double gain = 0.0;          // factor
  double loudestLevel = -60.0;  // dB
  double gate = 0.0;          // dB
  int sampleRate = 0;         // Hz
  double smoothedGain = 0.0;  // factor
  double riseCoefficient = 0.0;
  double fallCoefficient = 0.0;
};
