#pragma once
// One channel of a one-pole, one-zero DC-blocking filter:
// y[n] = a0 x[n] + a1 x[n-1] + b1 y[n-1].

struct DcBlocker
{
  double previousOutput = 0.0;
  double previousInput = 0.0;
  double a0 = 0.0;
  double a1 = 0.0;
  double b1 = 0.0;
};
