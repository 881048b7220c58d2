/*
 * Keeps a plug-in editor's controls in one ordered list, draws them into a memory surface and
 * turns mouse, wheel and value-entry input into parameter edits. A redraw tick takes the controls'
 * dirty marks, repaints the area they cover from the first control to the last, and hands that
 * area to the platform; hit tests walk the same list backwards. A press captures one control until
 * the release and brackets its changes between a begin and an end notice to the plug-in. A value
 * entry commits through that same bracket, opening one of its own when the held press has none for
 * the parameter. Drawing calls have an effect only inside a tick, because the paint area is empty
 * at other times.
 */
#include "kit/graphics/IGraphics.h"

#include <cmath>
#include <cstdlib>

#include "kit/core/IPlugBase.h"
#include "kit/core/KitTrace.h"
#include "kit/graphics/EditorImageCache.h"
#include "kit/graphics/EditorText.h"
#include "kit/graphics/IControl.h"

namespace
{
// A number text of the edit field: an optional sign, then digits with at most
// one decimal point, at least one digit; nothing else.
bool ParseEntryNumber(const std::string& text, double& number)
{
  // The characters are checked by hand because strtod alone takes more: "1e3", "0x10", " 5" and
  // "inf" are refused here, while "-1.5", ".5" and "5." pass. A sign counts only at index 0, and a
  // lone "-" or "." fails for want of a digit.
  bool digit = false;
  bool point = false;
  for (size_t index = 0; index < text.size(); ++index)
  {
    const char character = text[index];
    if (character >= '0' && character <= '9')
      digit = true;
    else if (character == '.' && !point)
      point = true;
    else if (!((character == '-' || character == '+') && index == 0))
      return false;
  }
  if (!digit)
    return false;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // The whole text must have been consumed: strtod follows the C locale, and where that has
  // another decimal point it stops at '.', which must give a refusal and not a shortened number.
  // number is written only on success.
  if (end != text.c_str() + text.size() || !std::isfinite(parsed))
    return false;
  number = parsed;
  return true;
}

// The box of an edit field or menu over a control's box: at least the
// minimum width and the style's size + 4 high, centred on the box.
EditorRect EntryBoxOver(const EditorRect& box, const EditorTextStyle& style)
{
  const int width = box.Width() > IGraphics::kValueEntryMinWidth ? box.Width() : IGraphics::kValueEntryMinWidth;
  const int minHeight = style.size + 4;
  const int height = box.Height() > minHeight ? box.Height() : minHeight;
  // The box grows equally to both sides. A box 20 wide at left 100 becomes 40 wide at left 90; one
  // 10 high with a style size of 14 becomes 18 high and starts 4 higher.
  const int left = box.left - (width - box.Width()) / 2;
  const int top = box.top - (height - box.Height()) / 2;
  return {left, top, left + width, top + height};
}
}

IGraphics::IGraphics(IPlugBase* plugin, int width, int height, int frameRate,
                     std::unique_ptr<IGraphicsPlatform> platform)
  : mPlugin(plugin)
  , mWidth(width > 0 ? width : 0)
  , mHeight(height > 0 ? height : 0)
  , mFrameRate(frameRate > 0 ? frameRate : kDefaultFrameRate)
  , mPlatform(std::move(platform))
{
  if (mPlatform)
    mPlatform->AttachGraphics(this);
}

IGraphics::~IGraphics()
{
  if (mPlatform)
  {
    // An open entry is dropped here, not committed, so the plug-in receives no value from it
    // during destruction.
    mPlatform->HideValueEntry();
    mPlatform->StopRedrawTimer();
    if (mPlatform->IsWindowOpen())
      mPlatform->CloseWindow();
    // The platform object is a member and outlives this body, and the controls too, so its pointer
    // back is cleared before they go.
    mPlatform->AttachGraphics(nullptr);
  }
}

// ---- Building ----

void IGraphics::SetBackgroundImage(int resourceId, const char* resourceName)
{
  EditorBitmap bitmap = LoadEditorBitmap(resourceId, resourceName, 1, false);
  if (!bitmap.image)
  {
    auto blank = std::make_shared<RasterBitmap>(mWidth, mHeight);
    blank->Fill(kEditorColorBlack);
    bitmap.image = std::move(blank);
    bitmap.width = mWidth;
    bitmap.height = mHeight;
  }
  // Appended like any other control, so it gets index 0, and lies beneath the rest, only when this
  // runs before the first AddControl.
  AddControl(new IBitmapControl(mPlugin, 0, 0, -1, bitmap, kBlendOpaque));
}

EditorBitmap IGraphics::LoadEditorBitmap(int resourceId, const char* resourceName, int frames, bool framesSideBySide)
{
  EditorBitmap bitmap;
  bitmap.frames = frames > 0 ? frames : 1;
  bitmap.framesSideBySide = framesSideBySide;
  bitmap.image = LoadEditorImage(mModuleHandle, resourceId);
  if (bitmap.image)
  {
    bitmap.width = bitmap.image->Width();
    bitmap.height = bitmap.image->Height();
  }
  else
  {
    KitTrace("IGraphics::LoadEditorBitmap", resourceName ? resourceName : "image without name");
  }
  return bitmap;
}

int IGraphics::AddControl(IControl* control)
{
  // Owned before the list grows: if push_back throws, the control is deleted and not leaked.
  std::unique_ptr<IControl> owned(control);
  if (!owned)
    return -1;
  owned->AttachGraphics(this);
  mControls.push_back(std::move(owned));
  return NControls() - 1;
}

IControl* IGraphics::ControlAt(int index) const
{
  return index >= 0 && index < NControls() ? mControls[static_cast<size_t>(index)].get() : nullptr;
}

// ---- Values ----

void IGraphics::ShowParameterInEditor(int paramIdx, double value, bool normalized)
{
  double shown = value;
  if (!normalized)
  {
    const PluginParameter* param = mPlugin ? mPlugin->ParamAt(paramIdx) : nullptr;
    if (!param)
      return;
    shown = param->ToNormalized(value);
  }
  for (const std::unique_ptr<IControl>& control : mControls)
    if (control->ParamIdx() == paramIdx)
      control->SetDisplayValue(shown);
}

void IGraphics::MarkAllControlsDirty()
{
  for (const std::unique_ptr<IControl>& control : mControls)
    control->SetDirty();
}

// ---- Drawing ----

void IGraphics::PrepareDraw()
{
  // The size is fixed at construction, so the surface is made once and reopening the window keeps
  // its old pixels. Marking every control dirty then makes the first tick repaint and invalidate
  // their areas for the new window.
  if (mSurface.Width() != mWidth || mSurface.Height() != mHeight)
  {
    mSurface = RasterBitmap(mWidth, mHeight);
    mSurface.Fill(kEditorColorBlack);
  }
  MarkAllControlsDirty();
}

void IGraphics::OnRedrawTick()
{
  if (mSurface.IsEmpty())
    return;
  EditorRect dirtyArea;
  // The marks are merged into a single rectangle, so two dirty 10 x 10 controls at (0, 0) and (90,
  // 90) repaint the whole 100 x 100 area.
  for (const std::unique_ptr<IControl>& control : mControls)
    if (control->TakeDirty())
      dirtyArea = dirtyArea.Union(control->Rect());
  dirtyArea = dirtyArea.Intersection(mSurface.Bounds());
  if (dirtyArea.IsEmpty())
    return;

  // Controls that are not dirty must paint here too: what lies beneath them is being redrawn, and
  // blended images need fresh pixels below them or they would build up on their own earlier
  // result. The clip to mPaintArea keeps them from touching anything outside it.
  mPaintArea = dirtyArea;
  for (const std::unique_ptr<IControl>& control : mControls)
    if (control->Rect().Intersects(dirtyArea))
      control->Paint(this);
  mPaintArea = EditorRect{};
  if (mPlatform)
    mPlatform->InvalidateWindow(dirtyArea);
}

bool IGraphics::DrawBitmapFrame(const EditorBitmap& bitmap, const EditorRect& destination, int frame,
                                EditorBlendMethod blend)
{
  if (!bitmap.image)
    return false;
  const EditorRect source = bitmap.FrameRect(frame);
  const EditorRect clip = destination.Intersection(mPaintArea);
  // Being wholly outside the painted area is no failure; false is kept for a missing image.
  if (clip.IsEmpty())
    return true;
  if (blend == kBlendOpaque)
    CopyBitmapRect(mSurface, destination.left, destination.top, *bitmap.image, source, clip);
  else
    BlendBitmapRect(mSurface, destination.left, destination.top, *bitmap.image, source, clip);
  return true;
}

bool IGraphics::DrawEditorText(EditorTextStyle& style, const char* text, EditorRect& box, bool measure)
{
  // The font is looked up once and kept in the caller's style, which is why style is not const. A
  // failed lookup is tried again at the next call, and changing a style that already holds a font
  // does not pick another one.
  if (!style.cachedFont)
    style.cachedFont = FindEditorFont(style);
  if (!style.cachedFont)
    return false;
  const bool antialiased = style.quality != kQualityNonAntialiased;
  EditorTextExtent extent;
  if (!MeasureEditorText(style.cachedFont, text ? text : "", antialiased, extent))
    return false;

  if (measure)
  {
    box.bottom = box.top + extent.height;
    if (style.alignment == kAlignLeft)
    {
      box.right = box.left + extent.width;
    }
    else if (style.alignment == kAlignRight)
    {
      box.left = box.right - extent.width;
    }
    else
    {
      // With a box from 10 to 50 and a text 21 wide, the middle is 30 and the box becomes 20 to
      // 41; taking right from left keeps the exact width when the halves are rounded.
      const int middle = (box.left + box.right) / 2;
      box.left = middle - extent.width / 2;
      box.right = box.left + extent.width;
    }
    return true;
  }

  // Text wider than the box gives a negative margin and overhangs both sides: 60 wide in a box
  // from 10 to 50 starts at 0.
  int x = box.left + (box.Width() - extent.width) / 2;
  if (style.alignment == kAlignLeft)
    x = box.left;
  else if (style.alignment == kAlignRight)
    x = box.right - extent.width;
  const int top = box.top + (box.Height() - extent.height) / 2;
  if (mPaintArea.IsEmpty())
    return true;  // nothing may be touched outside a redraw
  return DrawEditorTextLine(mSurface, mPaintArea, style.cachedFont, text, x, top, style.color, antialiased);
}

// ---- Window ----

bool IGraphics::OpenWindow(void* parentWindow, EditorRunLoop* runLoop)
{
  if (IsWindowOpen())
    CloseWindow();
  if (!mPlatform || !mPlatform->OpenWindow(parentWindow, runLoop, mWidth, mHeight))
    return false;
  // The surface must exist before the timer starts, since a tick without one returns at once.
  PrepareDraw();
  mPlatform->StartRedrawTimer(RedrawIntervalMs());
  return true;
}

void IGraphics::CloseWindow()
{
  // The entry is dropped without a commit, and a held press still sends its end notice, so the
  // plug-in is not left with an open edit when the window goes.
  EndValueEntry(false);
  EndGesture();
  if (!mPlatform)
    return;
  mPlatform->StopRedrawTimer();
  mPlatform->CloseWindow();
}

// ---- Keys ----

bool IGraphics::OnKeyDown(const EditorKey& key)
{
  return mPlatform && IsValueEntryOpen() && mPlatform->HandleKey(key, true);
}

bool IGraphics::OnKeyUp(const EditorKey& key)
{
  return mPlatform && IsValueEntryOpen() && mPlatform->HandleKey(key, false);
}

// ---- Mouse ----

int IGraphics::ControlIndexAt(int x, int y) const
{
  for (int index = NControls() - 1; index >= 0; --index)
    if (mControls[static_cast<size_t>(index)]->TargetRect().Contains(x, y))
      return index;
  return -1;
}

void IGraphics::BeginGesture(IControl* control)
{
  // Closes a gesture whose release never arrived, so begin and end notices stay paired. A control
  // without a valid parameter is still captured and gets drags, but no notice is sent for it.
  EndGesture();
  mCapturedControl = control;
  if (control && control->ParamIdx() >= 0 && mPlugin && mPlugin->ParamAt(control->ParamIdx()))
  {
    mGestureParamIdx = control->ParamIdx();
    mPlugin->BeginInformHostOfParamChange(mGestureParamIdx);
  }
}

void IGraphics::EndGesture()
{
  mCapturedControl = nullptr;
  if (mGestureParamIdx >= 0)
  {
    // The index is cleared before the call, so an EndGesture reached from inside the plug-in's
    // handler finds nothing to end and sends no second notice.
    const int paramIdx = mGestureParamIdx;
    mGestureParamIdx = -1;
    mPlugin->EndInformHostOfParamChange(paramIdx);
  }
}

IControl* IGraphics::BeginPress(int x, int y)
{
  // A press elsewhere ends an open value entry: the edit field commits.
  EndValueEntry(true);
  IControl* control = ControlAt(ControlIndexAt(x, y));
  BeginGesture(control);
  // The first drag measures its distance from the press, not from wherever the mouse was last
  // seen.
  mLastMouseX = x;
  mLastMouseY = y;
  return control;
}

void IGraphics::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  if (IControl* control = BeginPress(x, y))
    control->HandleMouseDown(x, y, modifiers);
}

void IGraphics::OnMouseUp(int x, int y, const MouseModifiers& modifiers)
{
  // The control handles the release first, so a value it commits there still falls inside the
  // edit.
  if (mCapturedControl)
    mCapturedControl->HandleMouseUp(x, y, modifiers);
  EndGesture();
}

void IGraphics::OnMouseDrag(int x, int y, const MouseModifiers& modifiers)
{
  const int dX = x - mLastMouseX;
  const int dY = y - mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mCapturedControl && (dX != 0 || dY != 0))
    mCapturedControl->HandleMouseDrag(x, y, dX, dY, modifiers);
}

void IGraphics::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  // This press is captured as well, so the edit it begins stays open until the next OnMouseUp.
  if (IControl* control = BeginPress(x, y))
    control->HandleDoubleClick(x, y, modifiers);
}

void IGraphics::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, double notches)
{
  if (mCapturedControl)
    return;  // a held press owns the edit
  IControl* control = ControlAt(ControlIndexAt(x, y));
  if (!control)
    return;
  // Unlike a press, the wheel leaves an open value entry open.
  BeginGesture(control);
  control->HandleMouseWheel(x, y, modifiers, notches);
  EndGesture();
}

// ---- Value entry ----

void IGraphics::PromptValueEntry(IControl* control, const EditorRect& box)
{
  if (!control || !mPlatform || !mPlugin)
    return;
  const PluginParameter* param = mPlugin->ParamAt(control->ParamIdx());
  if (!param)
    return;
  // An earlier entry must finish before the entry fields below are overwritten, or its result
  // would go to the new control.
  EndValueEntry(true);

  const EditorRect entryBox = EntryBoxOver(box, control->TextStyle());
  if (param->NDisplayTexts() > 0)
  {
    std::vector<std::string> items;
    std::vector<double> values;
    int chosen = -1;
    const double current = param->Value();
    for (int index = 0; index < param->NDisplayTexts(); ++index)
    {
      int key = 0;
      const char* text = param->DisplayTextAt(index, &key);
      items.emplace_back(text ? text : "");
      values.push_back(key);
      // Each item covers its key up to the next whole step: with keys 0, 1 and 2, a value of 1.4
      // ticks item 1. When no item covers the value, chosen stays -1.
      if (current >= key && current < key + 1.0)
        chosen = index;
    }
    // The entry state is complete before the menu is shown, so an EndMenu that arrives while
    // ShowMenu is still running finds the right control and values.
    mMenuValues = std::move(values);
    mEntryControl = control;
    mEntryIsMenu = true;
    mPlatform->ShowMenu(entryBox, items, chosen, control->TextStyle());
    return;
  }

  char number[32];
  param->FormatParamValue(param->Value(), false, number, sizeof(number), false);
  // Kept exactly as the field shows it, cut included ("1234.5678" becomes "1234.56"), because
  // EndTextEntry compares against it to tell whether the user changed anything.
  mEntryInitialText.assign(number);
  if (mEntryInitialText.size() > static_cast<size_t>(kValueEntryMaxLength))
    mEntryInitialText.resize(static_cast<size_t>(kValueEntryMaxLength));
  mEntryControl = control;
  mEntryIsMenu = false;
  mPlatform->ShowTextEntry(entryBox, mEntryInitialText, kValueEntryMaxLength, control->TextStyle());
}

void IGraphics::EndValueEntry(bool commitEditField)
{
  if (!IsValueEntryOpen())
    return;
  if (mEntryIsMenu)
    EndMenu(-1);
  else
    EndTextEntry(commitEditField);
}

void IGraphics::CommitEntryValue(double normalized)
{
  IControl* control = mEntryControl;
  // Cleared first, so anything the commit sets off sees no open entry and cannot commit it twice.
  mEntryControl = nullptr;
  const int paramIdx = control->ParamIdx();
  // An entry is an edit of its own, after the press that opened it has ended.
  const bool ownGesture = mGestureParamIdx != paramIdx;
  // If a held press has already begun an edit of the same parameter, the value joins that edit,
  // and its end notice comes with the release.
  if (ownGesture)
    mPlugin->BeginInformHostOfParamChange(paramIdx);
  control->SetValue(normalized);
  control->CommitControlValue(true);
  if (ownGesture)
    mPlugin->EndInformHostOfParamChange(paramIdx);
}

void IGraphics::EndTextEntry(bool commit)
{
  if (!mEntryControl || mEntryIsMenu)
    return;
  // The text is read before the field is hidden.
  const std::string text = mPlatform->TextEntryContents();
  mPlatform->HideValueEntry();
  const PluginParameter* param = mPlugin->ParamAt(mEntryControl->ParamIdx());
  if (!commit || !param)
  {
    mEntryControl = nullptr;
    return;
  }
  if (text == mEntryInitialText)
  {
    // Unchanged: the value stays exactly as it was, not as its rounded text.
    CommitEntryValue(mEntryControl->Value());
    return;
  }
  double plain = 0.0;
  if (!ParseEntryNumber(text, plain))
  {
    KitTrace("IGraphics::EndTextEntry", "not a number");
    mEntryControl = nullptr;
    return;
  }
  // The parameter clamps while normalising, so a number beyond its range commits the nearest limit
  // and is not refused.
  CommitEntryValue(param->ToNormalized(plain));
}

void IGraphics::EndMenu(int item)
{
  if (!mEntryControl || !mEntryIsMenu)
    return;
  mPlatform->HideValueEntry();
  const PluginParameter* param = mPlugin->ParamAt(mEntryControl->ParamIdx());
  // A dismissed menu (-1) and an index outside the list end alike: the entry closes and neither
  // control nor plug-in is told of a value.
  if (!param || item < 0 || item >= static_cast<int>(mMenuValues.size()))
  {
    mEntryControl = nullptr;
    return;
  }
  CommitEntryValue(param->ToNormalized(mMenuValues[static_cast<size_t>(item)]));
}
