#pragma once
// A one-pole smoother of one parameter's value, stepped once per block.

struct ParamSmoother
{
  double current = 0.0;      // the smoothed value that the audio routine applies
  double coefficient = 0.0;  // pole of the per-block step
  double target = 0.0;       // the parameter's latest value
};
