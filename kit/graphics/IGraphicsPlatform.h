#pragma once
// What the editor graphics need from a window system: a window to show the
// drawing in and invalidate, a redraw timer, a value-entry box (an edit
// field or a menu) and the keys it takes. The graphics own one platform
// object and call it on the editor's user-interface thread; the platform
// calls back into the graphics (IGraphics::OnRedrawTick, the mouse entry
// points, EndTextEntry, EndMenu) on the same thread.
//
// The headless platform (HeadlessEditorPlatform.h) implements it without a
// window system, for tests and tools; each windowed platform implements the
// same interface, and CreateEditorPlatform, defined once per deliverable by
// the platform library it links, picks the one it has. Nothing here names a
// window system.

#include <memory>
#include <string>
#include <vector>

#include "kit/core/IPlugEditor.h"
#include "kit/graphics/EditorTypes.h"

class IGraphics;

class IGraphicsPlatform
{
public:
  virtual ~IGraphicsPlatform() = default;

  // The graphics that own this platform; set once, when they take it.
  void AttachGraphics(IGraphics* graphics) { mGraphics = graphics; }
  IGraphics* Graphics() const { return mGraphics; }

  // ---- Window ----
  // Shows the graphics' drawing in a child window of parentWindow (the
  // host's window; may be null where the platform needs none), running on
  // the host's runLoop where the platform needs one (may be null elsewhere).
  // False when the window cannot be made; nothing is left open then.
  virtual bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop, int width, int height) = 0;
  virtual void CloseWindow() = 0;
  virtual bool IsWindowOpen() const = 0;
  // The graphics have drawn new pixels into this area of their surface.
  virtual void InvalidateWindow(const EditorRect& area) = 0;

  // ---- Redraw timer: calls IGraphics::OnRedrawTick every intervalMs ----
  virtual void StartRedrawTimer(int intervalMs) = 0;
  virtual void StopRedrawTimer() = 0;

  // ---- Value entry ----
  // An edit field over box, filled with text (all of it selected), taking at
  // most maxLength characters of those IsValueEntryCharacter allows. Enter
  // reports IGraphics::EndTextEntry(true), Escape EndTextEntry(false).
  virtual void ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                             const EditorTextStyle& style) = 0;
  // A menu of items at box with chosenItem marked (-1 none), in the style's
  // font where the platform draws it. Picking reports IGraphics::EndMenu(item),
  // dismissing it EndMenu(-1).
  virtual void ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                        const EditorTextStyle& style) = 0;
  // What the open edit field holds.
  virtual std::string TextEntryContents() const = 0;
  // Closes an open edit field or menu without reporting anything.
  virtual void HideValueEntry() = 0;
  // A key that the host forwarded to the editor (down, or up); answers
  // whether the open value entry used it.
  virtual bool HandleKey(const EditorKey& key, bool down) = 0;

protected:
  IGraphics* mGraphics = nullptr;
};

// The characters a numeric edit field takes: digits, signs and a decimal point.
inline bool IsValueEntryCharacter(char character)
{
  return (character >= '0' && character <= '9') || character == '-' || character == '+' || character == '.';
}

// The platform of this deliverable: defined by the platform library that it
// links (headless for tests and tools).
std::unique_ptr<IGraphicsPlatform> CreateEditorPlatform();
