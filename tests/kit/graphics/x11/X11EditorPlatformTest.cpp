// The X11 platform in a real X server: a small editor in a host-like window,
// driven by a user's pointer and keys through XTest.

#include "kit/graphics/x11/X11EditorPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "kit/graphics/IControl.h"
#include "tests/kit/graphics/GraphicsTestSupport.h"
#include "tests/support/PollRunLoop.h"
#include "tests/support/X11TestDisplay.h"

using namespace graphics_test;

namespace
{
constexpr int kWidth = 264;
constexpr int kHeight = 513;

// A background with a different colour in every pixel, so a picture that
// is shifted or cut does not pass for the surface.
EditorBitmap GradientBitmap()
{
  auto image = std::make_shared<RasterBitmap>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
    {
      uint8_t* pixel = image->PixelAt(x, y);
      // A byte wraps at 256, so columns 0 and 256 have the same red. Blue separates them: it is 64
      // higher 256 pixels further on, and at most (263 + 512) / 4 = 193, so it never wraps itself.
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[2] = static_cast<uint8_t>((x + y) / 4);
      pixel[3] = 255;
    }
  EditorBitmap bitmap;
  bitmap.image = image;
  bitmap.width = kWidth;
  bitmap.height = kHeight;
  return bitmap;
}

bool SameColours(const RasterBitmap& picture, const RasterBitmap& surface)
{
  // Has to come first: the loops run over the surface's size and would read outside a smaller
  // picture.
  if (picture.Width() != surface.Width() || picture.Height() != surface.Height())
    return false;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (std::memcmp(picture.PixelAt(x, y), surface.PixelAt(x, y), 3) != 0)
        return false;
  return true;
}

bool IsWhite(const RasterBitmap& picture, int x, int y)
{
  const uint8_t* pixel = picture.PixelAt(x, y);
  return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
}

// The editor: a switch, a knob of 16 frames, an edit field's caption and
// two list captions, one high and one low in the panel.
struct WindowFixture
{
  // The switch and the knob are placed by their left top corner alone, so these sizes must match
  // the frames made in the constructor: 24 x 24 and 64 x 64. Otherwise the points that the tests
  // click would not fit the controls.
  static constexpr EditorRect kSwitchRect{20, 20, 44, 44};
  static constexpr EditorRect kKnobRect{100, 100, 164, 164};
  static constexpr EditorRect kLevelCaption{40, 200, 80, 212};
  // Ends 21 pixels above the bottom of the 513 pixel high editor, too little for a menu of four
  // rows.
  static constexpr EditorRect kLowListCaption{40, 480, 80, 492};
  static constexpr EditorRect kHighListCaption{150, 40, 190, 52};

  WindowFixture()
  {
    auto owned = std::make_unique<X11EditorPlatform>();
    // Kept for the tests, since the graphics owns the platform from the next line on. It dangles
    // once the graphics is reset.
    platform = owned.get();
    graphics = std::make_unique<IGraphics>(&plugin, kWidth, kHeight, 0, std::move(owned));
    // First, so that it lies under all the others and its gradient shows wherever no control
    // paints.
    graphics->AddControl(new IBitmapControl(&plugin, 0, 0, -1, GradientBitmap(), kBlendOpaque));
    graphics->AddControl(new ISwitchControl(&plugin, kSwitchRect.left, kSwitchRect.top, kSwitch, MakeFramesBitmap(24, 24, 2)));
    graphics->AddControl(new IKnobMultiControl(&plugin, kKnobRect.left, kKnobRect.top, kLevel, MakeFramesBitmap(64, 64, 16)));
    EditorTextStyle style;
    graphics->AddControl(new ICaptionControl(&plugin, kLevelCaption, kLevel, style, false));
    graphics->AddControl(new ICaptionControl(&plugin, kLowListCaption, kChoice, style, false));
    graphics->AddControl(new ICaptionControl(&plugin, kHighListCaption, kChoice, style, false));
    // The controls start from the parameters' values, already normalised, so later pictures and
    // edits begin from a known state.
    for (int paramIdx = 0; paramIdx < plugin.NParams(); ++paramIdx)
      graphics->ShowParameterInEditor(paramIdx, plugin.ParamAt(paramIdx)->Normalized(), true);
    // Makes the surface, which the comparisons with the window's picture need.
    graphics->PrepareDraw();
    // Without a display the host window stays 0. Each test therefore checks the display before it
    // opens anything.
    if (display.IsOpen())
      host = display.CreateHostWindow(10, 10, kWidth, kHeight);
  }

  // Takes the editor and its platform down while the plug-in and the run loop that they point to
  // still exist.
  ~WindowFixture() { graphics.reset(); }

  bool Open()
  {
    // Passes the window id in the pointer that the interface takes for a native window. Success
    // means more than an open window: its picture must also have come to match the surface.
    return graphics->OpenWindow(reinterpret_cast<void*>(host), &runLoop) && ShowsTheSurface();
  }
  bool ShowsTheSurface()
  {
    // The loop has to keep turning while this waits, because the editor's events and its redraw
    // timer are served there. A fresh picture is taken for each check.
    return loop.RunUntil([this] { return SameColours(display.Picture(platform->WindowId()), graphics->Surface()); });
  }
  bool Until(const std::function<bool()>& done) { return loop.RunUntil(done); }
  // Until the redraw timer has painted every control marked for it.
  bool UntilPainted()
  {
    return Until([this] {
      for (int index = 0; index < graphics->NControls(); ++index)
        if (graphics->ControlAt(index)->IsDirty())
          return false;
      return true;
    });
  }
  // The gestures that the host has seen end: every press on a bound control
  // is one, so waiting for the next shows that a press and its release have
  // been handled.
  size_t EndedGestures() const
  {
    // rfind from position 0 is a test for the beginning of the entry, so "end 1" counts and "begin
    // 1" does not.
    return static_cast<size_t>(std::count_if(plugin.host.entries.begin(), plugin.host.entries.end(),
                                              [](const std::string& entry) { return entry.rfind("end ", 0) == 0; }));
  }
  bool UntilGesturesEnded(size_t count)
  {
    // At least and not exactly, since one turn of the loop may handle several events. After the
    // host's entries are cleared, the count starts again from 0.
    return Until([this, count] { return EndedGestures() >= count; });
  }

  X11TestDisplay::WindowId Window() const { return platform->WindowId(); }
  double Normalized(int paramIdx) { return plugin.ParamAt(paramIdx)->Normalized(); }
  static int Middle(int low, int high) { return (low + high) / 2; }
  // Presses at a point of the editor, moves to another and releases there;
  // answers once the editor has handled the release.
  bool Drag(int x, int y, int toX, int toY)
  {
    // Counted before the press, so the wait below is for this drag's own end. The drag must start
    // on a bound control, or no gesture ends.
    const size_t ended = EndedGestures();
    display.MoveTo(Window(), x, y);
    display.Button(1, true);
    display.MoveTo(Window(), toX, toY);
    display.Button(1, false);
    return UntilGesturesEnded(ended + 1);
  }

  // The order of these members matters: each is declared after those it uses, so it is destroyed
  // before them.
  X11TestDisplay display;
  PollRunLoop loop;
  PollEditorRunLoop runLoop{loop};
  TestPlugin plugin;
  X11EditorPlatform* platform = nullptr;
  std::unique_ptr<IGraphics> graphics;
  X11TestDisplay::WindowId host = 0;
};
}

TEST(X11EditorPlatform, ShowsTheSurfaceInAChildOfTheHostsWindowUntilItCloses)
{
  WindowFixture fixture;
  MORVEK_NEED_DISPLAY(fixture.display);
  // Without the host's run loop, or without the host's window, nothing opens.
  EXPECT_FALSE(fixture.graphics->OpenWindow(reinterpret_cast<void*>(fixture.host), nullptr));
  // A failed opening must leave nothing behind, neither a child window nor a watch on the run
  // loop, as the next two checks show.
  EXPECT_FALSE(fixture.graphics->OpenWindow(reinterpret_cast<void*>(0x7fffff0ul), &fixture.runLoop));
  EXPECT_TRUE(fixture.display.Children(fixture.host).empty());
  EXPECT_EQ(fixture.loop.WatchCount(), 0);

  // Twice, because an editor is closed and opened again in its life. The second round fails if the
  // first left a window, watch or timer behind, or can't start anew.
  for (int opening = 0; opening < 2; ++opening)
  {
    ASSERT_TRUE(fixture.Open());
    // Exactly one child, and it is the platform's window.
    EXPECT_EQ(fixture.display.Children(fixture.host), (std::vector<X11TestDisplay::WindowId>{fixture.Window()}));
    EXPECT_EQ(fixture.loop.WatchCount(), 1);
    EXPECT_EQ(fixture.loop.TimerCount(), 1);
    fixture.graphics->CloseWindow();
    EXPECT_TRUE(fixture.display.Children(fixture.host).empty());
    EXPECT_EQ(fixture.loop.WatchCount(), 0);
    EXPECT_EQ(fixture.loop.TimerCount(), 0);
  }
}

TEST(X11EditorPlatform, SendsOnlyTheTilesThatChangedAndAllOfAnExposedArea)
{
  WindowFixture fixture;
  MORVEK_NEED_DISPLAY(fixture.display);
  ASSERT_TRUE(fixture.Open());
  fixture.loop.RunFor(100);  // the Expose of the mapping, which may follow the first redraw
  // Everything is compared with this count, so the first full picture must be through by now.
  const int64_t settled = fixture.platform->SentPixels();

  // Every control repainted, nothing different: nothing sent.
  fixture.graphics->MarkAllControlsDirty();
  // Waits until the controls really have been painted again; without it the unchanged count would
  // prove nothing.
  ASSERT_TRUE(fixture.UntilPainted());
  EXPECT_EQ(fixture.platform->SentPixels(), settled);

  fixture.graphics->ShowParameterInEditor(kSwitch, 1.0, true);
  ASSERT_TRUE(fixture.Until([&] { return fixture.platform->SentPixels() > settled; }));
  // The switch is all that changed, so 576 pixels is the limit. Tiles that reach beyond the
  // control have to be cut to it.
  EXPECT_LE(fixture.platform->SentPixels() - settled, int64_t{24 * 24});
  EXPECT_TRUE(fixture.ShowsTheSurface());

  const int64_t beforeExpose = fixture.platform->SentPixels();
  // The window's content is now wrong although the surface hasn't changed. Sending only
  // differences from the last picture would send nothing and leave the damage.
  fixture.display.SpoilAndExpose(fixture.Window());
  EXPECT_TRUE(fixture.ShowsTheSurface());
  // The whole window, 264 x 513 = 135432 pixels, has to be sent again.
  EXPECT_GE(fixture.platform->SentPixels() - beforeExpose, int64_t{kWidth * kHeight});
}

TEST(X11EditorPlatform, ClicksDragsTheWheelAndDoubleClicksBecomeEdits)
{
  WindowFixture fixture;
  MORVEK_NEED_DISPLAY(fixture.display);
  ASSERT_TRUE(fixture.Open());
  X11TestDisplay& display = fixture.display;
  const EditorRect knob = WindowFixture::kKnobRect;
  const int knobX = WindowFixture::Middle(knob.left, knob.right);

  display.Click(fixture.Window(), 30, 30);
  ASSERT_TRUE(fixture.UntilGesturesEnded(1));
  EXPECT_EQ(fixture.Normalized(kSwitch), 1.0);
  EXPECT_EQ(fixture.plugin.host.entries, (std::vector<std::string>{"begin 0", "edit 0 1", "end 0"}));
  // The press still begins and ends a gesture, which is what the next line waits for; it just
  // makes no edit.
  display.Click(fixture.Window(), 30, 30, 3);  // switches ignore the right button
  ASSERT_TRUE(fixture.UntilGesturesEnded(2));
  EXPECT_EQ(fixture.Normalized(kSwitch), 1.0);

  // 64 pixels up on a 64-pixel knob: a quarter of the range; with Shift a
  // fortieth. Each drag starts a little apart, or two would be a double-click.
  ASSERT_TRUE(fixture.Drag(knobX, 120, knobX, 56));
  // The level 0 lies at 0.5 of its range, and the quarter is added to that.
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.75, 1e-9);
  display.Key("Shift_L", true);
  // Shift is held from before the press until the release has been handled, so the whole distance
  // counts as fine: 0.75 + 1 / 40 = 0.775.
  ASSERT_TRUE(fixture.Drag(knobX + 10, 120, knobX + 10, 56));
  display.Key("Shift_L", false);
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.775, 1e-9);
  // The pointer is held by the drag outside the window too.
  ASSERT_TRUE(fixture.Drag(knobX - 10, 120, knobX - 10, 120 + 2 * kHeight));
  // 1026 pixels down is about four times the range, so the value stops at 0.
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.0, 1e-9);

  // Each notch is an edit of its own.
  size_t ended = fixture.EndedGestures();
  // X reports the wheel as buttons: 4 is a notch up and 5 a notch down. One notch moves the value
  // by a hundredth.
  display.Click(fixture.Window(), knobX, 120, 4);
  ASSERT_TRUE(fixture.UntilGesturesEnded(ended + 1));
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.01, 1e-9);
  display.Click(fixture.Window(), knobX, 120, 4);
  display.Click(fixture.Window(), knobX, 120, 5);
  // Three in all since the baseline. One notch up and one down cancel out, so the value is back at
  // 0.01.
  ASSERT_TRUE(fixture.UntilGesturesEnded(ended + 3));
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.01, 1e-9);

  // Two presses far apart in time are two presses; close together, a double-click.
  fixture.loop.RunFor(X11EditorPlatform::kDoubleClickMs + 100);
  ended = fixture.EndedGestures();
  display.Click(fixture.Window(), knobX, 120);
  fixture.loop.RunFor(X11EditorPlatform::kDoubleClickMs + 100);
  // One pixel off is near enough for a double-click, so only the time that has passed keeps these
  // two apart.
  display.Click(fixture.Window(), knobX + 1, 121);
  ASSERT_TRUE(fixture.UntilGesturesEnded(ended + 2));
  // Plain presses without movement leave the knob where it was.
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.01, 1e-9);
  fixture.loop.RunFor(X11EditorPlatform::kDoubleClickMs + 100);
  fixture.plugin.host.entries.clear();
  display.Click(fixture.Window(), knobX, 120);
  // Two pixels away in each direction still makes a double-click; a hand rarely holds quite still.
  display.Click(fixture.Window(), knobX + 2, 122);
  // The first press is a gesture and the double-click a second one, counted from the cleared log.
  ASSERT_TRUE(fixture.UntilGesturesEnded(2));
  // The double-click sets the knob to 0.5, the place of the level's 0, and the host must be told
  // of it as an edit.
  EXPECT_NEAR(fixture.Normalized(kLevel), 0.5, 1e-9);
  // back() on an empty vector is undefined, so the test has to stop here if there is nothing.
  ASSERT_FALSE(fixture.plugin.host.entries.empty());
  EXPECT_EQ(fixture.plugin.host.entries.back(), "end 1");
  EXPECT_NE(std::find(fixture.plugin.host.entries.begin(), fixture.plugin.host.entries.end(), "edit 1 0.5"),
            fixture.plugin.host.entries.end());
}

TEST(X11EditorPlatform, TheEditFieldHasTheKeyboardWhileItIsOpen)
{
  WindowFixture fixture;
  MORVEK_NEED_DISPLAY(fixture.display);
  ASSERT_TRUE(fixture.Open());
  X11TestDisplay& display = fixture.display;
  // Remembered because the entry borrows the keyboard: it must be given back to the same window
  // when the field closes.
  const X11TestDisplay::WindowId focusBefore = display.Focus();
  const EditorRect caption = WindowFixture::kLevelCaption;

  display.Click(fixture.Window(), caption.left + 5, caption.top + 5);
  // The typing below must wait for this. Keys go to whichever window has the focus, so earlier
  // ones would miss the field.
  ASSERT_TRUE(fixture.Until([&] { return fixture.platform->Entry().IsTextField(); }));
  EXPECT_EQ(display.Focus(), fixture.Window());
  const EditorRect field = fixture.platform->Entry().Area();
  // A point just inside the field's top right corner. The field appears in the window's picture
  // and not at once, hence the wait.
  ASSERT_TRUE(fixture.Until([&] { return IsWhite(display.Picture(fixture.Window()), field.right - 3, field.top + 2); }));

  display.Type("-12");
  display.Tap("Return");
  ASSERT_TRUE(fixture.Until([&] { return !fixture.platform->Entry().IsOpen(); }));
  EXPECT_NEAR(fixture.plugin.ParamAt(kLevel)->Value(), -12.0, 1e-9);
  EXPECT_EQ(display.Focus(), focusBefore);
  // The field must be gone from the window too, with the picture beneath it restored.
  EXPECT_TRUE(fixture.ShowsTheSurface());

  fixture.loop.RunFor(X11EditorPlatform::kDoubleClickMs + 50);  // a click, not a double-click
  display.Click(fixture.Window(), caption.left + 5, caption.top + 5);
  ASSERT_TRUE(fixture.Until([&] { return fixture.platform->Entry().IsTextField(); }));
  display.Type("5");
  display.Tap("Escape");
  ASSERT_TRUE(fixture.Until([&] { return !fixture.platform->Entry().IsOpen(); }));
  // Escape drops the 5, so the value of the first entry stands.
  EXPECT_NEAR(fixture.plugin.ParamAt(kLevel)->Value(), -12.0, 1e-9);
}

TEST(X11EditorPlatform, AListMenuOpensAboveWhenTheSpaceBelowIsShortAndPicksAnItem)
{
  WindowFixture fixture;
  MORVEK_NEED_DISPLAY(fixture.display);
  ASSERT_TRUE(fixture.Open());
  X11TestDisplay& display = fixture.display;
  const EditorRect low = WindowFixture::kLowListCaption;

  display.Click(fixture.Window(), low.left + 5, low.top + 5);
  ASSERT_TRUE(fixture.Until([&] { return fixture.platform->Entry().IsMenu(); }));
  const EditorValueEntry& menu = fixture.platform->Entry();
  // Ends at or above the top of the caption, so the menu doesn't hide the text it belongs to.
  EXPECT_LE(menu.Area().bottom, low.top);
  EXPECT_EQ(menu.Items(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // Row 2 is the third item, "C", and its index is the value expected below.
  const EditorRect third = menu.ItemRect(2);
  display.MoveTo(fixture.Window(), third.left + 5, third.top + 3);
  // The pointer alone moves the highlight. Waiting for it makes sure that the press falls on the
  // row that is already marked.
  ASSERT_TRUE(fixture.Until([&] { return menu.HighlightedItem() == 2; }));
  // The highlighted row is drawn in the entry's foreground colour (black).
  ASSERT_TRUE(fixture.Until([&] {
    const RasterBitmap picture = display.Picture(fixture.Window());
    const uint8_t* pixel = picture.PixelAt(third.right - 2, third.top + 1);
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
  }));
  display.Button(1, true);
  // The pointer hasn't moved since the highlight, so this picks item 2 and closes the menu.
  display.Button(1, false);
  ASSERT_TRUE(fixture.Until([&] { return !fixture.platform->Entry().IsOpen(); }));
  EXPECT_EQ(fixture.plugin.ParamAt(kChoice)->Value(), 2.0);
  EXPECT_TRUE(fixture.ShowsTheSurface());

  const EditorRect high = WindowFixture::kHighListCaption;
  display.Click(fixture.Window(), high.left + 5, high.top + 5);
  ASSERT_TRUE(fixture.Until([&] { return fixture.platform->Entry().IsMenu(); }));
  // With room below, the menu opens there, at or under the caption's bottom.
  EXPECT_GE(fixture.platform->Entry().Area().top, high.bottom);
  // Moves the highlight but picks nothing, so the Escape that follows must leave the value at 2.
  display.Tap("Down");
  display.Tap("Escape");
  ASSERT_TRUE(fixture.Until([&] { return !fixture.platform->Entry().IsOpen(); }));
  EXPECT_EQ(fixture.plugin.ParamAt(kChoice)->Value(), 2.0);
}

TEST(X11EditorPlatform, KeysymsBecomeTheEditorsKeys)
{
  const struct
  {
    // An editing key gives a virtual key and the character 0, a printing key the reverse. The
    // keypad's digits and signs become plain characters, and a keysym of 0x1000000 plus a Unicode
    // code point gives that code point.
    uint32_t keysym;
    int32_t virtualKey;
    uint32_t character;
  } cases[] = {
    {0xff0d, kEditorKeyEnter, 0},     {0xff8d, kEditorKeyEnter, 0},  // Return, keypad Enter
    {0xff1b, kEditorKeyEscape, 0},    {0xff08, kEditorKeyBackspace, 0}, {0xffff, kEditorKeyDelete, 0},
    {0xff51, kEditorKeyLeft, 0},      {0xff53, kEditorKeyRight, 0},  {0xff54, kEditorKeyDown, 0},
    {0xff95, kEditorKeyHome, 0},      {0xff57, kEditorKeyEnd, 0},
    {'7', kEditorKeyNone, '7'},       {'-', kEditorKeyNone, '-'},    {0xffb3, kEditorKeyNone, '3'},  // keypad 3
    {0xffad, kEditorKeyNone, '-'},    {0xffae, kEditorKeyNone, '.'}, {0x10020ac, kEditorKeyNone, 0x20ac},
    {0xffe1, kEditorKeyNone, 0},  // Shift itself
  };
  for (const auto& testCase : cases)
  {
    // Shift is passed as held for each case: it must come through in the key without changing
    // which key or character is found.
    const EditorKey key = EditorKeyForKeysym(testCase.keysym, true, false, false);
    EXPECT_EQ(key.virtualKey, testCase.virtualKey) << std::hex << testCase.keysym;
    EXPECT_EQ(key.character, testCase.character) << std::hex << testCase.keysym;
    EXPECT_TRUE(key.shift);
  }
}
