#pragma once
// The level detector of one channel of the automatic gain: it learns the
// loudest block since its last restart, the gain that brings that level to
// the target (at most +15 dB), and glides a smoothed gain toward it, up with
// a 1 s and down with a 10 ms time constant.
//
// [audio or under PluginMutex] Plain record; the owner serialises all access.

#include <cmath>

#include "processor/Decibels.h"
#include "processor/DoublePair.h"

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

  // What one block teaches the detector, from its largest magnitude and sum
  // of squares: the block's level in the detector's measure becomes the
  // loudest level, and the gain follows, when it is strictly above both the
  // loudest level and the gate. A block whose measures are not finite (an
  // infinite or NaN sample, squares that overflow) is not learned: its level
  // would stand above every later block and pin the gain.
  void Learn(double peak, double sumOfSquares, int frames)
  {
    if (!(std::isfinite(peak) && std::isfinite(sumOfSquares)))
      return;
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

// What a detector learns from in one block: the largest magnitude (a sample
// replaces it only when strictly larger) and the sum of squares, for one
// channel (Value = double) or left and right in the halves of a pair.
template <typename Value>
struct DetectorMeasure
{
  Value peak = Splat<Value>(0.0);
  Value sumOfSquares = Splat<Value>(0.0);

  void Add(Value sample)
  {
    peak = Max(Abs(sample), peak);
    sumOfSquares = sumOfSquares + sample * sample;
  }
};

// The smoothed gain's glide toward the gain over one block, one step per
// frame, for one detector or left and right in the halves of a pair, its
// state held in locals and written back at the end. (1 - c) x |gain| is the
// same for every frame of the block, so it is formed once for each
// coefficient; a step is then one product and one sum on the chosen side.
template <typename Value>
class DetectorGlide
{
public:
  explicit DetectorGlide(AutoGainDetector* const* detectors)
    : mGain(Abs(Gather<Value>(detectors, &AutoGainDetector::gain))),
      mRise(Gather<Value>(detectors, &AutoGainDetector::riseCoefficient)),
      mFall(Gather<Value>(detectors, &AutoGainDetector::fallCoefficient)),
      mRiseTerm((Splat<Value>(1.0) - mRise) * mGain), mFallTerm((Splat<Value>(1.0) - mFall) * mGain),
      mSmoothed(Gather<Value>(detectors, &AutoGainDetector::smoothedGain))
  {
  }

  // Steps the smoothed gain once per frame. The step depends on nothing but
  // the smoothed gain, so once a step changes no bit every later one would
  // repeat it: the glide has reached its end for this gain and stops.
  void Run(int frames)
  {
    for (int i = 0; i < frames; ++i)
    {
      const Value next =
        Select(mGain > mSmoothed, mRiseTerm + mRise * mSmoothed, mFallTerm + mFall * mSmoothed);
      if (AllEqual(next, mSmoothed))
        break;
      mSmoothed = next;
    }
  }
  void StoreInto(AutoGainDetector* const* detectors) const
  {
    Scatter(mSmoothed, detectors, &AutoGainDetector::smoothedGain);
  }

private:
  const Value mGain;
  const Value mRise;
  const Value mFall;
  const Value mRiseTerm;
  const Value mFallTerm;
  Value mSmoothed;
};
