/*
 * Multiplies a block in place by one factor, leaving it untouched at exactly 1.0.
 */
#include "processor/Gain.h"

void ScaleSamples(double* samples, int frames, double factor)
{
  if (factor == 1.0)
    return;
  for (int i = 0; i < frames; ++i)
    samples[i] = samples[i] * factor;
}
