#pragma once
// The pan stage: the favoured side rises as the other falls.

#include <cmath>

// The factors of a pan position (-100 .. 100). Centre and NaN leave both
// channels alone (active false).
struct PanFactors
{
  bool active;
  double left;
  double right;
};

inline PanFactors PanFactorsFor(double pan)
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
