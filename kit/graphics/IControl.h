#pragma once
// The controls of the editor toolkit. Every control has a rectangle (where
// it draws, and what the editor repaints for it), a target rectangle (where
// presses hit it), an optional parameter, a normalised value 0-1 with a
// default, and its own copy of a text style.
//
// Threads: values, texts and dirty marks cross from the audio thread (the
// processor's meters and readouts, its automatic gain, host automation shown
// in the editor) to the editor thread. SetDisplayValue, SetShownText and the
// dirty marks are [any], everything else [main]. The hand-over:
// - a value is one atomic double, so a reader sees it whole, as one writer
//   stored it;
// - the dirty mark is stored with release after the value or text and taken
//   with acquire by the redraw before it paints, so a paint that takes the
//   mark sees what was handed over before it, and a hand-over that comes
//   later leaves the mark set for the next tick;
// - a text lives in a fixed buffer under a sequence count (ITextControl):
//   the writer never allocates and never waits, and a reader copies the text
//   whole before it uses it, trying again when a write overlapped the copy.
// Nothing here takes a lock, so the audio thread never waits on drawing.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/graphics/EditorTypes.h"

// The hand-over below is lock-free only where an atomic double is; a target
// that emulates it with a lock would make the audio thread wait on drawing.
static_assert(std::atomic<double>::is_always_lock_free, "the editor hand-over needs lock-free atomic doubles");

class IGraphics;
class IPlugBase;
class PluginParameter;

class IControl
{
public:
  // Bound to paramIdx (-1 none); no default value yet; value entry disabled.
  IControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx = -1);

  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // The virtual operations, in this order.
  virtual ~IControl();
  virtual void HandleMouseDown(int x, int y, const MouseModifiers& modifiers);
  virtual void HandleMouseUp(int x, int y, const MouseModifiers& modifiers);
  // dX, dY: the distance since the last mouse position.
  virtual void HandleMouseDrag(int x, int y, int dX, int dY, const MouseModifiers& modifiers);
  // Back to the default value, when there is one (0 or more), committed to the plug-in.
  virtual void HandleDoubleClick(int x, int y, const MouseModifiers& modifiers);
  virtual void HandleMouseWheel(int x, int y, const MouseModifiers& modifiers, double notches);
  // Draws the control; false when something could not be drawn.
  virtual bool Paint(IGraphics* graphics);
  // [any] A value from the plug-in side. The first one becomes value and
  // default value; later a differing value is stored, clamped to 0-1, and the
  // control is marked dirty.
  virtual void SetDisplayValue(double value);
  // Clamps the value to 0-1, stores it and marks the control dirty; with
  // toPlugin and a parameter, hands it to the plug-in as an editor change.
  virtual void CommitControlValue(bool toPlugin);

  IPlugBase* Plugin() const { return mPlugin; }
  IGraphics* Graphics() const { return mGraphics; }
  // Set by IGraphics::AddControl.
  void AttachGraphics(IGraphics* graphics) { mGraphics = graphics; }

  const EditorRect& Rect() const { return mRect; }
  const EditorRect& TargetRect() const { return mTargetRect; }
  int ParamIdx() const { return mParamIdx; }
  // [any]
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double DefaultValue() const { return mDefaultValue.load(std::memory_order_relaxed); }
  // Sets the value without committing it (the caller commits).
  void SetValue(double value) { mValue.store(value, std::memory_order_relaxed); }
  const EditorTextStyle& TextStyle() const { return mTextStyle; }
  bool IsValueEntryDisabled() const { return mValueEntryDisabled; }

  // [any] Dirty marks: set by any thread, taken by the redraw.
  bool IsDirty() const { return mDirty.load(std::memory_order_acquire); }
  void SetDirty() { mDirty.store(true, std::memory_order_release); }
  bool TakeDirty() { return mDirty.exchange(false, std::memory_order_acq_rel); }

  // Opens the graphics' value entry over box, unless the control has no
  // parameter or its value entry is disabled.
  void PromptValueEntry(const EditorRect& box);

  // value limited to 0-1; a value that is not a number counts as 0.
  static double ClampNormalized(double value)
  {
    if (value != value)
      return 0.0;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  }

  // The text that a control shows for a parameter's current value: its
  // display text (at most 31 characters), then, with showUnitLabel, " " and
  // the unit label. False when the display text is empty: then nothing is
  // drawn, not the unit label either.
  static bool FormatParamText(const PluginParameter& param, bool showUnitLabel, std::string& text);

protected:
  IPlugBase* mPlugin;
  IGraphics* mGraphics = nullptr;
  EditorRect mRect;
  EditorRect mTargetRect;
  int mParamIdx;
  EditorTextStyle mTextStyle;
  bool mValueEntryDisabled = true;

private:
  std::atomic<double> mValue{0.0};
  std::atomic<double> mDefaultValue{-1.0};
  std::atomic<bool> mDirty{true};
};

// Shows a multi-frame image: frame floor(v * (frames - 1) + 0.5) for value v
// (frame 0 when the image has one frame). Rectangle (x, y, x + frame width,
// y + frame height).
class IBitmapControl : public IControl
{
public:
  IBitmapControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                 EditorBlendMethod blend = kBlendAlpha);
  bool Paint(IGraphics* graphics) override;

  const EditorBitmap& Bitmap() const { return mBitmap; }
  // The frame the current value shows.
  int CurrentFrame() const;
  // The frame for value v of an image of frames frames.
  static int FrameForValue(double value, int frames);

protected:
  EditorBitmap mBitmap;
  EditorBlendMethod mBlend;
};

// A left click adds 1 / (frames - 1) to the value, past 1 back to 0, and
// commits it.
class ISwitchControl : public IBitmapControl
{
public:
  ISwitchControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                 EditorBlendMethod blend = kBlendAlpha);
  void HandleMouseDown(int x, int y, const MouseModifiers& modifiers) override;
  // The second click of a quick pair is a click too, not a reset.
  void HandleDoubleClick(int x, int y, const MouseModifiers& modifiers) override;
};

// One click region per frame, side by side or stacked; a left click in
// region i sets the value i / (frames - 1) and commits it.
class ISwitchFramesControl : public ISwitchControl
{
public:
  ISwitchFramesControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                       bool clickRegionsSideBySide, EditorBlendMethod blend = kBlendAlpha);
  void HandleMouseDown(int x, int y, const MouseModifiers& modifiers) override;

  // The click region that holds (x, y), 0 .. frames - 1.
  int RegionAt(int x, int y) const;

private:
  bool mClickRegionsSideBySide;
};

enum EditorDirection : int32_t
{
  kVertical = 0,
  kHorizontal = 1,
};

// Turned by dragging: the value changes by the mouse distance divided by
// (the rectangle's height, or width when horizontal, x gearing), moving up or
// right raising it; Shift or Control make the gearing ten times larger. The
// wheel adds 0.01 per notch (0.001 with Shift or Control). Every change is
// committed to the plug-in.
class IKnobControl : public IControl
{
public:
  static constexpr double kDefaultGearing = 4.0;
  static constexpr double kFineFactor = 10.0;
  static constexpr double kWheelStep = 0.01;

  IKnobControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx, EditorDirection direction = kVertical,
               double gearing = kDefaultGearing);
  void HandleMouseDrag(int x, int y, int dX, int dY, const MouseModifiers& modifiers) override;
  void HandleMouseWheel(int x, int y, const MouseModifiers& modifiers, double notches) override;

protected:
  EditorDirection mDirection;
  double mGearing;
};

// A knob drawn from a multi-frame image, as IBitmapControl chooses frames.
class IKnobMultiControl : public IKnobControl
{
public:
  IKnobMultiControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                    EditorDirection direction = kVertical, double gearing = kDefaultGearing);
  bool Paint(IGraphics* graphics) override;

  const EditorBitmap& Bitmap() const { return mBitmap; }
  int CurrentFrame() const;

protected:
  EditorBitmap mBitmap;
};

// Draws its text with its text style in its rectangle, without measuring; an
// empty text draws nothing.
//
// The shown text crosses threads: the audio thread sets the meter readouts'
// texts while the editor draws them. It is held in a buffer of fixed
// capacity (at least kMinTextCapacity characters with the terminating zero,
// and at least the initial text's), made at construction, and guarded by a
// sequence count, as a sequence lock without the lock:
// - the writer makes the count odd, stores the characters, then makes it
//   even again; it never allocates and never waits, whatever the readers do;
// - a reader copies the characters between two reads of the count and keeps
//   the copy only when both reads are the same even number, so it never uses
//   a half-written text; otherwise it tries again.
// The characters are atomics so that overlapping copies are defined; the
// writer stores them with release and the reader loads them with acquire,
// which makes a copy that saw any character of a newer write also see the
// count that write made odd.
// One writer at a time: the meter stage (which runs under the plug-in lock),
// or another thread while no audio runs. Any number of readers.
class ITextControl : public IControl
{
public:
  static constexpr size_t kMinTextCapacity = 32;

  ITextControl(IPlugBase* plugin, const EditorRect& rect, const EditorTextStyle& style, const char* text);
  ~ITextControl() override;
  bool Paint(IGraphics* graphics) override;

  // [any, one writer at a time] Replaces a differing text and marks the
  // control dirty. The one place where the shown text changes. A text longer
  // than TextCapacity() - 1 characters is cut there; null is the empty text.
  // Allocates nothing and takes no lock.
  void SetShownText(const char* text);
  // [any] Copies the whole shown text, as one SetShownText left it, into
  // destination (size bytes, at least 1), cut to size - 1 characters. Waits
  // only while a write overlaps the copy.
  void CopyShownText(char* destination, size_t size) const;
  // [any] The shown text, copied as CopyShownText does. Allocates.
  std::string ShownText() const;
  // The buffer's room, the terminating zero included.
  size_t TextCapacity() const { return mTextCapacity; }
  // [main] The text that the last Paint drew (copied whole before drawing).
  const char* PaintedText() const { return mPaintedText.get(); }

private:
  // A text's length up to the buffer's room.
  size_t FittedLength(const char* text) const;

  size_t mTextCapacity;
  std::unique_ptr<std::atomic<char>[]> mText;
  // Even while the text is whole, odd while a write is under way.
  std::atomic<uint32_t> mTextSequence{0};
  // [main] The copy that Paint draws from.
  std::unique_ptr<char[]> mPaintedText;
};

// Shows its parameter's display text, optionally with " " and the unit
// label; a press opens the value entry over its rectangle.
class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx, const EditorTextStyle& style,
                  bool showUnitLabel);
  void HandleMouseDown(int x, int y, const MouseModifiers& modifiers) override;
  bool Paint(IGraphics* graphics) override;

private:
  bool mShowUnitLabel;
};
