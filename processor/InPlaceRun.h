#pragma once
// The block loops of a per-sample feedback stage. A run type Run<Value> holds
// the stage's state in locals for one block: constructed from its records
// (one for Value = double, left and right for Value = DoublePair), stepped
// once per frame (Step(sample) answers the output sample) and stored back
// into the records at the end (StoreInto). Written once over the value type,
// a run gives a pair of channels the bits of each channel alone.
//
// [audio or under PluginMutex] The records' owner serialises all access.

#include "processor/DoublePair.h"

// One channel: the stage on the first `frames` samples, in order.
template <template <typename> class Run, typename Record>
void RunInPlace(Record& record, double* samples, int frames)
{
  Record* const records[1] = {&record};
  Run<double> run(records);
  for (int i = 0; i < frames; ++i)
    samples[i] = run.Step(samples[i]);
  run.StoreInto(records);
}

// Left and right from two sources into two destinations in one pass, the
// two channels in the halves of one pair. A destination may be its own
// source, and both sources may be one buffer.
template <template <typename> class Run, typename Record>
void RunPair(Record& left, Record& right, const double* leftSource, const double* rightSource, double* leftDestination,
             double* rightDestination, int frames)
{
  Record* const records[2] = {&left, &right};
  Run<DoublePair> run(records);
  for (int i = 0; i < frames; ++i)
  {
    const DoublePair filtered = run.Step(Pair(leftSource[i], rightSource[i]));
    leftDestination[i] = Low(filtered);
    rightDestination[i] = High(filtered);
  }
  run.StoreInto(records);
}

// Left and right in place in one pass.
template <template <typename> class Run, typename Record>
void RunInPlacePair(Record& left, Record& right, double* leftSamples, double* rightSamples, int frames)
{
  RunPair<Run>(left, right, leftSamples, rightSamples, leftSamples, rightSamples, frames);
}
