#pragma once
// One channel of a one-pole, one-zero DC-blocking filter:
// y[n] = a0 x[n] + a1 x[n-1] + b1 y[n-1].
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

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
  void Process(double* samples, int frames)
  {
    double input = previousInput;
    double output = previousOutput;
    const double gain0 = a0;
    const double gain1 = a1;
    const double feedback = b1;
    for (int i = 0; i < frames; ++i)
    {
      const double offsetSample = samples[i] + 1e-23;
      const double filtered = (gain0 * offsetSample + gain1 * input) + feedback * output;
      input = offsetSample;
      output = filtered;
      samples[i] = filtered;
    }
    if (!std::isfinite(input) || !std::isfinite(output))
    {
      input = 0.0;
      output = 0.0;
    }
    previousInput = input;
    previousOutput = output;
  }
};

// Left and right in one pass: the same bits as Process on each, with the two
// independent feedback chains overlapping in the processor.
inline void ProcessDcBlockerPair(DcBlocker& left, DcBlocker& right, double* leftSamples, double* rightSamples, int frames)
{
  double leftInput = left.previousInput;
  double leftOutput = left.previousOutput;
  double rightInput = right.previousInput;
  double rightOutput = right.previousOutput;
  const double leftGain0 = left.a0, leftGain1 = left.a1, leftFeedback = left.b1;
  const double rightGain0 = right.a0, rightGain1 = right.a1, rightFeedback = right.b1;
  for (int i = 0; i < frames; ++i)
  {
    const double leftSample = leftSamples[i] + 1e-23;
    const double rightSample = rightSamples[i] + 1e-23;
    const double leftFiltered = (leftGain0 * leftSample + leftGain1 * leftInput) + leftFeedback * leftOutput;
    const double rightFiltered = (rightGain0 * rightSample + rightGain1 * rightInput) + rightFeedback * rightOutput;
    leftInput = leftSample;
    leftOutput = leftFiltered;
    rightInput = rightSample;
    rightOutput = rightFiltered;
    leftSamples[i] = leftFiltered;
    rightSamples[i] = rightFiltered;
  }
  if (!std::isfinite(leftInput) || !std::isfinite(leftOutput))
    leftInput = leftOutput = 0.0;
  if (!std::isfinite(rightInput) || !std::isfinite(rightOutput))
    rightInput = rightOutput = 0.0;
  left.previousInput = leftInput;
  left.previousOutput = leftOutput;
  right.previousInput = rightInput;
  right.previousOutput = rightOutput;
}
