#pragma once
// The editor in a host's window on X11 (through xcb): a child window of the
// host's window that shows the graphics' surface, the mouse and keys turned
// into the graphics' entry points, and the toolkit's own edit field and list
// menu drawn over the surface. It has no thread and no event loop of its
// own: the X connection's descriptor and the redraw timer run on the host's
// run loop (EditorRunLoop), and without one the window does not open.
//
// - Drawing: what the window shows is kept in a copy; an invalidated area is
//   composed (surface, then the open value entry) and only the tiles that
//   differ from the copy are sent, so a tick in which little changed sends
//   little. Expose sends the exposed area whole.
// - Mouse: a press grabs the pointer until its release, so a drag goes on
//   outside the window; a second left press within kDoubleClickMs and
//   kDoubleClickDistance of the first is a double-click; buttons 4 and 5 are
//   the wheel, one notch each; Shift and Control travel with every event.
// - Keys: the window takes the keyboard focus while the edit field or the
//   menu is open and gives it back when it closes.
//
// Threads: [main] only, the host's user-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/EditorValueEntry.h"
#include "kit/graphics/IGraphicsPlatform.h"
#include "kit/graphics/RasterBitmap.h"

class X11EditorPlatform final : public IGraphicsPlatform, private EditorRunLoop::Handler
{
public:
  static constexpr uint32_t kDoubleClickMs = 400;
  static constexpr int kDoubleClickDistance = 4;
  // The side of the tiles that are compared and sent.
  static constexpr int kTileSize = 16;

  X11EditorPlatform();
  ~X11EditorPlatform() override;

  // parentWindow is the host's X window id (as the VST3 view gets it); the
  // display is the one DISPLAY names, which is the host's.
  bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop, int width, int height) override;
  void CloseWindow() override;
  bool IsWindowOpen() const override { return mX != nullptr; }
  void InvalidateWindow(const EditorRect& area) override;

  void StartRedrawTimer(int intervalMs) override;
  void StopRedrawTimer() override;

  void ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                     const EditorTextStyle& style) override;
  void ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                const EditorTextStyle& style) override;
  std::string TextEntryContents() const override { return mEntry.Text(); }
  void HideValueEntry() override;
  bool HandleKey(const EditorKey& key, bool down) override;

  // ---- For tests ----
  // The window's id, 0 while closed.
  uint32_t WindowId() const;
  // Pixels sent to the window since it opened.
  int64_t SentPixels() const { return mSentPixels; }
  const EditorValueEntry& Entry() const { return mEntry; }

private:
  struct Connection;

  void OnFileDescriptorReady(int fd) override;
  void OnTimer() override;

  void DispatchEvents();
  void HandleEvent(const void* event);
  void HandleButtonPress(int button, int x, int y, uint16_t state, uint32_t time);
  void HandleButtonRelease(int button, int x, int y, uint16_t state, uint32_t time);
  void HandleMotion(int x, int y, uint16_t state);
  void HandleKeyEvent(uint8_t keycode, uint16_t state, bool down);

  // Composes area and sends it: only the differing tiles, or all of it.
  void Present(const EditorRect& area, bool onlyChanges);
  void SendImage(const EditorRect& rect);
  // The value entry changed: its old and new areas are drawn again.
  void RefreshEntry();
  void TakeKeyboardFocus();
  void ReturnKeyboardFocus();

  std::unique_ptr<Connection> mX;
  EditorRunLoop* mRunLoop = nullptr;
  bool mWatching = false;
  bool mTimerRunning = false;
  int mWidth = 0;
  int mHeight = 0;

  RasterBitmap mComposed;  // scratch: the surface with the value entry over it
  RasterBitmap mShown;  // what the window shows
  EditorRect mExposed;
  std::vector<uint8_t> mImageRows;
  int64_t mSentPixels = 0;

  EditorValueEntry mEntry;
  EditorRect mEntryAreaShown;
  bool mPressOnEntry = false;

  int mHeldButton = 0;  // the button whose press the graphics took, 0 none
  struct Click
  {
    int button = 0;
    uint32_t time = 0;
    int x = 0;
    int y = 0;
    bool wasDoubleClick = false;
  } mLastClick;
};

// The key of an X keysym with the modifiers held: named keys for editing,
// else the keysym's character (Latin-1, keypad digits and signs, Unicode
// keysyms); kEditorKeyNone without a character for anything else.
EditorKey EditorKeyForKeysym(uint32_t keysym, bool shift, bool control, bool alt);
