#pragma once
// The plain stages of the audio routine and its buffer operations. Each works
// on whole buffers with factors computed once per block; none allocates or
// keeps state.
//
// [audio] Buffers of one call never overlap unless said.

#include <cstdint>

// ---- Buffer operations ----
// `rows` runs of `width` doubles; after each run the destination moves on by
// destinationGap and the source by sourceGap further doubles. With both gaps
// 0 the walk is one contiguous run of width x rows doubles. Counts below 1 do
// nothing.

void CopyStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap);
// Each destination element becomes destination + source.
void AddStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap);
// Each element becomes 0.0.
void ZeroStrided(int width, int rows, double* destination, int gap);

// ---- Stages ----

// The whole-hertz rate of a host rate: truncated toward zero; rates that are
// not a number or not positive give 0, rates beyond the int range its largest.
int32_t WholeHertzRate(double sampleRate);

// Every sample times factor. A factor of exactly 1.0 changes no sample and is skipped.
void ScaleSamples(double* samples, int frames, double factor);

// Samples above 1.0 become 1.0, below -1.0 become -1.0, NaN becomes 0.0: every
// result is finite and within full scale.
void ClipSamples(double* samples, int frames);

// Which inputs feed the left and right work buffers for a "Channel Selector"
// value: 0 "LR", 1 "L", 2 "R", 3 "RL", the value truncated toward zero; any
// other value (NaN included) counts as 0.
struct ChannelSources
{
  int left;
  int right;
};
ChannelSources SelectChannels(double selector);

// The factors of a pan position (-100 .. 100): the favoured side rises as the
// other falls. Centre and NaN leave both channels alone (active false).
struct PanFactors
{
  bool active;
  double left;
  double right;
};
PanFactors PanFactorsFor(double pan);

// Mid/side width in percent: mid and side are formed into the two scratch
// buffers, side is scaled by width / 100 and, above 100 %, mid by 100 / width;
// then left = mid + side and right = mid - side. Scratch buffers hold at
// least `frames` doubles and are overwritten.
void ApplyWidth(double* left, double* right, double* mid, double* side, int frames, double widthPercent);
