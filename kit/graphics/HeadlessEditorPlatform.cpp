/*
 * Stands in for a window system by recording what the graphics ask for and letting the caller play
 * the user. Text fields and menus live in mEntry; HandleKey sends keys through its KeyDown and
 * Report, while PressEnter, PressEscape and PickMenuItem call the graphics directly. Without
 * graphics, those calls end nothing.
 */
#include "kit/graphics/HeadlessEditorPlatform.h"

#include "kit/graphics/IGraphics.h"

bool HeadlessEditorPlatform::OpenWindow(void* /*parentWindow*/, EditorRunLoop* /*runLoop*/, int /*width*/,
                                        int /*height*/)
{
  mWindowOpen = true;
  return true;
}

void HeadlessEditorPlatform::CloseWindow()
{
  mWindowOpen = false;
}

void HeadlessEditorPlatform::StartRedrawTimer(int intervalMs)
{
  mTimerRunning = true;
  mTimerIntervalMs = intervalMs;
}

void HeadlessEditorPlatform::StopRedrawTimer()
{
  mTimerRunning = false;
}

void HeadlessEditorPlatform::ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                                           const EditorTextStyle& style)
{
  mEntryBox = box;
  mEntry.OpenTextField(box, text, maxLength, style);
}

void HeadlessEditorPlatform::ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                                      const EditorTextStyle& style)
{
  mEntryBox = box;
  // The menu may use the whole editor; without graphics its size is unknown, so the box itself
  // serves as the bounds.
  const EditorRect bounds = mGraphics ? EditorRect{0, 0, mGraphics->Width(), mGraphics->Height()} : box;
  mEntry.OpenMenu(box, items, chosenItem, style, bounds);
}

void HeadlessEditorPlatform::HideValueEntry()
{
  mEntry.Close();
}

bool HeadlessEditorPlatform::HandleKey(const EditorKey& key, bool down)
{
  // Releases change nothing, but are claimed as long as an entry is open.
  if (!down)
    return mEntry.IsOpen();
  return mEntry.Report(mEntry.KeyDown(key), mGraphics);
}

void HeadlessEditorPlatform::FireTimer()
{
  if (mGraphics)
    mGraphics->OnRedrawTick();
}

void HeadlessEditorPlatform::TypeText(const char* text)
{
  // Typing replaces the selection, also when nothing the field takes is typed.
  if (mEntry.IsAllSelected())
    mEntry.KeyDown(EditorKey{kEditorKeyBackspace});
  // A null text types nothing. The cast keeps bytes above 0x7f in the range 128 to 255, which
  // TypeCharacter refuses.
  for (const char* cursor = text; cursor && *cursor; ++cursor)
    mEntry.TypeCharacter(static_cast<unsigned char>(*cursor));
}

void HeadlessEditorPlatform::PressEnter()
{
  // An open menu is not affected; its items are picked through PickMenuItem.
  if (mEntry.IsTextField() && mGraphics)
    mGraphics->EndTextEntry(true);
}

void HeadlessEditorPlatform::PressEscape()
{
  if (!mGraphics)
    return;
  if (mEntry.IsTextField())
    mGraphics->EndTextEntry(false);
  else if (mEntry.IsMenu())
    mGraphics->EndMenu(-1);
}

void HeadlessEditorPlatform::PickMenuItem(int item)
{
  if (mEntry.IsMenu() && mGraphics)
    mGraphics->EndMenu(item);
}
