/*
 * Places a value text around a knob image, paints both and sorts presses between them. The
 * constructor derives the text box from the knob's frame and the label position, and widens the
 * target rectangle where the box lies outside the knob. Paint then replaces that box with the
 * measured one, which HandleMouseDown tests to choose between value entry and the knob.
 */
#include "processor/IKnobMultiControlText.h"

#include "kit/core/IPlugBase.h"
#include "kit/graphics/IGraphics.h"

IKnobMultiControlText::IKnobMultiControlText(IPlugBase* plugin, int x, int y, int paramIdx,
                                             const EditorBitmap& bitmap, const EditorTextStyle& style,
                                             bool showUnitLabel, int labelPosition, int textOffset)
  : IKnobMultiControl(plugin, x, y, paramIdx, bitmap, kVertical, 4.0)
{
  mTextStyle = style;
  // The copied style starts without a font pointer, so this control doesn't take over whatever the
  // caller's style had cached.
  mTextStyle.cachedFont = nullptr;
  const int width = bitmap.FrameWidth();
  const int frameHeight = bitmap.FrameHeight();
  mKnobBox = {x, y, x + width, y + frameHeight};
  mShowUnitLabel = showUnitLabel;
  mValueEntryDisabled = false;

  const int size = style.size;
  const int boxHeight = size + 4;
  // With y = 10, a frame 40 high and size 12, boxHeight is 16 and the top is 10 + 2 + 20 - 8 = 24,
  // so the box spans 24 to 40.
  const int centredTop = y + 2 + frameHeight / 2 - boxHeight / 2;
  switch (labelPosition)
  {
  case kLabelBelow:
    mValueTextBox = {x, y + frameHeight + textOffset + 4, x + width, y + frameHeight + textOffset + 4 + boxHeight};
    mTargetRect.bottom = mValueTextBox.bottom;
    break;
  case kLabelAbove:
    mValueTextBox = {x, y - boxHeight - 4, x + width, y};
    mTargetRect.top = mValueTextBox.top;
    break;
  case kLabelOver:
    mValueTextBox = {x, centredTop, x + width, centredTop + boxHeight};
    break;
  case kLabelLeft:
    mValueTextBox = {x - width, centredTop, x, centredTop + boxHeight};
    mTargetRect.left = mValueTextBox.left;
    break;
  case kLabelRight:
    // Counted from the knob's left edge: the box is 6 x size - width wide.
    mValueTextBox = {x + width + 2, centredTop, x + 6 * size + 2, centredTop + boxHeight};
    mTargetRect.right = mValueTextBox.right;
    break;
  default:
    break;
  }
}

IKnobMultiControlText::~IKnobMultiControlText() = default;

void IKnobMultiControlText::HandleMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  // An all-zero box stands for a label position outside 0-4; testing it first keeps a press at the
  // origin from opening the value entry.
  if (!mValueTextBox.IsAllZero() && mValueTextBox.Contains(x, y))
  {
    PromptValueEntry(mValueTextBox);
    return;
  }
  HandleMouseDrag(x, y, 0, 0, modifiers);
}

void IKnobMultiControlText::HandleDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  // The control's own rule: back to the default when there is one.
  IControl::HandleDoubleClick(x, y, modifiers);
}

bool IKnobMultiControlText::Paint(IGraphics* graphics)
{
  IKnobMultiControl::Paint(graphics);
  const PluginParameter* param = mPlugin ? mPlugin->ParamAt(mParamIdx) : nullptr;
  if (!param)
    return true;

  if (!FormatParamText(*param, mShowUnitLabel, mValueText))
    return true;
  // The measuring call must come first: it rewrites mValueTextBox, which the second call draws
  // into.
  graphics->DrawEditorText(mTextStyle, mValueText.c_str(), mValueTextBox, true);
  return graphics->DrawEditorText(mTextStyle, mValueText.c_str(), mValueTextBox, false);
}
