#pragma once
// The editor graphics of a plug-in: the controls, their drawing into a
// memory surface and the mouse handling that turns into parameter edits.
//
// Threads, as each entry says: [main] is the editor's user-interface thread
// (construction, drawing, mouse, value entry), [any] also the audio thread.
// The [any] entries allocate nothing, take no lock and never wait on drawing:
// they write controls' values and dirty marks, which are atomic.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/IPlugEditor.h"
#include "kit/graphics/EditorTypes.h"
#include "kit/graphics/IGraphicsPlatform.h"
#include "kit/graphics/RasterBitmap.h"

class IControl;
class IPlugBase;

class IGraphics : public IPlugEditor
{
public:
  static constexpr int kDefaultFrameRate = 25;
  // The longest number the value-entry edit field takes.
  static constexpr int kValueEntryMaxLength = 7;
  // The smallest edit field or menu box, so that a short text still gets a
  // usable field: this wide, and the style's size + 4 high.
  static constexpr int kValueEntryMinWidth = 40;

  // [main] Graphics of width x height for the plug-in, drawn through the
  // platform, which they own. A frame rate of 0 or less becomes 25.
  IGraphics(IPlugBase* plugin, int width, int height, int frameRate, std::unique_ptr<IGraphicsPlatform> platform);
  ~IGraphics() override;

  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugBase* Plugin() const { return mPlugin; }
  int Width() const override { return mWidth; }
  int Height() const override { return mHeight; }
  int FrameRate() const { return mFrameRate; }
  // How often the redraw timer fires: 1000 / frame rate milliseconds.
  int RedrawIntervalMs() const { return 1000 / mFrameRate; }
  IGraphicsPlatform* Platform() const { return mPlatform.get(); }

  // The module whose resources hold the images.
  void SetModuleHandle(void* moduleHandle) { mModuleHandle = moduleHandle; }
  void* ModuleHandle() const { return mModuleHandle; }

  // ---- Building [main] ----

  // The PNG resource of that id becomes control 0, at (0, 0), bound to no
  // parameter and drawn as an opaque copy. A missing or undecodable image is
  // replaced by opaque black of the graphics' size.
  void SetBackgroundImage(int resourceId, const char* resourceName);
  // The PNG resource of that id from the module's resources, decoded once per
  // process, as an image of `frames` frames. A missing or undecodable image
  // gives a record without image and of size 0 x 0, which draws nothing.
  EditorBitmap LoadEditorBitmap(int resourceId, const char* resourceName, int frames, bool framesSideBySide);
  // Takes ownership of the control (also when the list cannot grow) and
  // answers its index. A null control is not added and answers -1.
  int AddControl(IControl* control);
  int NControls() const { return static_cast<int>(mControls.size()); }
  // [any] The control with that index, or nullptr outside the list.
  IControl* ControlAt(int index) const;

  // ---- Values ----

  // [any] Shows a parameter's value in every control bound to it; a plain
  // value is normalised and clamped by the parameter first. Neither the
  // plug-in nor the host is told.
  void ShowParameterInEditor(int paramIdx, double value, bool normalized) override;
  // [any] Every control repaints at the next redraw tick.
  void MarkAllControlsDirty();

  // ---- Drawing [main] ----

  // Makes the drawing surface once the controls are in place; everything is
  // drawn at the first tick.
  void PrepareDraw() override;
  // One redraw: the controls marked dirty, and every control that overlaps
  // them, are painted in list order into the area they cover, which is then
  // invalidated on the platform. Nothing happens before PrepareDraw.
  void OnRedrawTick();
  // What the graphics have drawn: Width() x Height() pixels, opaque.
  const RasterBitmap& Surface() const { return mSurface; }

  // For controls' Paint: draws one frame of a bitmap with its top-left at the
  // destination's top-left, limited to the destination and to the area
  // being painted. False when the bitmap has no image.
  bool DrawBitmapFrame(const EditorBitmap& bitmap, const EditorRect& destination, int frame, EditorBlendMethod blend);
  // Measures (measure true) or draws one line of text in the style. Measuring
  // rewrites box to the text's extent: the top stays, the bottom becomes top
  // + the text's height, and the left and right follow the style's
  // alignment (left stays, right stays, or the width centred on the old
  // middle). Drawing places the text by the alignment across the box and
  // centred on it vertically, not limited to the box. False when no font can
  // be made for the style; the box is then left as it was.
  bool DrawEditorText(EditorTextStyle& style, const char* text, EditorRect& box, bool measure);

  // ---- Window [main] ----

  // Shows the editor in the host's window and starts the redraw timer;
  // everything is drawn at the first tick. A window that is open already is
  // closed first.
  bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop) override;
  // Ends any value entry and held press, stops the timer and closes the
  // window. Graphics and controls stay.
  void CloseWindow() override;
  bool IsWindowOpen() const override { return mPlatform && mPlatform->IsWindowOpen(); }

  // ---- Keys that the host forwards [main]: they go to the value entry ----
  bool OnKeyDown(const EditorKey& key) override;
  bool OnKeyUp(const EditorKey& key) override;

  // ---- Mouse, as the platform delivers it [main] ----

  // A press goes to the topmost (last) control whose target rectangle holds
  // the point; for a control bound to a parameter the plug-in is told first
  // that an edit begins, and the release tells it that the edit ends. A press
  // while a value entry is open first commits the edit field (or dismisses
  // the menu).
  void OnMouseDown(int x, int y, const MouseModifiers& modifiers);
  void OnMouseUp(int x, int y, const MouseModifiers& modifiers);
  // A move with a button held: goes to the control that took the press, with
  // the distance since the last position.
  void OnMouseDrag(int x, int y, const MouseModifiers& modifiers);
  // The second press of a double-click; handled like a press, through the
  // control's double-click operation.
  void OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers);
  // Wheel notches (positive away from the user) over the topmost control; a
  // bound parameter's edit begins and ends around it.
  void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, double notches);
  // The topmost control whose target rectangle holds the point, or -1.
  int ControlIndexAt(int x, int y) const;

  // ---- Value entry [main] ----

  // Opens the value entry for the control's parameter over box: a menu of
  // the display texts for a parameter that has them (switches, lists),
  // otherwise an edit field of at most 7 characters holding the value's
  // number. The result goes to the control's CommitControlValue(true).
  void PromptValueEntry(IControl* control, const EditorRect& box);
  bool IsValueEntryOpen() const { return mEntryControl != nullptr; }
  // From the platform: Enter (commit) or Escape (no commit) in the edit
  // field. Text that is not a number is rejected: nothing changes.
  void EndTextEntry(bool commit);
  // From the platform: the menu item picked, or -1 when dismissed.
  void EndMenu(int item);

private:
  // The common start of a press and a double-click: ends an open value entry,
  // finds the control under the point and begins its edit gesture.
  IControl* BeginPress(int x, int y);
  void BeginGesture(IControl* control);
  void EndGesture();
  // Ends an open value entry: the menu closes without a choice, the edit
  // field commits when commitEditField is set.
  void EndValueEntry(bool commitEditField);
  void CommitEntryValue(double normalized);

  IPlugBase* mPlugin;
  int mWidth;
  int mHeight;
  int mFrameRate;
  void* mModuleHandle = nullptr;
  std::unique_ptr<IGraphicsPlatform> mPlatform;
  std::vector<std::unique_ptr<IControl>> mControls;

  RasterBitmap mSurface;
  EditorRect mPaintArea;  // what the current redraw may touch

  IControl* mCapturedControl = nullptr;  // took the press that is held
  int mGestureParamIdx = -1;  // the edit the held press has begun
  int mLastMouseX = 0;
  int mLastMouseY = 0;

  IControl* mEntryControl = nullptr;  // the control whose value entry is open
  bool mEntryIsMenu = false;
  std::string mEntryInitialText;
  std::vector<double> mMenuValues;  // plain value of each menu item
};
