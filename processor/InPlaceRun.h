#pragma once
// The block loop of a per-sample feedback stage that works in place. A run
// type holds the stage's state in locals for one block: constructed from the
// stage's record, stepped once per sample (Step(sample) answers the output
// sample) and stored back into the record at the end (StoreInto).
//
// [audio or under PluginMutex] The records' owner serialises all access.

// One channel: the stage on the first `frames` samples, in order.
template <typename Run, typename Record>
void RunInPlace(Record& record, double* samples, int frames)
{
  Run run(record);
  for (int i = 0; i < frames; ++i)
    samples[i] = run.Step(samples[i]);
  run.StoreInto(record);
}

// Left and right from two sources into two destinations in one pass: the
// same bits as RunInPlace on each channel's copy (the channels are
// independent), with the two feedback chains overlapping in the processor.
// A destination may be its own source, and both sources may be one buffer.
template <typename Run, typename Record>
void RunPair(Record& left, Record& right, const double* leftSource, const double* rightSource, double* leftDestination,
             double* rightDestination, int frames)
{
  Run leftRun(left);
  Run rightRun(right);
  for (int i = 0; i < frames; ++i)
  {
    const double leftSample = leftSource[i];
    const double rightSample = rightSource[i];
    leftDestination[i] = leftRun.Step(leftSample);
    rightDestination[i] = rightRun.Step(rightSample);
  }
  leftRun.StoreInto(left);
  rightRun.StoreInto(right);
}

// Left and right in place in one pass.
template <typename Run, typename Record>
void RunInPlacePair(Record& left, Record& right, double* leftSamples, double* rightSamples, int frames)
{
  RunPair<Run>(left, right, leftSamples, rightSamples, leftSamples, rightSamples, frames);
}
