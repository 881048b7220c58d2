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
                                           const EditorTextStyle& /*style*/)
{
  HideValueEntry();
  mTextEntryOpen = true;
  mEntrySelected = true;
  mEntryBox = box;
  mEntryMaxLength = maxLength;
  mEntryText = text.substr(0, maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
}

void HeadlessEditorPlatform::ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                                      const EditorTextStyle& /*style*/)
{
  HideValueEntry();
  mMenuOpen = true;
  mEntryBox = box;
  mMenuItems = items;
  mMenuChosenItem = chosenItem;
}

void HeadlessEditorPlatform::HideValueEntry()
{
  mTextEntryOpen = false;
  mMenuOpen = false;
  mEntrySelected = false;
  mEntryText.clear();
  mMenuItems.clear();
  mMenuChosenItem = -1;
}

void HeadlessEditorPlatform::FireTimer()
{
  if (mGraphics)
    mGraphics->OnRedrawTick();
}

void HeadlessEditorPlatform::TypeText(const char* text)
{
  if (!mTextEntryOpen || !text)
    return;
  if (mEntrySelected)
  {
    mEntryText.clear();
    mEntrySelected = false;
  }
  for (const char* cursor = text; *cursor; ++cursor)
    if (IsValueEntryCharacter(*cursor) && static_cast<int>(mEntryText.size()) < mEntryMaxLength)
      mEntryText.push_back(*cursor);
}

void HeadlessEditorPlatform::PressEnter()
{
  if (mTextEntryOpen && mGraphics)
    mGraphics->EndTextEntry(true);
}

void HeadlessEditorPlatform::PressEscape()
{
  if (!mGraphics)
    return;
  if (mTextEntryOpen)
    mGraphics->EndTextEntry(false);
  else if (mMenuOpen)
    mGraphics->EndMenu(-1);
}

void HeadlessEditorPlatform::PickMenuItem(int item)
{
  if (mMenuOpen && mGraphics)
    mGraphics->EndMenu(item);
}

bool HeadlessEditorPlatform::HandleKey(const EditorKey& /*key*/, bool /*down*/)
{
  return false;
}
