// The meter stage of the audio routine: block peak and RMS into the four
// meter followers, hold marks released every 3 seconds, the highest holds for
// the two readouts, and the hand-over of all of it to the editor's controls.
//
// Hand-over to the editor thread. This stage runs on the audio thread under
// the plug-in lock; the editor draws on its own thread without that lock and
// without any other that this stage takes. What crosses:
// - bar and mark values: SetDisplayValue stores one atomic double per
//   control, then the control's dirty mark (release);
// - readout texts: formatted here into a fixed 16-character buffer on the
//   stack and copied by SetShownText into the control's own fixed buffer
//   under its sequence count, so the editor copies either the old or the new
//   text whole (see ITextControl);
// - the dirty marks: MarkAllControlsDirty, atomic flags the redraw takes;
// - the readouts' reset requests, the other way: atomic flags that a press
//   sets and this stage takes with one exchange.
// "Gain Level" and its knob, written by the automatic gain, cross the same
// way: the parameter's value and the knob's value are atomic doubles.
// Nothing here allocates, formats into a growing string, or waits.

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "processor/Decibels.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"

namespace
{
// The level of nothing measured yet; holds and highest values start here.
constexpr double kNothingMeasuredDb = -100.0;
// The holds are released every this many seconds of blocks.
constexpr int64_t kHoldReleaseSeconds = 3;
// The meters show -24 dB to 0 dB as 0 to 1.
constexpr double kMeterRangeDb = 24.0;
// Room for a readout text; the values that reach it need at most 7 characters.
constexpr int kReadoutTextSize = 16;

enum MeterIndex
{
  kPeakLeft = 0,
  kPeakRight = 1,
  kRmsLeft = 2,
  kRmsRight = 3,
};

// A level in dB as the meters show it: -24 dB and below 0, 0 dB and above 1.
double MeterValueOfDecibels(double decibels)
{
  const double value = (decibels + kMeterRangeDb) / kMeterRangeDb;
  return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

// Follows a block measure unless it is not finite. A NaN (from a NaN sample)
// or an infinity (from infinite samples or a sum of squares that overflows)
// would leave the follower NaN or infinite for good and the meter broken
// for the rest of the session; such a block leaves the level as it was.
void FollowMeasure(EnvelopeFollower& follower, double measure)
{
  const double magnitude = std::fabs(measure);
  if (std::isfinite(magnitude))
    follower.FollowEnvelope(magnitude);
}

void ShowValue(IGraphics& graphics, int32_t controlIdx, double decibels)
{
  if (IControl* control = graphics.ControlAt(controlIdx))
    control->SetDisplayValue(MeterValueOfDecibels(decibels));
}

void ShowReadoutText(IReadOutControl* readout, double decibels)
{
  if (!readout)
    return;
  char text[kReadoutTextSize];
  std::snprintf(text, sizeof(text), "%2.2f", decibels);
  readout->SetShownText(text);
}
}

void MorvekLintora::FollowMeterLevels(const BlockMeasure& measure, int frames)
{
  // The block peak is the largest sample value, not magnitude: negative
  // samples never raise it.
  const double peakLeft = measure.peak[0];
  const double peakRight = measure.peak[1];
  const double rmsLeft = std::sqrt(measure.sumOfSquares[0] / static_cast<double>(frames));
  const double rmsRight = std::sqrt(measure.sumOfSquares[1] / static_cast<double>(frames));

  FollowMeasure(mMeterEnv[kPeakLeft], peakLeft);
  FollowMeasure(mMeterEnv[kPeakRight], peakRight);
  FollowMeasure(mMeterEnv[kRmsLeft], rmsLeft);
  FollowMeasure(mMeterEnv[kRmsRight], rmsRight);
}

void MorvekLintora::UpdateMeterDisplay(int frames)
{
  // Tested before the count advances: the first release comes in block N + 1,
  // the later ones every N blocks. Counted in 64 bits, since the whole-hertz
  // rate may be as large as a 32-bit number holds.
  const int64_t releasePeriod = static_cast<int64_t>(mIntSampleRate / frames) * kHoldReleaseSeconds;
  if (mHoldBlockCount >= releasePeriod)
  {
    mPeakHold[0] = mPeakHold[1] = kNothingMeasuredDb;
    mRmsHold[0] = mRmsHold[1] = kNothingMeasuredDb;
    mHoldBlockCount = 0;
  }
  if (mHoldBlockCount < INT32_MAX)  // a period beyond reach never releases
    ++mHoldBlockCount;

  // One exchange each: a press during this block is taken now or next block.
  if (mPeakReadout && mPeakReadout->TakeResetRequest())
  {
    mPeakHold[0] = mPeakHold[1] = kNothingMeasuredDb;
    mHighestPeak[0] = mHighestPeak[1] = kNothingMeasuredDb;
  }
  if (mRmsReadout && mRmsReadout->TakeResetRequest())
  {
    mRmsHold[0] = mRmsHold[1] = kNothingMeasuredDb;
    mHighestRms[0] = mHighestRms[1] = kNothingMeasuredDb;
  }

  IGraphics* graphics = EditorGraphics();
  if (!graphics)
    return;

  // Peak side, then RMS side: the levels in dB raise the holds, the holds the
  // highest values; a text is written only when a highest value rises, the
  // right channel's last. Comparisons are strict, so -infinity (a level of
  // 0) raises nothing.
  struct MeterSide
  {
    int leftMeter;
    double* hold;
    double* highest;
    IReadOutControl* readout;
  };
  const MeterSide sides[2] = {{kPeakLeft, mPeakHold, mHighestPeak, mPeakReadout},
                              {kRmsLeft, mRmsHold, mHighestRms, mRmsReadout}};
  for (const MeterSide& side : sides)
  {
    const double levelLeftDb = mMeterDecibels[side.leftMeter](std::fabs(mMeterEnv[side.leftMeter].level));
    const double levelRightDb = mMeterDecibels[side.leftMeter + 1](std::fabs(mMeterEnv[side.leftMeter + 1].level));
    if (levelLeftDb > side.hold[0])
      side.hold[0] = levelLeftDb;
    if (levelRightDb > side.hold[1])
      side.hold[1] = levelRightDb;
    for (int channel = 0; channel < 2; ++channel)
    {
      if (side.hold[channel] > side.highest[channel])
      {
        side.highest[channel] = side.hold[channel];
        ShowReadoutText(side.readout, side.highest[channel]);
      }
    }
    ShowValue(*graphics, mMeterControlIdx[side.leftMeter], levelLeftDb);
    ShowValue(*graphics, mMeterControlIdx[side.leftMeter + 1], levelRightDb);
    ShowValue(*graphics, mHoldControlIdx[side.leftMeter], side.hold[0]);
    ShowValue(*graphics, mHoldControlIdx[side.leftMeter + 1], side.hold[1]);
  }

  graphics->MarkAllControlsDirty();
}
