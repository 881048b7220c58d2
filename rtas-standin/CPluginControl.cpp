/*
 * Maps plug-in values to the host's control values and back, for discrete, list, on/off and linear
 * controls. Both directions go through a position from 0 to 1: PositionOf turns a control value
 * into one and ControlValueAt does the reverse. Each kind only relates that position to its own
 * range. The stored value is an atomic that holds the control value, not the plug-in's.
 */
#include "rtas-standin/CPluginControl.h"

#include <algorithm>
#include <cmath>

#include "rtas-standin/LibraryRecord.h"

using rtas_host::kControlValueLimit;

namespace
{
constexpr double kLimit = static_cast<double>(kControlValueLimit);

// Where a control value lies in the control's range, 0 to 1; the middle
// value 0 lies exactly half-way.
double PositionOf(int32_t controlValue)
{
  // Bounding to the same limit on both sides keeps the range symmetric about 0, so the lowest
  // int32_t also lands on position 0 and not below it.
  const int32_t bounded = std::clamp(controlValue, -kControlValueLimit, kControlValueLimit);
  return (static_cast<double>(bounded) / kLimit + 1.0) * 0.5;
}

int32_t ControlValueAt(double position)
{
  const double bounded = std::clamp(position, 0.0, 1.0);
  // Position 0 gives the negative limit, 0.5 gives 0 and 1 the positive limit; 0.25 gives half the
  // negative limit, rounded to the nearest integer.
  return static_cast<int32_t>(std::llround((2.0 * bounded - 1.0) * kLimit));
}
}

CPluginControl::CPluginControl(int32_t id, const char* names, bool automatable)
  : mId(id), mNames(names ? names : ""), mAutomatable(automatable)
{
}

void CPluginControl::StoreValue(int32_t controlValue)
{
  // Every value stored here is within the limits. Relaxed order is enough for the number itself
  // but publishes no other data along with it.
  mValue.store(std::clamp(controlValue, -kControlValueLimit, kControlValueLimit), std::memory_order_relaxed);
}

std::string CPluginControl::DescribeCommon(const char* kind) const
{
  using namespace library_record;
  return std::string(kind) + " " + Hex(mId) + " " + Text(mNames.c_str()) + (mAutomatable ? " automatable" : "");
}

CPluginControl_Discrete::CPluginControl_Discrete(int32_t id, const char* names, int32_t minimum, int32_t maximum,
                                                 int32_t defaultValue, bool automatable)
  : CPluginControl(id, names, automatable)
  , mMinimum(minimum)
  , mMaximum(std::max(minimum, maximum))
  , mDefault(std::clamp(defaultValue, minimum, std::max(minimum, maximum)))
{
  // Runs in the body, when the range and the default are already set.
  StartAtDefault();
}

int32_t CPluginControl_Discrete::DiscreteFromControlValue(int32_t controlValue) const
{
  // Taken in 64 bits, because the distance between two int32_t values can exceed an int32_t.
  const int64_t span = static_cast<int64_t>(mMaximum) - mMinimum;
  // Over 0 to 4 the middle control value 0 gives 0.5 x 4 = 2. Over 0 to 1 it gives 0.5, which
  // llround takes away from zero to 1, so an on/off control at 0 counts as on.
  return static_cast<int32_t>(mMinimum + std::llround(PositionOf(controlValue) * static_cast<double>(span)));
}

int32_t CPluginControl_Discrete::ControlValueFromDiscrete(int32_t discrete) const
{
  const int64_t span = static_cast<int64_t>(mMaximum) - mMinimum;
  // A range of one value would divide by zero below; it answers the lower end.
  if (span == 0)
    return -kControlValueLimit;
  const int64_t offset = static_cast<int64_t>(std::clamp(discrete, mMinimum, mMaximum)) - mMinimum;
  // Over 0 to 4, item 1 lies at 1 / 4 = 0.25, and reading that position back gives 0.25 x 4 = 1
  // again.
  return ControlValueAt(static_cast<double>(offset) / static_cast<double>(span));
}

std::string CPluginControl_Discrete::Describe() const
{
  using namespace library_record;
  return DescribeCommon("discrete") + " " + Number(mMinimum) + ".." + Number(mMaximum) + " default "
         + Number(mDefault);
}

// The base is built before mItems, so the range comes from the parameter. Three items give 0 to 2;
// an empty list gives 0 to 0, and the default is bounded to that range.
CPluginControl_List::CPluginControl_List(int32_t id, const char* names, const std::vector<std::string>& items,
                                         int32_t defaultItem, bool automatable)
  : CPluginControl_Discrete(id, names, 0, std::max(static_cast<int32_t>(items.size()) - 1, 0), defaultItem, automatable)
  , mItems(items)
{
}

const char* CPluginControl_List::ItemText(int32_t item) const
{
  // An empty list still has the discrete value 0 but no item for it, so the answer is empty text.
  return item >= 0 && item < ItemCount() ? mItems[static_cast<size_t>(item)].c_str() : "";
}

std::string CPluginControl_List::Describe() const
{
  using namespace library_record;
  std::string line = DescribeCommon("list");
  line += " [";
  for (size_t item = 0; item < mItems.size(); ++item)
  {
    if (item > 0)
      line += ',';
    line += Text(mItems[item].c_str());
  }
  line += "] default ";
  line += Number(DiscreteDefault());
  return line;
}

CPluginControl_OnOff::CPluginControl_OnOff(int32_t id, const char* names, bool defaultOn, bool automatable)
  : CPluginControl_Discrete(id, names, 0, 1, defaultOn ? 1 : 0, automatable)
{
}

std::string CPluginControl_OnOff::Describe() const
{
  return DescribeCommon("on/off") + (DiscreteDefault() ? " default on" : " default off");
}

// A maximum below the minimum, or NaN, collapses the range to the minimum, which keeps the bounds
// valid for std::clamp. A NaN default becomes the minimum.
CPluginControl_Linear::CPluginControl_Linear(int32_t id, const char* names, double minimum, double maximum,
                                             double step, double defaultValue, bool automatable)
  : CPluginControl(id, names, automatable)
  , mMinimum(minimum)
  , mMaximum(maximum > minimum ? maximum : minimum)
  , mStep(step)
  , mDefault(std::isnan(defaultValue) ? minimum : std::clamp(defaultValue, mMinimum, mMaximum))
{
  StartAtDefault();
}

double CPluginControl_Linear::ContinuousFromControlValue(int32_t controlValue) const
{
  // From whichever end is nearer, so that both ends come out exact.
  const double position = PositionOf(controlValue);
  const double span = mMaximum - mMinimum;
  // Over -60 to 12 the span is 72: position 0.25 gives -60 + 18 = -42, and 0.75 gives 12 - 18 =
  // -6. The step takes no part, so values between steps come out as they are.
  const double value = position < 0.5 ? mMinimum + position * span : mMaximum - (1.0 - position) * span;
  return std::clamp(value, mMinimum, mMaximum);
}

int32_t CPluginControl_Linear::ControlValueFromContinuous(double continuous) const
{
  // NaN passes through std::clamp unchanged and has no integer to round to, so the default stands
  // in for it.
  const double value = std::isnan(continuous) ? mDefault : std::clamp(continuous, mMinimum, mMaximum);
  const double span = mMaximum - mMinimum;
  // A range of zero width answers position 0, the lowest control value, instead of dividing by
  // zero.
  return ControlValueAt(span > 0.0 ? (value - mMinimum) / span : 0.0);
}

std::string CPluginControl_Linear::Describe() const
{
  using namespace library_record;
  return DescribeCommon("linear") + " " + Real(mMinimum) + ".." + Real(mMaximum) + " step " + Real(mStep)
         + " default " + Real(mDefault);
}
