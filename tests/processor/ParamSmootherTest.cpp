// The per-block parameter smoother.

#include <cmath>

#include <gtest/gtest.h>

#include "processor/ParamSmoother.h"

TEST(ParamSmoother, CoefficientIsAFiveMillisecondPoleAtTheBlockRate)
{
  // 86 blocks a second times 0.005 s gives the 0.43 in the exponent.
  EXPECT_NEAR(SmootherCoefficient(86), std::exp(-1.0 / 0.43), 1e-15);
  EXPECT_NEAR(SmootherCoefficient(86), 0.0977, 1e-4);
  // Integer division gives 1378 blocks a second, hence exp(-1 / 6.89).
  EXPECT_NEAR(SmootherCoefficient(44100 / 32), 0.865, 1e-3);
  EXPECT_EQ(SmootherCoefficient(0), 0.0);
}

TEST(ParamSmoother, StepMovesTheDistanceByTheCoefficient)
{
  ParamSmoother smoother;
  smoother.coefficient = SmootherCoefficient(86);
  smoother.target = 100.0;
  const double first = smoother.Step();
  EXPECT_EQ(first, (1.0 - smoother.coefficient) * 100.0 + smoother.coefficient * 0.0);
  EXPECT_NEAR(first, 90.23, 0.01);
  // The distance left is now 100 * 0.0977^2, about 0.96.
  EXPECT_NEAR(smoother.Step(), 99.04, 0.01);

  smoother.current = smoother.target;
  EXPECT_EQ(smoother.Step(), 100.0);

  // With the coefficient left at its default, one step lands exactly on the target.
  ParamSmoother jumping;
  jumping.target = -12.5;
  EXPECT_EQ(jumping.Step(), -12.5);
}
