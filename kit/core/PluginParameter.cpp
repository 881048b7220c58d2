/*
 * Converts one parameter's value between its plain range, the normalised 0 to 1 scale and the text
 * shown for it. The typed declaration methods all go through Declare, which sets range, step and
 * shape and drops earlier display texts, so texts are added after it. Constrain is the shared
 * guard: both conversions rely on it to keep results in range, and formatting and the unit label
 * look for a display text before falling back to the number.
 */
#include "kit/core/PluginParameter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A step of 0.25 scales to 2.5, then 25, giving 2 decimals; a zero or non-finite step gives 0. The
// relative tolerance is needed because repeated scaling may land just beside a whole number.
int PrecisionForStep(double step)
{
  int precision = 0;
  double scaled = std::fabs(step);
  // Decimals until the step is a whole number (within rounding of the scaling).
  while (precision < PluginParameter::kMaxDisplayPrecision && std::isfinite(scaled) && scaled > 0.0
         && (scaled < 1.0 || std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled))
  {
    scaled *= 10.0;
    ++precision;
  }
  return precision;
}

// The display key of a value: the value truncated toward zero, or none when
// it does not fit an int.
bool KeyOf(double plain, int* key)
{
  // The bounds lie one beyond the int range because truncation brings 2147483647.9 back to
  // INT_MAX. The negated test also turns away NaN, whose conversion to int would be undefined.
  if (!(plain > static_cast<double>(INT_MIN) - 1.0 && plain < static_cast<double>(INT_MAX) + 1.0))
    return false;
  *key = static_cast<int>(plain);
  return true;
}
}

void PluginParameter::Declare(ParameterKind kind, const char* name, double defaultValue, double minValue,
                              double maxValue, double step, const char* unitLabel, const char* group, double shape)
{
  mKind = kind;
  mName = name ? name : "";
  mUnitLabel = unitLabel ? unitLabel : "";
  mGroup = group ? group : "";
  mMin = minValue;
  mMax = maxValue;
  mStep = step;
  // Zero, negative and NaN shapes become linear, so ToNormalized can divide by the shape.
  mShape = shape > 0.0 ? shape : 1.0;
  mDisplayPrecision = PrecisionForStep(step);
  mDisplayTexts.clear();
  mDefault = minValue;  // Constrain falls back to the default, so give it a sane one first.
  // Needs the range set above; a NaN default ends up as the minimum.
  mDefault = Constrain(defaultValue);
  SetValue(mDefault);
}

void PluginParameter::DeclareSwitchParameter(const char* name, bool defaultValue, const char* unitLabel, const char* group)
{
  Declare(ParameterKind::kSwitch, name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, unitLabel, group, 1.0);
  AddDisplayText(0, "off");
  AddDisplayText(1, "on");
}

void PluginParameter::DeclareListParameter(const char* name, int defaultValue, int itemCount, const char* unitLabel, const char* group)
{
  // Three items give the range 0 to 2; one item or none gives 0 to 0.
  Declare(ParameterKind::kList, name, defaultValue, 0.0, itemCount > 1 ? itemCount - 1 : 0, 1.0, unitLabel, group, 1.0);
}

void PluginParameter::DeclareIntegerParameter(const char* name, int defaultValue, int minValue, int maxValue,
                                              const char* unitLabel, const char* group)
{
  Declare(ParameterKind::kInteger, name, defaultValue, minValue, maxValue, 1.0, unitLabel, group, 1.0);
}

void PluginParameter::DeclareContinuousParameter(const char* name, double defaultValue, double minValue, double maxValue,
                                                 double step, const char* unitLabel, const char* group, double shape)
{
  Declare(ParameterKind::kContinuous, name, defaultValue, minValue, maxValue, step, unitLabel, group, shape);
}

void PluginParameter::AddDisplayText(int key, const char* text)
{
  mDisplayTexts.push_back({key, text ? text : ""});
}

double PluginParameter::Constrain(double plain) const
{
  // NaN fails both comparisons below and would otherwise pass through.
  if (std::isnan(plain))
    return mDefault;
  if (plain < mMin)
    return mMin;
  if (plain > mMax)
    return mMax;
  return plain;
}

double PluginParameter::ToNormalized(double plain) const
{
  const double range = mMax - mMin;
  if (!(range > 0.0))
    return 0.0;
  // With range 0 to 100 and shape 2, plain 25 gives 0.25, whose square root is 0.5; FromNormalized
  // squares 0.5 and returns 25.
  const double linear = (Constrain(plain) - mMin) / range;
  return mShape == 1.0 ? linear : std::pow(linear, 1.0 / mShape);
}

double PluginParameter::FromNormalized(double normalized) const
{
  if (std::isnan(normalized))
    return mDefault;
  const double clamped = normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
  const double shaped = mShape == 1.0 ? clamped : std::pow(clamped, mShape);
  double plain = mMin + shaped * (mMax - mMin);
  // Snaps to steps counted from the minimum, halves going up: 2.5 in a range from 1 with step 1
  // becomes 3.
  if (IsWholeValued() && mStep > 0.0)
    plain = mMin + std::floor((plain - mMin) / mStep + 0.5) * mStep;
  return Constrain(plain);
}

const char* PluginParameter::DisplayTextFor(double plain) const
{
  int key = 0;
  if (!KeyOf(plain, &key))
    return nullptr;
  // The first entry with the key wins. As keys are truncated, key 0 matches everything strictly
  // between -1 and 1.
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.key == key)
      return entry.text.c_str();
  return nullptr;
}

void PluginParameter::FormatParamValue(double value, bool normalized, char* text, int size, bool useDisplayTexts) const
{
  if (!text || size <= 0)
    return;
  const double plain = normalized ? FromNormalized(value) : value;
  if (useDisplayTexts)
  {
    if (const char* displayText = DisplayTextFor(plain))
    {
      std::snprintf(text, static_cast<size_t>(size), "%s", displayText);
      return;
    }
  }
  // Without decimals the number is truncated like a key, so 2.7 prints as 2; values no int can
  // hold take the floating-point format.
  int whole = 0;
  if (mDisplayPrecision == 0 && KeyOf(plain, &whole))
    std::snprintf(text, static_cast<size_t>(size), "%d", whole);
  else
    std::snprintf(text, static_cast<size_t>(size), "%.*f", mDisplayPrecision, plain);
}

const char* PluginParameter::ParamUnitLabel() const
{
  return DisplayTextFor(Value()) ? "" : mUnitLabel.c_str();
}

const char* PluginParameter::DisplayTextAt(int index, int* key) const
{
  if (index < 0 || index >= NDisplayTexts())
    return nullptr;
  if (key)
    *key = mDisplayTexts[static_cast<size_t>(index)].key;
  return mDisplayTexts[static_cast<size_t>(index)].text.c_str();
}

bool PluginParameter::KeyForDisplayText(const char* text, double* plain) const
{
  if (!text)
    return false;
  for (const DisplayText& entry : mDisplayTexts)
  {
    // The match is exact, including case; on failure the caller's value stays untouched.
    if (entry.text == text)
    {
      if (plain)
        *plain = entry.key;
      return true;
    }
  }
  return false;
}
