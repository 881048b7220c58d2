/*
 * Strided copy, add and clear of double buffers, plus the arithmetic for gain, clipping, channel
 * choice, pan and width. Nothing is kept between calls: results go into the caller's arrays or
 * come back by value. The strided functions ignore empty sizes, treat gap-free data as one run and
 * otherwise walk row by row. SelectChannels and PanFactorsFor only work out a choice, which the
 * caller has to apply.
 */
#include "processor/Stages.h"

#include <cmath>
#include <cstring>

namespace
{
// Contiguous length of a gap-free walk; 64-bit so that width x rows cannot overflow.
int64_t RunLength(int width, int rows)
{
  return static_cast<int64_t>(width) * static_cast<int64_t>(rows);
}
}

void CopyStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap)
{
  if (width < 1 || rows < 1)
    return;
  if (destinationGap == 0 && sourceGap == 0)
  {
    // One contiguous run: the C library's copy is the fastest there is.
    std::memmove(destination, source, static_cast<size_t>(RunLength(width, rows)) * sizeof(double));
    return;
  }
  // A gap counts the elements skipped after a row, not the row pitch: width 4 with gap 2 starts
  // rows at 0, 6 and 12. Unlike memmove, this forward walk does not allow for overlapping buffers.
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = source[i];
    destination += static_cast<int64_t>(width) + destinationGap;
    source += static_cast<int64_t>(width) + sourceGap;
  }
}

void AddStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap)
{
  if (width < 1 || rows < 1)
    return;
  if (destinationGap == 0 && sourceGap == 0)
  {
    const int64_t count = RunLength(width, rows);
    for (int64_t i = 0; i < count; ++i)
      destination[i] = destination[i] + source[i];
    return;
  }
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = destination[i] + source[i];
    destination += static_cast<int64_t>(width) + destinationGap;
    source += static_cast<int64_t>(width) + sourceGap;
  }
}

void ZeroStrided(int width, int rows, double* destination, int gap)
{
  if (width < 1 || rows < 1)
    return;
  if (gap == 0)
  {
    const int64_t count = RunLength(width, rows);
    for (int64_t i = 0; i < count; ++i)
      destination[i] = 0.0;
    return;
  }
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = 0.0;
    destination += static_cast<int64_t>(width) + gap;
  }
}

int32_t WholeHertzRate(double sampleRate)
{
  // Negated so that NaN also ends here; converting NaN or an oversized value to int32_t would be
  // undefined.
  if (!(sampleRate > 0.0))
    return 0;
  if (sampleRate >= 2147483647.0)
    return INT32_MAX;
  return static_cast<int32_t>(sampleRate);
}

void ScaleSamples(double* samples, int frames, double factor)
{
  if (factor == 1.0)
    return;
  for (int i = 0; i < frames; ++i)
    samples[i] = samples[i] * factor;
}

void ClipSamples(double* samples, int frames)
{
  for (int i = 0; i < frames; ++i)
  {
    // A NaN has no level to keep and becomes silence; infinities clip like
    // any other over.
    const double sample = samples[i];
    samples[i] = sample > 1.0 ? 1.0 : (sample < -1.0 ? -1.0 : (std::isnan(sample) ? 0.0 : sample));
  }
}

ChannelSources SelectChannels(double selector)
{
  // The cast truncates toward zero, so -0.5 gives 0 and 3.9 gives 3. NaN fails the range test and
  // keeps the channels straight.
  const int choice = (selector > -1.0 && selector < 4.0) ? static_cast<int>(selector) : 0;
  switch (choice)
  {
  case 1:
    return {0, 0};
  case 2:
    return {1, 1};
  case 3:
    return {1, 0};
  default:
    return {0, 1};
  }
}

// The two factors add up to 2: pan 50 gives 0.5 left and 1.5 right, pan -100 gives 2 and 0.
PanFactors PanFactorsFor(double pan)
{
  const double position = pan / 100.0;
  if (position > 0.0)
    return {true, 1.0 - position, position + 1.0};
  if (position < 0.0)
  {
    const double magnitude = std::fabs(position);
    return {true, magnitude + 1.0, 1.0 - magnitude};
  }
  return {false, 1.0, 1.0};
}

// mid and side are scratch arrays of at least frames elements, separate from left and right
// because mid[i] is written before side[i] reads the inputs. At 200 %, left 1 and right 0 give mid
// 0.5 and side 0.5, scaled to 0.25 and 1.0, so 1.25 and -0.75 come out; at 0 % both channels
// become the mid.
void ApplyWidth(double* left, double* right, double* mid, double* side, int frames, double widthPercent)
{
  // Above 100 % the mid falls as the side rises; at or below it (and for NaN)
  // only the side is scaled. Multiplying mid by exactly 1.0 changes no bit.
  double midFactor = 1.0;
  const double sideFactor = widthPercent / 100.0;
  if (widthPercent > 100.0)
    midFactor = 100.0 / widthPercent;

  for (int i = 0; i < frames; ++i)
  {
    mid[i] = (left[i] + right[i]) * 0.5;
    side[i] = (left[i] - right[i]) * 0.5;
  }
  for (int i = 0; i < frames; ++i)
  {
    const double scaledMid = mid[i] * midFactor;
    const double scaledSide = side[i] * sideFactor;
    left[i] = scaledMid + scaledSide;
    right[i] = scaledMid - scaledSide;
  }
}
