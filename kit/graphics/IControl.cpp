/*
 * Turns mouse input into parameter values and draws controls from bitmaps or text. Input handlers
 * set a new value and then call CommitControlValue, which clamps it, requests a repaint and passes
 * it to the plugin; SetDisplayValue goes the other way and sends nothing back. Bitmap controls
 * derive their frame from the value when painting. Text controls share their characters between
 * one writer and its readers through a sequence count that is odd during a write.
 */
#include "kit/graphics/IControl.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "kit/core/IPlugBase.h"
#include "kit/graphics/IGraphics.h"

namespace
{
EditorRect FrameRectAt(int x, int y, const EditorBitmap& bitmap)
{
  return {x, y, x + bitmap.FrameWidth(), y + bitmap.FrameHeight()};
}

bool FineModifier(const MouseModifiers& modifiers)
{
  return modifiers.shift || modifiers.control;
}
}

// ---- IControl ----

IControl::IControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx)
  : mPlugin(plugin)
  , mRect(rect)
  , mTargetRect(rect)
  , mParamIdx(paramIdx)
{
}

IControl::~IControl() = default;

void IControl::HandleMouseDown(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/) {}

void IControl::HandleMouseUp(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/) {}

void IControl::HandleMouseDrag(int /*x*/, int /*y*/, int /*dX*/, int /*dY*/, const MouseModifiers& /*modifiers*/) {}

// A negative default means that none is known yet, and the double click then changes nothing.
void IControl::HandleDoubleClick(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/)
{
  const double defaultValue = DefaultValue();
  if (defaultValue >= 0.0)  // false for NaN, which counts as negative
  {
    SetValue(defaultValue);
    CommitControlValue(true);
  }
}

void IControl::HandleMouseWheel(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/, double /*notches*/) {}

bool IControl::Paint(IGraphics* /*graphics*/)
{
  return true;
}

bool IControl::FormatParamText(const PluginParameter& param, bool showUnitLabel, std::string& text)
{
  char displayText[32];
  param.FormatParamValue(param.Value(), false, displayText, sizeof(displayText), true);
  text = displayText;
  if (showUnitLabel)
  {
    text += ' ';
    text += param.ParamUnitLabel();
  }
  // Judges the value alone: with the unit label, text holds at least a space even when the value
  // came out empty.
  return displayText[0] != '\0';
}

void IControl::SetDisplayValue(double value)
{
  const double clamped = ClampNormalized(value);
  // The first value shown becomes the default that a double click restores. The negated test also
  // takes NaN as no default, and this path marks the control dirty even if the value is unchanged.
  if (!(DefaultValue() >= 0.0))
  {
    mDefaultValue.store(clamped, std::memory_order_relaxed);
    SetValue(clamped);
    SetDirty();
    return;
  }
  if (clamped != Value())
  {
    SetValue(clamped);
    SetDirty();
  }
}

// Handlers may step past the ends and rely on the clamp here. As the clamped value is stored back,
// a drag beyond the end builds up no excess, and reversing it takes effect at once.
void IControl::CommitControlValue(bool toPlugin)
{
  const double clamped = ClampNormalized(Value());
  SetValue(clamped);
  SetDirty();
  if (toPlugin && mParamIdx >= 0 && mPlugin)
    mPlugin->SetParameterFromGUI(mParamIdx, clamped);
}

void IControl::PromptValueEntry(const EditorRect& box)
{
  if (mParamIdx < 0 || mValueEntryDisabled || !mGraphics || !mPlugin || !mPlugin->ParamAt(mParamIdx))
    return;
  mGraphics->PromptValueEntry(this, box);
}

// ---- IBitmapControl ----

IBitmapControl::IBitmapControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                               EditorBlendMethod blend)
  : IControl(plugin, FrameRectAt(x, y, bitmap), paramIdx)
  , mBitmap(bitmap)
  , mBlend(blend)
{
}

int IBitmapControl::FrameForValue(double value, int frames)
{
  if (frames <= 1)
    return 0;
  // Rounds to the nearest frame: with 5 frames, 0.6 gives floor(2.4 + 0.5) = 2 and 0.7 gives
  // floor(2.8 + 0.5) = 3. The first and last frames therefore cover half as much of the range as
  // the others.
  const double position = std::floor(ClampNormalized(value) * static_cast<double>(frames - 1) + 0.5);
  const int frame = static_cast<int>(position);
  return frame > frames - 1 ? frames - 1 : frame;
}

int IBitmapControl::CurrentFrame() const
{
  return FrameForValue(Value(), mBitmap.frames);
}

bool IBitmapControl::Paint(IGraphics* graphics)
{
  return graphics->DrawBitmapFrame(mBitmap, mRect, CurrentFrame(), mBlend);
}

// ---- ISwitchControl ----

ISwitchControl::ISwitchControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                               EditorBlendMethod blend)
  : IBitmapControl(plugin, x, y, paramIdx, bitmap, blend)
{
}

void ISwitchControl::HandleMouseDown(int /*x*/, int /*y*/, const MouseModifiers& modifiers)
{
  if (!modifiers.left)
    return;
  // Three frames give steps of 0.5, so clicks run 0, 0.5, 1 and back to 0. With a single frame the
  // step of 1 toggles between 0 and 1.
  const double step = mBitmap.frames > 1 ? 1.0 / static_cast<double>(mBitmap.frames - 1) : 1.0;
  const double next = Value() + step;
  // A small allowance keeps the last step of, say, thirds from wrapping early.
  SetValue(next > 1.0 + 1e-9 ? 0.0 : next);
  CommitControlValue(true);
}

// The second click of a quick pair counts as another press, so it does not reset the switch to its
// default as the base class would.
void ISwitchControl::HandleDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  HandleMouseDown(x, y, modifiers);
}

// ---- ISwitchFramesControl ----

ISwitchFramesControl::ISwitchFramesControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                                           bool clickRegionsSideBySide, EditorBlendMethod blend)
  : ISwitchControl(plugin, x, y, paramIdx, bitmap, blend)
  , mClickRegionsSideBySide(clickRegionsSideBySide)
{
}

int ISwitchFramesControl::RegionAt(int x, int y) const
{
  const int frames = mBitmap.frames > 1 ? mBitmap.frames : 1;
  const int extent = mClickRegionsSideBySide ? mRect.Width() : mRect.Height();
  const int offset = mClickRegionsSideBySide ? x - mRect.left : y - mRect.top;
  if (extent <= 0 || offset < 0)
    return 0;
  // The product is formed in 64 bits so that a large offset times frames can't overflow. With an
  // extent of 90 and 3 frames, offset 59 gives 177 / 90 = 1 and offset 60 gives 2. Points before
  // the control fall to region 0, points past its end to the last region.
  const int region = static_cast<int>(static_cast<int64_t>(offset) * frames / extent);
  return region > frames - 1 ? frames - 1 : region;
}

void ISwitchFramesControl::HandleMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  if (!modifiers.left)
    return;
  const int frames = mBitmap.frames;
  // Region 1 of 3 becomes 0.5, which FrameForValue maps back to frame 1. The test for more than
  // one frame also avoids dividing by zero.
  SetValue(frames > 1 ? static_cast<double>(RegionAt(x, y)) / static_cast<double>(frames - 1) : 0.0);
  CommitControlValue(true);
}

// ---- IKnobControl ----

IKnobControl::IKnobControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx, EditorDirection direction,
                           double gearing)
  : IControl(plugin, rect, paramIdx)
  , mDirection(direction)
  , mGearing(gearing)
{
}

// The value moves by distance / (extent * gearing): on a control 100 high with gearing 4, dragging
// up by 20 adds 20 / 400 = 0.05. dY is negated because y grows downward while the value should
// grow upward.
void IKnobControl::HandleMouseDrag(int /*x*/, int /*y*/, int dX, int dY, const MouseModifiers& modifiers)
{
  const double gearing = FineModifier(modifiers) ? mGearing * kFineFactor : mGearing;
  const double extent = mDirection == kVertical ? mRect.Height() : mRect.Width();
  if (extent > 0.0 && gearing > 0.0)
  {
    const double distance = mDirection == kVertical ? -static_cast<double>(dY) : static_cast<double>(dX);
    SetValue(Value() + distance / (extent * gearing));
  }
  CommitControlValue(true);
}

void IKnobControl::HandleMouseWheel(int /*x*/, int /*y*/, const MouseModifiers& modifiers, double notches)
{
  // An infinite or NaN notch count would spoil the stored value, so it is dropped before any
  // arithmetic.
  if (!std::isfinite(notches))
    return;
  // Divides by kFineFactor where the drag multiplies by it, because gearing is a divisor there;
  // both slow the movement by the same factor.
  const double step = FineModifier(modifiers) ? kWheelStep / kFineFactor : kWheelStep;
  SetValue(Value() + step * notches);
  CommitControlValue(true);
}

// ---- IKnobMultiControl ----

IKnobMultiControl::IKnobMultiControl(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                                     EditorDirection direction, double gearing)
  : IKnobControl(plugin, FrameRectAt(x, y, bitmap), paramIdx, direction, gearing)
  , mBitmap(bitmap)
{
}

int IKnobMultiControl::CurrentFrame() const
{
  return IBitmapControl::FrameForValue(Value(), mBitmap.frames);
}

bool IKnobMultiControl::Paint(IGraphics* graphics)
{
  return graphics->DrawBitmapFrame(mBitmap, mRect, CurrentFrame(), kBlendAlpha);
}

// ---- ITextControl ----

ITextControl::ITextControl(IPlugBase* plugin, const EditorRect& rect, const EditorTextStyle& style, const char* text)
  : IControl(plugin, rect)
{
  mTextStyle = style;
  mTextStyle.cachedFont = nullptr;
  const size_t initialLength = text ? std::strlen(text) : 0;
  // The capacity is settled here, with room for the terminator, and no method below enlarges it:
  // longer texts set later are cut by FittedLength.
  mTextCapacity = initialLength + 1 > kMinTextCapacity ? initialLength + 1 : kMinTextCapacity;
  mText = std::make_unique<std::atomic<char>[]>(mTextCapacity);
  mPaintedText = std::make_unique<char[]>(mTextCapacity);
  for (size_t index = 0; index < initialLength; ++index)
    mText[index].store(text[index], std::memory_order_relaxed);
  mText[initialLength].store('\0', std::memory_order_relaxed);
  mPaintedText[0] = '\0';
}

ITextControl::~ITextControl() = default;

size_t ITextControl::FittedLength(const char* text) const
{
  size_t length = 0;
  while (length + 1 < mTextCapacity && text[length])
    ++length;
  return length;
}

void ITextControl::SetShownText(const char* text)
{
  // A null text is shown as an empty one.
  const char* replacement = text ? text : "";
  const size_t length = FittedLength(replacement);

  // The one writer reads its own last text without the count.
  bool same = mText[length].load(std::memory_order_relaxed) == '\0';
  // The terminator was compared first, so a shorter replacement counts as different: for "ab" over
  // "abc", position 2 holds 'c'.
  for (size_t index = 0; same && index < length; ++index)
    same = mText[index].load(std::memory_order_relaxed) == replacement[index];
  // An unchanged text leaves the sequence count alone and causes no repaint.
  if (same)
    return;

  // Plain loads and stores are enough for the count because there is only one writer; two could
  // both start from the same number and hide each other's writes.
  const uint32_t sequence = mTextSequence.load(std::memory_order_relaxed);
  mTextSequence.store(sequence + 1, std::memory_order_relaxed);
  // Release stores keep the odd count ahead of the characters: a reader that acquires a new
  // character also sees that the count has moved, and discards its copy.
  for (size_t index = 0; index < length; ++index)
    mText[index].store(replacement[index], std::memory_order_release);
  mText[length].store('\0', std::memory_order_release);
  // The even count marks the text as whole again, and its release order makes the characters
  // visible to a reader that acquires it.
  mTextSequence.store(sequence + 2, std::memory_order_release);
  SetDirty();
}

// Copies the text without a lock, cutting it to size - 1 characters, and returns only once a copy
// is whole.
void ITextControl::CopyShownText(char* destination, size_t size) const
{
  if (!destination || size == 0)
    return;
  for (;;)
  {
    const uint32_t before = mTextSequence.load(std::memory_order_acquire);
    if ((before & 1u) == 0)
    {
      // A text that is whole ends within the buffer; a torn one may not.
      const size_t limit = (size < mTextCapacity ? size : mTextCapacity) - 1;
      size_t index = 0;
      for (; index < limit; ++index)
      {
        const char character = mText[index].load(std::memory_order_acquire);
        if (character == '\0')
          break;
        destination[index] = character;
      }
      destination[index] = '\0';
      // The copy counts only if no write began meanwhile: if it started at 4 and the count is now
      // 5 or 6, characters of two texts may be mixed, so the loop starts over.
      if (mTextSequence.load(std::memory_order_acquire) == before)
        return;
    }
    // A write is under way: it takes a few stores, so give it the processor.
    std::this_thread::yield();
  }
}

std::string ITextControl::ShownText() const
{
  std::unique_ptr<char[]> copy = std::make_unique<char[]>(mTextCapacity);
  CopyShownText(copy.get(), mTextCapacity);
  return std::string(copy.get());
}

bool ITextControl::Paint(IGraphics* graphics)
{
  // Drawing works from a private copy, so a write during the drawing can't change the characters
  // under it.
  CopyShownText(mPaintedText.get(), mTextCapacity);
  if (!mPaintedText[0])
    return true;
  EditorRect box = mRect;
  return graphics->DrawEditorText(mTextStyle, mPaintedText.get(), box, false);
}

// ---- ICaptionControl ----

ICaptionControl::ICaptionControl(IPlugBase* plugin, const EditorRect& rect, int paramIdx, const EditorTextStyle& style,
                                 bool showUnitLabel)
  : ITextControl(plugin, rect, style, "")
  , mShowUnitLabel(showUnitLabel)
{
  // The ITextControl constructor passes no parameter index on, so the link is made here. Clearing
  // mValueEntryDisabled lets the press handler get past the check in PromptValueEntry.
  mParamIdx = paramIdx;
  mValueEntryDisabled = false;
}

void ICaptionControl::HandleMouseDown(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/)
{
  PromptValueEntry(mRect);
}

// Formats the parameter's value at each paint and doesn't use the text kept by ITextControl. A
// missing parameter or an empty value draws nothing and still counts as success.
bool ICaptionControl::Paint(IGraphics* graphics)
{
  const PluginParameter* param = mPlugin ? mPlugin->ParamAt(mParamIdx) : nullptr;
  std::string text;
  if (!param || !FormatParamText(*param, mShowUnitLabel, text))
    return true;
  EditorRect box = mRect;
  return graphics->DrawEditorText(mTextStyle, text.c_str(), box, false);
}
