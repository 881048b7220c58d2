#pragma once
// One parameter of a plug-in: its declaration (kind, range, step, texts) and
// its current plain value.
//
// Threads: declarations run on the constructing thread before any host sees
// the object. The value is read and written from the audio thread (host
// automation, the processor's own write-backs) and the editor thread at the
// same time, so it is held atomically: every reader sees a whole value as one
// writer stored it.

#include <atomic>
#include <string>
#include <vector>

// The audio thread writes values that the editor reads; a lock behind the
// atomic would be a second lock on the audio thread.
static_assert(std::atomic<double>::is_always_lock_free, "parameter values need lock-free atomic doubles");

enum class ParameterKind
{
  kUndeclared,
  kSwitch,
  kList,
  kInteger,
  kContinuous,
};

class PluginParameter
{
public:
  static constexpr int kMaxDisplayPrecision = 6;

  PluginParameter() = default;
  PluginParameter(const PluginParameter&) = delete;
  PluginParameter& operator=(const PluginParameter&) = delete;

  // Declarations. Each sets the whole record and the value to the default.
  // A switch gets the display texts 0 "off" and 1 "on".
  void DeclareSwitchParameter(const char* name, bool defaultValue, const char* unitLabel = "", const char* group = "");
  // Whole values 0 .. itemCount - 1; the caller adds the texts with AddDisplayText.
  void DeclareListParameter(const char* name, int defaultValue, int itemCount, const char* unitLabel = "", const char* group = "");
  void DeclareIntegerParameter(const char* name, int defaultValue, int minValue, int maxValue, const char* unitLabel = "", const char* group = "");
  void DeclareContinuousParameter(const char* name, double defaultValue, double minValue, double maxValue, double step,
                                  const char* unitLabel = "", const char* group = "", double shape = 1.0);
  void AddDisplayText(int key, const char* text);

  ParameterKind Kind() const { return mKind; }
  const char* Name() const { return mName.c_str(); }
  const char* UnitLabel() const { return mUnitLabel.c_str(); }
  const char* Group() const { return mGroup.c_str(); }
  double Min() const { return mMin; }
  double Max() const { return mMax; }
  double Step() const { return mStep; }
  double Shape() const { return mShape; }
  double Default() const { return mDefault; }
  int DisplayPrecision() const { return mDisplayPrecision; }
  // Whole-valued kinds: switches, lists and integers.
  bool IsWholeValued() const { return mKind == ParameterKind::kSwitch || mKind == ParameterKind::kList || mKind == ParameterKind::kInteger; }

  // Plain value. Setting brings the value into [min, max]; a value that is not
  // a number stands for the default, so no NaN ever reaches the processor.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  void SetValue(double plain) { mValue.store(Constrain(plain), std::memory_order_relaxed); }
  double Constrain(double plain) const;

  // Normalised value: ((clamped value - min) / (max - min)) ^ (1 / shape).
  double ToNormalized(double plain) const;
  // Plain value of a normalised one (clamped to 0..1 first); whole-valued
  // kinds round to their step.
  double FromNormalized(double normalized) const;
  double Normalized() const { return ToNormalized(Value()); }
  void SetNormalized(double normalized) { SetValue(FromNormalized(normalized)); }
  double DefaultNormalized() const { return ToNormalized(mDefault); }

  // Display text: the text whose key is the value truncated, when texts are
  // allowed and one exists; otherwise the number with the display precision.
  // Writes at most size - 1 characters and a terminating zero.
  void FormatParamValue(double value, bool normalized, char* text, int size, bool useDisplayTexts = true) const;
  // The unit label, or "" when the current value has a display text of its own.
  const char* ParamUnitLabel() const;

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* DisplayTextAt(int index, int* key = nullptr) const;
  // The display text for a plain value, or nullptr.
  const char* DisplayTextFor(double plain) const;
  // The key of a display text, when one matches text exactly.
  bool KeyForDisplayText(const char* text, double* plain) const;

private:
  struct DisplayText
  {
    int key;
    std::string text;
  };

  void Declare(ParameterKind kind, const char* name, double defaultValue, double minValue, double maxValue,
               double step, const char* unitLabel, const char* group, double shape);

  ParameterKind mKind = ParameterKind::kUndeclared;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mShape = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  std::string mName;
  std::string mUnitLabel;
  std::string mGroup;
  std::vector<DisplayText> mDisplayTexts;
};
