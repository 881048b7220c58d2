#pragma once
// The audio routine's stages over one block in as few passes over the
// samples as their order allows. Every stage keeps its own arithmetic, in
// its own order, for every sample (each stage's kernel lives in its own
// header); what changes is only that a sample goes through all stages while
// it is in registers, two frames at a time, instead of every stage walking
// the whole block in turn. The feedback stages (DC blockers, limiter) step
// the two channels together in the halves of one pair, the element-wise
// stages two frames of a channel at a time.
//
// While the automatic gain is armed, the gain of a block depends on the
// whole block before it, so the block takes two passes: the front stages
// into the work buffers, measuring for the detectors, then the back stages
// from there into the outputs. Otherwise one pass runs all of them.
//
// The host's channels are read and written in their own sample type
// (Sample: double, or float for a host's single-precision buffers), widened
// to double as a sample is loaded and rounded back as it is stored, so the
// conversion overlaps the stages' own work instead of taking passes of its
// own; the stages always work in double.
//
// [audio, under PluginMutex] The records named here are the plug-in's own.

#include "processor/ChannelSelector.h"
#include "processor/DcBlocker.h"
#include "processor/EnvelopeFollower.h"
#include "processor/Pan.h"
#include "processor/Width.h"

// The stages before the automatic gain, with what they read once per block.
template <typename Sample>
struct FrontStages
{
  const Sample* source[2];  // the strip's two inputs (input 0 twice for a mono track)
  DcBlocker* dcBlockers;    // left and right, or null while "DC Block" is off
  bool mute;
  ChannelSources channels;
  bool reversed[2];         // "Phase Rev. L", "Phase Rev. R"
  double polarity[2];       // PolarityFactor of each
};

// The stages from the gain on.
template <typename Sample>
struct BackStages
{
  double gain;                  // a factor of exactly 1.0 is skipped
  PanFactors pan;
  WidthFactors width;
  bool clip;
  EnvelopeFollower* limiters;   // left and right, or null while "Limit" is off
  Sample* output[2];
};

// Per channel (left, right) the block's peak, starting from 0.0 and replaced
// only by a strictly larger value, and its sum of squares in frame order.
struct BlockMeasure
{
  double peak[2];
  double sumOfSquares[2];
};

// The front stages from the sources into the two work buffers (frames
// doubles each); measures what the detectors learn from, whose peak is the
// largest magnitude.
template <typename Sample>
BlockMeasure RunFrontPass(const FrontStages<Sample>& front, double* left, double* right, int frames);
// The back stages from the work buffers into the outputs; measures what the
// meters follow, whose peak is the largest value. The outputs may be the
// work buffers.
template <typename Sample>
BlockMeasure RunBackPass(const BackStages<Sample>& back, const double* left, const double* right, int frames);
// Both in one pass, from the sources into the outputs, which may be the
// sources themselves; measures what the meters follow.
template <typename Sample>
BlockMeasure RunStripPass(const FrontStages<Sample>& front, const BackStages<Sample>& back, int frames);
