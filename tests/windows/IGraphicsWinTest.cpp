// The Windows editor window on an X display under Wine: a child of the
// host's window, of our class registered while it is open, with the redraw
// timer at 40 ms and the mouse captured during a press; its value entry, the
// edit field (an EDIT control of at most 7 characters that takes only a
// number's characters, Enter commits, Escape cancels) and the menu of a
// list's display texts (TrackPopupMenu: a pick commits, a dismissal changes
// nothing). Drawing and the user's gestures on the whole editor are
// tools/windows/editor-test's.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/win/IGraphicsWin.h"
#include "processor/MorvekLintora.h"

namespace
{
constexpr EditorRect kListCaption{10, 10, 60, 30};
constexpr EditorRect kNumberCaption{10, 50, 60, 70};

void PumpMessages()
{
  MSG message;
  for (int round = 0; round < 5; ++round)
  {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

std::string TextOf(HWND window)
{
  char text[64] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

void Type(HWND edit, const char* characters)
{
  for (const char* cursor = characters; *cursor; ++cursor)
    SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*cursor)), 0);
}

// Keys pressed for a menu that is open by the time the timer fires.
std::vector<WORD> gMenuKeys;

void CALLBACK PressMenuKeys(HWND window, UINT, UINT_PTR timer, DWORD)
{
  KillTimer(window, timer);
  for (WORD key : gMenuKeys)
  {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
  }
}

// A plug-in object and graphics of its on the Windows platform, open in a
// window of the test's, with a caption for "Channel Selector" (a list) and
// one for "Auto Gain Level" (a number).
class WindowsEditorWindow : public testing::Test
{
protected:
  void SetUp() override
  {
    WNDCLASSA hostClass = {};
    hostClass.lpfnWndProc = &DefWindowProcA;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "MorvekLintoraValueEntryTest";
    RegisterClassA(&hostClass);
    mHost = CreateWindowExA(0, hostClass.lpszClassName, "value entry", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                            nullptr, hostClass.hInstance, nullptr);
    ASSERT_NE(mHost, nullptr) << "no window: the test needs an X display";
    SetForegroundWindow(mHost);

    auto platform = std::make_unique<IGraphicsWin>();
    mPlatform = platform.get();
    mGraphics = std::make_unique<IGraphics>(mPlugin.get(), 200, 100, 0, std::move(platform));
    EditorTextStyle style;
    mGraphics->AddControl(new ICaptionControl(mPlugin.get(), kListCaption, kChannelSelector, style, false));
    mGraphics->AddControl(new ICaptionControl(mPlugin.get(), kNumberCaption, kAutoGainLevel, style, false));
    mGraphics->PrepareDraw();
    ASSERT_TRUE(mGraphics->OpenWindow(mHost, nullptr));
    PumpMessages();
  }

  void TearDown() override
  {
    mGraphics.reset();
    if (mHost)
      DestroyWindow(mHost);
  }

  void Click(const EditorRect& rect)
  {
    MouseModifiers left;
    left.left = true;
    mGraphics->OnMouseDown(rect.left + 2, rect.top + 2, left);
    mGraphics->OnMouseUp(rect.left + 2, rect.top + 2, MouseModifiers{});
  }

  HWND Edit() const { return static_cast<HWND>(mPlatform->EditHandle()); }
  double Value(int paramIdx) { return mPlugin->ParamAt(paramIdx)->Value(); }

  std::unique_ptr<MorvekLintora> mPlugin{CreatePluginInstance()};
  HWND mHost = nullptr;
  IGraphicsWin* mPlatform = nullptr;
  std::unique_ptr<IGraphics> mGraphics;
};
}

TEST_F(WindowsEditorWindow, TheEditFieldTakesSevenCharactersOfANumberAndEnterCommitsThem)
{
  Click(kNumberCaption);
  HWND edit = Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), static_cast<HWND>(mPlatform->WindowHandle()));
  EXPECT_EQ(TextOf(edit), "-6");
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 7);
  EXPECT_EQ(GetFocus(), edit);

  Type(edit, "x-1a2,");  // the first character replaces the selected text
  EXPECT_EQ(TextOf(edit), "-12");
  Type(edit, "345678");
  EXPECT_EQ(TextOf(edit), "-123456");  // seven at most

  SendMessageA(edit, EM_SETSEL, 0, -1);
  Type(edit, "-12");
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  PumpMessages();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(Value(kAutoGainLevel), -12.0);
}

TEST_F(WindowsEditorWindow, EscapeClosesTheEditFieldAndChangesNothing)
{
  Click(kNumberCaption);
  ASSERT_NE(Edit(), nullptr);
  Type(Edit(), "-30");
  SendMessageA(Edit(), WM_KEYDOWN, VK_ESCAPE, 0);
  PumpMessages();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(Value(kAutoGainLevel), -6.0);
}

TEST_F(WindowsEditorWindow, APickInTheListsMenuCommitsItAndADismissalChangesNothing)
{
  // Down, Down, Enter from the menu's top: the second item, "L".
  gMenuKeys = {VK_DOWN, VK_DOWN, VK_RETURN};
  Click(kListCaption);
  SetTimer(mHost, 1, 300, &PressMenuKeys);
  PumpMessages();  // the menu opens from the message loop and runs until picked
  for (int wait = 0; wait < 100 && Value(kChannelSelector) == 0.0; ++wait)
    PumpMessages();
  EXPECT_EQ(Value(kChannelSelector), 1.0);
  EXPECT_FALSE(mGraphics->IsValueEntryOpen());

  gMenuKeys = {VK_ESCAPE};
  Click(kListCaption);
  SetTimer(mHost, 1, 300, &PressMenuKeys);
  for (int wait = 0; wait < 100 && mGraphics->IsValueEntryOpen(); ++wait)
    PumpMessages();
  EXPECT_FALSE(mGraphics->IsValueEntryOpen());
  EXPECT_EQ(Value(kChannelSelector), 1.0);
}

TEST_F(WindowsEditorWindow, TheWindowIsTheHostsChildOfOurClassWhileOpenAndLeavesNothingRegistered)
{
  HWND window = static_cast<HWND>(mPlatform->WindowHandle());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), mHost);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetClassLongPtrA(window, GCL_STYLE) & CS_DBLCLKS);
  // Registered under the module the graphics name (here, without a handle
  // given, the module of the code itself: the test).
  WNDCLASSEXW registered = {};
  registered.cbSize = sizeof(registered);
  EXPECT_TRUE(GetClassInfoExW(GetModuleHandleA(nullptr), IGraphicsWin::kWindowClassName, &registered));
  EXPECT_EQ(mPlatform->TimerIntervalMs(), 40);

  mGraphics->CloseWindow();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(mPlatform->WindowHandle(), nullptr);
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleA(nullptr), IGraphicsWin::kWindowClassName, &registered));
}

TEST_F(WindowsEditorWindow, APressCapturesTheMouseUntilItsRelease)
{
  HWND window = static_cast<HWND>(mPlatform->WindowHandle());
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 80));
  EXPECT_EQ(GetCapture(), window);
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, static_cast<WORD>(-20)));  // outside, above
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
  EXPECT_NE(GetCapture(), window);
}

TEST_F(WindowsEditorWindow, KeysThatAHostForwardsReachTheOpenEditField)
{
  EditorKey key;
  key.character = '-';
  EXPECT_FALSE(mGraphics->OnKeyDown(key)) << "no field open: the host keeps its keys";
  Click(kNumberCaption);
  ASSERT_NE(Edit(), nullptr);
  for (char character : std::string("-2x4"))
  {
    key.character = static_cast<uint32_t>(character);
    EXPECT_TRUE(mGraphics->OnKeyDown(key));
  }
  EXPECT_EQ(TextOf(Edit()), "-24");
  EditorKey enter;
  enter.virtualKey = kEditorKeyEnter;
  EXPECT_TRUE(mGraphics->OnKeyDown(enter));
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(Value(kAutoGainLevel), -24.0);
}

TEST_F(WindowsEditorWindow, AHostWindowDestroyedBeforeTheEditorClosesTakesTheEditorsWindowAlong)
{
  Click(kNumberCaption);
  ASSERT_NE(Edit(), nullptr);
  DestroyWindow(mHost);
  mHost = nullptr;
  EXPECT_FALSE(mGraphics->IsWindowOpen());
  mGraphics->CloseWindow();
  EXPECT_FALSE(mGraphics->IsValueEntryOpen());
  WNDCLASSEXW registered = {};
  registered.cbSize = sizeof(registered);
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleA(nullptr), IGraphicsWin::kWindowClassName, &registered));
}
