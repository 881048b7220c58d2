#pragma once
// Block forms of the strip's stage kernels, for their tests: one channel
// alone, or left and right in the halves of one pair. The strip's passes step
// the same kernels frame by frame inside one loop; these loops give each
// stage a block of its own, so that a test can check a kernel by itself and
// that a pair gives each channel the bits it gives alone.
//
// Arguments: the stage's records, then the buffers, then the frame count.

#include "processor/AutoGainDetector.h"
#include "processor/Clip.h"
#include "processor/DcBlocker.h"
#include "processor/DoublePair.h"
#include "processor/EnvelopeFollower.h"

namespace stage_blocks
{
// A run type Run<Value> holds a feedback stage's state in locals for one
// block: constructed from its records, stepped once per frame (Step answers
// the output sample) and stored back into the records at the end.
template <template <typename> class Run, typename Record>
void RunInPlace(Record& record, double* samples, int frames)
{
  Record* const records[1] = {&record};
  Run<double> run(records);
  for (int i = 0; i < frames; ++i)
    samples[i] = run.Step(samples[i]);
  run.StoreInto(records);
}

// Left and right from two sources into two destinations in one pass. A
// destination may be its own source.
template <template <typename> class Run, typename Record>
void RunPair(Record& left, Record& right, const double* leftSource, const double* rightSource, double* leftDestination,
             double* rightDestination, int frames)
{
  Record* const records[2] = {&left, &right};
  Run<DoublePair> run(records);
  for (int i = 0; i < frames; ++i)
  {
    const DoublePair output = run.Step(Pair(leftSource[i], rightSource[i]));
    leftDestination[i] = Low(output);
    rightDestination[i] = High(output);
  }
  run.StoreInto(records);
}

inline void ProcessDcBlocker(DcBlocker& blocker, double* samples, int frames)
{
  RunInPlace<DcBlockerRun>(blocker, samples, frames);
}

inline void ProcessDcBlockerPair(DcBlocker& left, DcBlocker& right, double* leftSamples, double* rightSamples,
                                 int frames)
{
  RunPair<DcBlockerRun>(left, right, leftSamples, rightSamples, leftSamples, rightSamples, frames);
}

inline void ProcessDcBlockerPair(DcBlocker& left, DcBlocker& right, const double* leftSource, const double* rightSource,
                                 double* leftDestination, double* rightDestination, int frames)
{
  RunPair<DcBlockerRun>(left, right, leftSource, rightSource, leftDestination, rightDestination, frames);
}

inline void ApplyLimiterPair(EnvelopeFollower& left, EnvelopeFollower& right, double* leftSamples,
                             double* rightSamples, int frames)
{
  RunPair<LimiterRun>(left, right, leftSamples, rightSamples, leftSamples, rightSamples, frames);
}

// Measures one block (the samples are not changed), learns it and glides the
// smoothed gain once per frame, as the strip does for a block. Answers the
// smoothed gain after the block.
inline double ProcessDetector(AutoGainDetector& detector, const double* samples, int frames)
{
  if (frames < 1)
    return detector.smoothedGain;
  DetectorMeasure<double> measure;
  for (int i = 0; i < frames; ++i)
    measure.Add(samples[i]);
  detector.Learn(measure.peak, measure.sumOfSquares, frames);

  AutoGainDetector* const detectors[1] = {&detector};
  DetectorGlide<double> glide(detectors);
  glide.Run(frames);
  glide.StoreInto(detectors);
  return detector.smoothedGain;
}

inline void ProcessDetectorPair(AutoGainDetector& left, AutoGainDetector& right, const double* leftSamples,
                                const double* rightSamples, int frames)
{
  if (frames < 1)
    return;
  DetectorMeasure<DoublePair> measure;
  for (int i = 0; i < frames; ++i)
    measure.Add(Pair(leftSamples[i], rightSamples[i]));
  left.Learn(Low(measure.peak), Low(measure.sumOfSquares), frames);
  right.Learn(High(measure.peak), High(measure.sumOfSquares), frames);

  AutoGainDetector* const detectors[2] = {&left, &right};
  DetectorGlide<DoublePair> glide(detectors);
  glide.Run(frames);
  glide.StoreInto(detectors);
}

// Every sample times factor; a factor of exactly 1.0 changes nothing.
inline void ScaleSamples(double* samples, int frames, double factor)
{
  if (factor == 1.0)
    return;
  for (int i = 0; i < frames; ++i)
    samples[i] = samples[i] * factor;
}

inline void ClipSamples(double* samples, int frames)
{
  for (int i = 0; i < frames; ++i)
    samples[i] = ClipSample(samples[i]);
}
}  // namespace stage_blocks
