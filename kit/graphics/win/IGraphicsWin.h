#pragma once
// The editor in a host's window on Windows: a child window of the host's
// HWND, of a window class of our own registered under the module handle
// that the graphics were given (PluginModuleHandle), showing the graphics'
// memory surface through a DIB section. Windows runs the host's message
// loop on its user-interface thread, so the window needs no run loop from
// the host: the redraw timer is the window's WM_TIMER.
//
// - Drawing: an invalidated area is copied from the surface into the DIB
//   section and invalidated in the window; WM_PAINT blits the area that
//   Windows asks for from the DIB section.
// - Mouse: a press captures the mouse until its release (a drag goes on
//   outside the window; a lost capture ends the press); the window class
//   asks for double-clicks; WM_MOUSEWHEEL in notches of WHEEL_DELTA; Shift
//   and Control from the message, Alt from the keyboard state.
// - Value entry: an EDIT control over the box, taking at most the given
//   number of characters of those IsValueEntryCharacter allows (typed or
//   pasted), in the
//   style's font and entry colours; Enter commits, Escape cancels, losing
//   the keyboard focus commits. Lists get a TrackPopupMenu menu with the
//   chosen item checked, opened once the press that asked for it has been
//   handled.
//
// Threads: [main] only, the host's user-interface thread.

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/IGraphicsPlatform.h"

class IGraphicsWin final : public IGraphicsPlatform
{
public:
  // The window class's name, registered under the module handle while any
  // editor window of the module is open.
  static constexpr const wchar_t* kWindowClassName = L"MorvekLintoraEditorWindow";
  // The id of the redraw timer and of the edit field.
  static constexpr unsigned kRedrawTimerId = 1;
  static constexpr int kEditFieldId = 101;

  IGraphicsWin();
  ~IGraphicsWin() override;
  IGraphicsWin(const IGraphicsWin&) = delete;
  IGraphicsWin& operator=(const IGraphicsWin&) = delete;

  // parentWindow is the host's HWND; runLoop is not needed and ignored.
  bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop, int width, int height) override;
  void CloseWindow() override;
  bool IsWindowOpen() const override;
  void InvalidateWindow(const EditorRect& area) override;

  void StartRedrawTimer(int intervalMs) override;
  void StopRedrawTimer() override;

  void ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                     const EditorTextStyle& style) override;
  void ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                const EditorTextStyle& style) override;
  std::string TextEntryContents() const override;
  void HideValueEntry() override;
  // Keys that a host forwards instead of letting the edit field have the
  // keyboard: Enter, Escape and characters go to the open edit field.
  bool HandleKey(const EditorKey& key, bool down) override;

  // ---- For tests ----
  // The editor's window (an HWND), null while closed.
  void* WindowHandle() const;
  // The edit field (an HWND), null while none is open.
  void* EditHandle() const;
  bool IsMenuPending() const;
  int TimerIntervalMs() const { return mTimerIntervalMs; }

  struct Window;  // what exists only while the window is open

private:
  std::unique_ptr<Window> mWindow;
  int mTimerIntervalMs = 0;
};
