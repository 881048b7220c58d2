#pragma once
// The audio routine's buffer operations: copying, adding and clearing runs of
// doubles. `rows` runs of `width` doubles; after each run the destination
// moves on by destinationGap and the source by sourceGap further doubles.
// With both gaps 0 the walk is one contiguous run of width x rows doubles.
// Counts below 1 do nothing.
//
// [audio] The buffers of one call never overlap.

void CopyStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap);
// Each destination element becomes destination + source.
void AddStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap);
// Each element becomes 0.0.
void ZeroStrided(int width, int rows, double* destination, int gap);
