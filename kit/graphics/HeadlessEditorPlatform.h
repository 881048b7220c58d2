#pragma once
// A platform without a window system: the graphics draw into their surface
// as usual, and tests and tools play the user's side (fire the timer, type
// into the edit field, press keys, pick menu items) through the operations
// below. The edit field and the menu are the toolkit's own
// (EditorValueEntry), as windowed platforms without native ones draw them.

#include "kit/graphics/EditorValueEntry.h"
#include "kit/graphics/IGraphicsPlatform.h"

class HeadlessEditorPlatform final : public IGraphicsPlatform
{
public:
  bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop, int width, int height) override;
  void CloseWindow() override;
  bool IsWindowOpen() const override { return mWindowOpen; }
  void InvalidateWindow(const EditorRect& area) override { mInvalidated = mInvalidated.Union(area); }

  void StartRedrawTimer(int intervalMs) override;
  void StopRedrawTimer() override;

  void ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                     const EditorTextStyle& style) override;
  void ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                const EditorTextStyle& style) override;
  std::string TextEntryContents() const override { return mEntry.Text(); }
  void HideValueEntry() override;
  bool HandleKey(const EditorKey& key, bool down) override;

  // ---- What the graphics asked for ----
  bool IsTimerRunning() const { return mTimerRunning; }
  int TimerIntervalMs() const { return mTimerIntervalMs; }
  // The union of the areas invalidated since the last ClearInvalidated.
  EditorRect InvalidatedArea() const { return mInvalidated; }
  void ClearInvalidated() { mInvalidated = EditorRect{}; }
  bool IsTextEntryOpen() const { return mEntry.IsTextField(); }
  bool IsMenuOpen() const { return mEntry.IsMenu(); }
  // The box the graphics gave for the edit field or menu.
  EditorRect EntryBox() const { return mEntryBox; }
  int EntryMaxLength() const { return mEntry.MaxLength(); }
  const std::vector<std::string>& MenuItems() const { return mEntry.Items(); }
  int MenuChosenItem() const { return mEntry.ChosenItem(); }
  // The open edit field or menu itself: where it lies, what it highlights.
  const EditorValueEntry& Entry() const { return mEntry; }

  // ---- The user's side ----
  // One timer tick, as the timer would deliver it (also when it is not running).
  void FireTimer();
  // Types into the edit field as a user would: characters the field does not
  // take are dropped, and typing stops at the length limit. The first typing
  // after the field opens replaces its selected text.
  void TypeText(const char* text);
  void PressEnter();
  void PressEscape();
  void PickMenuItem(int item);

private:
  bool mWindowOpen = false;
  bool mTimerRunning = false;
  int mTimerIntervalMs = 0;
  EditorRect mInvalidated;
  EditorRect mEntryBox;
  EditorValueEntry mEntry;
};
