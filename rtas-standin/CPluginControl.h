#pragma once
// Host controls: what the host shows, automates and stores of one of the
// plug-in's values. The host holds a control value (HostFaces.h: a whole
// number from -kControlValueLimit to +kControlValueLimit across the
// control's range); each control converts between it and the plug-in's own
// numbers: discrete controls (on/off, list, discrete) to whole numbers,
// linear controls to real numbers between their minimum and maximum.
//
// Threads: declared on the main thread before the host sees them; the
// current value is read and written from any thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "rtas-standin/HostFaces.h"

class CPluginControl : public rtas_host::ControlFace
{
public:
  virtual ~CPluginControl() = default;
  CPluginControl(const CPluginControl&) = delete;
  CPluginControl& operator=(const CPluginControl&) = delete;

  int32_t Id() const override { return mId; }
  const char* Names() const override { return mNames.c_str(); }
  bool IsAutomatable() const override { return mAutomatable; }

  // The kinds a control is not answer 0 for what they lack.
  int32_t DiscreteMinimum() const override { return 0; }
  int32_t DiscreteMaximum() const override { return 0; }
  int32_t DiscreteDefault() const override { return 0; }
  int32_t DiscreteFromControlValue(int32_t /*controlValue*/) const override { return 0; }
  int32_t ControlValueFromDiscrete(int32_t /*discrete*/) const override { return 0; }
  int32_t ItemCount() const override { return 0; }
  const char* ItemText(int32_t /*item*/) const override { return ""; }
  double ContinuousMinimum() const override { return 0.0; }
  double ContinuousMaximum() const override { return 0.0; }
  double ContinuousStep() const override { return 0.0; }
  double ContinuousDefault() const override { return 0.0; }
  double ContinuousFromControlValue(int32_t /*controlValue*/) const override { return 0.0; }
  int32_t ControlValueFromContinuous(double /*continuous*/) const override { return 0; }

  // The host's current value of the control; it starts at the default.
  int32_t Value() const { return mValue.load(std::memory_order_relaxed); }
  void StoreValue(int32_t controlValue);
  // Whether the plug-in holds the control touched: its editor is editing it.
  bool IsTouched() const { return mTouched.load(std::memory_order_relaxed); }
  void SetTouched(bool touched) { mTouched.store(touched, std::memory_order_relaxed); }

  // A line that describes the whole declaration, for the library's record.
  virtual std::string Describe() const = 0;

protected:
  CPluginControl(int32_t id, const char* names, bool automatable);
  // Starts the current value at the default; called by each kind's constructor.
  void StartAtDefault() { StoreValue(DefaultControlValue()); }
  std::string DescribeCommon(const char* kind) const;

private:
  int32_t mId;
  std::string mNames;
  bool mAutomatable;
  std::atomic<int32_t> mValue{0};
  std::atomic<bool> mTouched{false};
};

// Whole numbers from minimum to maximum, spread evenly over the control values.
class CPluginControl_Discrete : public CPluginControl
{
public:
  CPluginControl_Discrete(int32_t id, const char* names, int32_t minimum, int32_t maximum, int32_t defaultValue,
                          bool automatable);

  int32_t Kind() const override { return rtas_host::kDiscreteControl; }
  int32_t DefaultControlValue() const override { return ControlValueFromDiscrete(mDefault); }
  int32_t DiscreteMinimum() const override { return mMinimum; }
  int32_t DiscreteMaximum() const override { return mMaximum; }
  int32_t DiscreteDefault() const override { return mDefault; }
  // The nearest whole number; values beyond the limits count as the limits.
  int32_t DiscreteFromControlValue(int32_t controlValue) const override;
  // A number outside minimum..maximum counts as the nearer end.
  int32_t ControlValueFromDiscrete(int32_t discrete) const override;
  std::string Describe() const override;

private:
  int32_t mMinimum;
  int32_t mMaximum;
  int32_t mDefault;
};

// A discrete control whose numbers 0 .. n - 1 name the items of a list.
class CPluginControl_List : public CPluginControl_Discrete
{
public:
  CPluginControl_List(int32_t id, const char* names, const std::vector<std::string>& items, int32_t defaultItem,
                      bool automatable);

  int32_t Kind() const override { return rtas_host::kListControl; }
  int32_t ItemCount() const override { return static_cast<int32_t>(mItems.size()); }
  const char* ItemText(int32_t item) const override;
  std::string Describe() const override;

private:
  std::vector<std::string> mItems;
};

// A discrete control of 0 (off) and 1 (on).
class CPluginControl_OnOff : public CPluginControl_Discrete
{
public:
  CPluginControl_OnOff(int32_t id, const char* names, bool defaultOn, bool automatable);

  int32_t Kind() const override { return rtas_host::kOnOffControl; }
  std::string Describe() const override;
};

// Real numbers from minimum to maximum, linear in the control value; the
// step is what the host moves by when the user nudges the control.
class CPluginControl_Linear : public CPluginControl
{
public:
  CPluginControl_Linear(int32_t id, const char* names, double minimum, double maximum, double step,
                        double defaultValue, bool automatable);

  int32_t Kind() const override { return rtas_host::kLinearControl; }
  int32_t DefaultControlValue() const override { return ControlValueFromContinuous(mDefault); }
  double ContinuousMinimum() const override { return mMinimum; }
  double ContinuousMaximum() const override { return mMaximum; }
  double ContinuousStep() const override { return mStep; }
  double ContinuousDefault() const override { return mDefault; }
  // Exactly the minimum, the middle and the maximum at -limit, 0 and +limit.
  double ContinuousFromControlValue(int32_t controlValue) const override;
  // A number outside the range counts as the nearer end, one that is not a
  // number as the default.
  int32_t ControlValueFromContinuous(double continuous) const override;
  std::string Describe() const override;

private:
  double mMinimum;
  double mMaximum;
  double mStep;
  double mDefault;
};
