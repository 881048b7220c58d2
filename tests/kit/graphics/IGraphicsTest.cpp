// The editor graphics: control list, hits, host notification, dirty marks
// and redraws, values shown from the plug-in side, value entry, images.

#include "kit/graphics/IGraphics.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "kit/graphics/EditorImageCache.h"
#include "kit/graphics/ModuleResources.h"
#include "kit/graphics/PngCodec.h"
#include "tests/kit/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

namespace
{
// Logs what reaches it, and paints its rectangle in one colour.
class RecordingControl final : public IControl
{
public:
  // The log is held by reference, so entries from several controls of a test land in one list in
  // the order the calls arrive. The destroyed flag may be left out.
  RecordingControl(IPlugBase* plugin, EditorRect rect, int paramIdx, std::vector<std::string>& log, const char* name,
                   bool* destroyed = nullptr)
    : IControl(plugin, rect, paramIdx), mLog(log), mName(name), mDestroyed(destroyed)
  {
  }
  // Must not touch the log: tests declare it after the fixture, so it is already gone when the
  // fixture destroys its controls.
  ~RecordingControl() override
  {
    if (mDestroyed)
      *mDestroyed = true;
  }
  void HandleMouseDown(int x, int y, const MouseModifiers&) override { Log("down", x, y); }
  void HandleMouseUp(int x, int y, const MouseModifiers&) override { Log("up", x, y); }
  // Makes two entries for a drag, the position and then the distance, so a test can check both, as
  // in "knob drag 22,15" followed by "knob by 2,-5".
  void HandleMouseDrag(int x, int y, int dX, int dY, const MouseModifiers&) override
  {
    Log("drag", x, y);
    mLog.push_back(mName + " by " + std::to_string(dX) + "," + std::to_string(dY));
  }
  void HandleDoubleClick(int x, int y, const MouseModifiers&) override { Log("double", x, y); }
  void HandleMouseWheel(int x, int y, const MouseModifiers&, double notches) override
  {
    Log("wheel", x, y);
    // The cast cuts off any fraction, so 2.0 is logged as "2" and 0.5 would be logged as "0".
    mLog.push_back(mName + " notches " + std::to_string(static_cast<int>(notches)));
  }
  bool Paint(IGraphics* graphics) override
  {
    // Logged before the drawing, so the entry shows that Paint was called whatever DrawBitmapFrame
    // answers.
    mLog.push_back(mName + " paint");
    // One frame of exactly the control's size, so frame 0 fills the rectangle.
    EditorBitmap bitmap = MakeFramesBitmap(mRect.Width(), mRect.Height(), 1);
    return graphics->DrawBitmapFrame(bitmap, mRect, 0, kBlendOpaque);
  }

private:
  void Log(const char* what, int x, int y)
  {
    mLog.push_back(mName + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string>& mLog;
  std::string mName;
  bool* mDestroyed;
};

using Log = std::vector<std::string>;
}

TEST(IGraphics, FrameRateAndRedrawInterval)
{
  struct Case
  {
    int frameRate;
    int expectedRate;
    int intervalMs;
  };
  // Zero and negative rates fall back to 25 frames a second. The interval is 1000 divided by the
  // rate in whole milliseconds, so 30 gives 33 and not 33.3.
  const Case cases[] = {{0, 25, 40}, {-3, 25, 40}, {25, 25, 40}, {50, 50, 20}, {30, 30, 33}};
  for (const Case& test : cases)
  {
    TestPlugin plugin;
    auto platformOwned = std::make_unique<HeadlessEditorPlatform>();
    // Taken before the move below, which hands the platform to the graphics and leaves
    // platformOwned null. The pointer is good only as long as the graphics lives.
    HeadlessEditorPlatform* platform = platformOwned.get();
    IGraphics graphics(&plugin, 264, 513, test.frameRate, std::move(platformOwned));
    EXPECT_EQ(graphics.FrameRate(), test.expectedRate);
    EXPECT_EQ(graphics.RedrawIntervalMs(), test.intervalMs);
    // The timer belongs to the open window: constructing the graphics doesn't start it, OpenWindow
    // does, and CloseWindow stops it.
    EXPECT_FALSE(platform->IsTimerRunning());
    ASSERT_TRUE(graphics.OpenWindow(nullptr, nullptr));
    EXPECT_TRUE(platform->IsTimerRunning());
    EXPECT_EQ(platform->TimerIntervalMs(), test.intervalMs);
    graphics.CloseWindow();
    EXPECT_FALSE(platform->IsTimerRunning());
    EXPECT_FALSE(platform->IsWindowOpen());
  }
}

TEST(IGraphics, ControlsAreIndexedInOrderAndOwned)
{
  // Both outlive the inner block, so the flag can still be read after the fixture has gone and has
  // taken its controls with it.
  bool destroyed = false;
  Log log;
  {
    GraphicsFixture fixture;
    EXPECT_EQ(fixture.graphics->AddControl(new RecordingControl(&fixture.plugin, {0, 0, 10, 10}, -1, log, "a")), 0);
    EXPECT_EQ(fixture.graphics->AddControl(new RecordingControl(&fixture.plugin, {0, 0, 10, 10}, -1, log, "b", &destroyed)), 1);
    // A null control is refused with -1 and takes no index, so the count below stays at 2.
    EXPECT_EQ(fixture.graphics->AddControl(nullptr), -1);
    EXPECT_EQ(fixture.graphics->NControls(), 2);
    // Adding a control also tells it which graphics it belongs to.
    EXPECT_EQ(fixture.graphics->ControlAt(1)->Graphics(), fixture.graphics.get());
    // An index one past the end and a negative one both give null instead of reading outside the
    // list.
    EXPECT_EQ(fixture.graphics->ControlAt(2), nullptr);
    EXPECT_EQ(fixture.graphics->ControlAt(-1), nullptr);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(IGraphics, APressGoesToTheTopmostControlWhoseTargetHoldsIt)
{
  GraphicsFixture fixture;
  Log log;
  IGraphics& graphics = *fixture.graphics;
  graphics.AddControl(new RecordingControl(&fixture.plugin, {0, 0, 200, 100}, -1, log, "under"));
  // Added later, so it lies on top where the two overlap. Its rectangle holds the pixels 10 to 29
  // in each direction, since right and bottom are exclusive.
  graphics.AddControl(new RecordingControl(&fixture.plugin, {10, 10, 30, 30}, -1, log, "over"));

  fixture.Click(29, 29);
  fixture.Click(30, 29);  // right edge: outside
  // The left and top edges belong to the control, so its first pixel still goes to "over".
  fixture.Click(10, 10);
  EXPECT_EQ(graphics.ControlIndexAt(250, 10), -1);
  fixture.Click(250, 10);  // on no control: nothing
  const Log expected = {"over down 29,29", "over up 29,29", "under down 30,29", "under up 30,29",
                        "over down 10,10", "over up 10,10"};
  EXPECT_EQ(log, expected);
}

TEST(IGraphics, DragsGoToThePressedControlWithTheDistanceMoved)
{
  GraphicsFixture fixture;
  Log log;
  fixture.graphics->AddControl(new RecordingControl(&fixture.plugin, {10, 10, 30, 30}, -1, log, "knob"));
  const MouseModifiers left = GraphicsFixture::LeftButton();
  fixture.graphics->OnMouseDown(20, 20, left);
  fixture.graphics->OnMouseDrag(22, 15, left);
  // The distance runs from the previous event and not from the press: 90 - 22 is 68 and 95 - 15 is
  // 80.
  fixture.graphics->OnMouseDrag(90, 95, left);  // off the control: still its drag
  fixture.graphics->OnMouseUp(90, 95, left);
  fixture.graphics->OnMouseDrag(91, 95, left);  // no button held any more
  // The last drag leaves no entry, as the release has already let go of the knob.
  const Log expected = {"knob down 20,20", "knob drag 22,15", "knob by 2,-5", "knob drag 90,95", "knob by 68,80",
                        "knob up 90,95"};
  EXPECT_EQ(log, expected);
}

TEST(IGraphics, APressOnABoundControlIsOneEditForTheHost)
{
  GraphicsFixture fixture;
  Log log;
  fixture.graphics->AddControl(new RecordingControl(&fixture.plugin, {0, 0, 50, 50}, kLevel, log, "bound"));
  fixture.graphics->AddControl(new RecordingControl(&fixture.plugin, {50, 0, 100, 50}, -1, log, "free"));
  fixture.Click(10, 10);
  fixture.Click(60, 10);
  // A double-click stands in for a press here and needs its own release; the two together make one
  // begin and end pair.
  fixture.graphics->OnMouseDoubleClick(10, 10, GraphicsFixture::LeftButton());
  fixture.graphics->OnMouseUp(10, 10, GraphicsFixture::LeftButton());
  // A wheel turn has no release to close the edit, so this one call must both begin and end it.
  fixture.graphics->OnMouseWheel(10, 10, MouseModifiers{}, 2.0);
  // Three pairs for parameter 1: the click, the double-click and the wheel. The click on "free"
  // adds nothing, as it has no parameter. No edits stand between them because RecordingControl
  // only logs and changes no value.
  const Log expected = {"begin 1", "end 1", "begin 1", "end 1", "begin 1", "end 1"};
  EXPECT_EQ(fixture.plugin.host.entries, expected);
  EXPECT_EQ(log.back(), "bound notches 2");
}

TEST(IGraphics, RedrawPaintsWhatIsDirtyAndWhatOverlapsItInOrder)
{
  GraphicsFixture fixture;
  Log log;
  IGraphics& graphics = *fixture.graphics;
  graphics.AddControl(new RecordingControl(&fixture.plugin, {0, 0, 200, 100}, -1, log, "back"));
  graphics.AddControl(new RecordingControl(&fixture.plugin, {10, 10, 20, 20}, -1, log, "one"));
  graphics.AddControl(new RecordingControl(&fixture.plugin, {15, 15, 25, 25}, -1, log, "two"));
  graphics.AddControl(new RecordingControl(&fixture.plugin, {100, 50, 120, 60}, -1, log, "far"));

  graphics.OnRedrawTick();  // no surface before PrepareDraw
  EXPECT_TRUE(log.empty());
  fixture.ShowAllParameters();
  fixture.platform->FireTimer();
  // Controls paint in the order they were added, so later ones end up on top.
  EXPECT_EQ(log, (Log{"back paint", "one paint", "two paint", "far paint"}));
  EXPECT_EQ(fixture.platform->InvalidatedArea(), (EditorRect{0, 0, 200, 100}));

  log.clear();
  // Without this the area of the first redraw would still be there, and the check for an empty
  // area after the idle tick would fail.
  fixture.platform->ClearInvalidated();
  fixture.platform->FireTimer();  // nothing dirty
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(fixture.platform->InvalidatedArea().IsEmpty());

  // "one" covers 10 to 20. "back" lies beneath it and "two" starts at 15, so both must be painted
  // again to keep the stacking right; "far" starts at 100 and is left alone.
  graphics.ControlAt(1)->SetDirty();
  fixture.platform->FireTimer();
  EXPECT_EQ(log, (Log{"back paint", "one paint", "two paint"}));
  // The neighbours are repainted, but only the dirty control's own rectangle is reported as
  // changed.
  EXPECT_EQ(fixture.platform->InvalidatedArea(), (EditorRect{10, 10, 20, 20}));
  // The redraw takes the mark off; otherwise each tick would paint the control again.
  EXPECT_FALSE(graphics.ControlAt(1)->IsDirty());

  log.clear();
  graphics.MarkAllControlsDirty();
  fixture.platform->FireTimer();
  EXPECT_EQ(log.size(), 4u);
}

TEST(IGraphics, ShowingAParameterNormalisesAndClampsAndTellsNobody)
{
  GraphicsFixture fixture;
  Log log;
  IGraphics& graphics = *fixture.graphics;
  graphics.AddControl(new RecordingControl(&fixture.plugin, {0, 0, 10, 10}, kLevel, log, "first"));
  // Two controls share one parameter, so showing a value has to reach both and not stop at the
  // first match.
  graphics.AddControl(new RecordingControl(&fixture.plugin, {0, 0, 10, 10}, kLevel, log, "second"));
  graphics.AddControl(new RecordingControl(&fixture.plugin, {0, 0, 10, 10}, kSwitch, log, "switch"));
  fixture.ShowAllParameters();

  struct Case
  {
    double value;
    bool normalized;
    double shown;
  };
  // The level runs from -60 to 60, so 6.0 is shown at (6 + 60) / 120 = 0.55. Values outside the
  // range, plain or normalised, stop at its ends. NAN must not reach a control and is shown as
  // 0.5, the place of the value 0.
  const Case cases[] = {
    {6.0, false, 0.55}, {100.0, false, 1.0}, {-100.0, false, 0.0}, {NAN, false, 0.5},
    {0.25, true, 0.25}, {1.5, true, 1.0}, {-0.5, true, 0.0},
  };
  for (const Case& test : cases)
  {
    graphics.ShowParameterInEditor(kLevel, test.value, test.normalized);
    EXPECT_NEAR(graphics.ControlAt(0)->Value(), test.shown, 1e-12) << test.value;
    EXPECT_NEAR(graphics.ControlAt(1)->Value(), test.shown, 1e-12) << test.value;
  }
  // Bound to another parameter, so none of the values above may have moved it.
  EXPECT_EQ(graphics.ControlAt(2)->Value(), 0.0);
  graphics.ShowParameterInEditor(99, 1.0, false);  // no such parameter: nothing
  // Showing is the way from the plug-in to the editor. If it also reported an edit, a value sent
  // by the host would come back to it as a change made by the user.
  EXPECT_TRUE(fixture.plugin.host.entries.empty());
  EXPECT_TRUE(fixture.plugin.changed.empty());
  // Not even the parameter is written: the caller sets that itself, and only the controls follow
  // here.
  EXPECT_EQ(fixture.plugin.ParamAt(kLevel)->Value(), 0.0);
}

// ---- Value entry ----

namespace
{
struct EntryFixture : GraphicsFixture
{
  // The base fixture is constructed first, so graphics and plugin are ready here. The order of
  // adding fixes the indices that the tests use: 0 is the level, 1 the choice, 2 the switch.
  EntryFixture()
  {
    EditorTextStyle style;
    style.size = 12;
    graphics->AddControl(new ICaptionControl(&plugin, {62, 76, 94, 88}, kLevel, style, true));
    graphics->AddControl(new ICaptionControl(&plugin, {100, 10, 180, 40}, kChoice, style, false));
    graphics->AddControl(new ICaptionControl(&plugin, {100, 50, 180, 80}, kSwitch, style, false));
    ShowAllParameters();
  }
  // Reads the parameter and not the caption, so a test sees whether an entry really reached the
  // plug-in side.
  double Level() { return plugin.ParamAt(kLevel)->Value(); }
};
}

TEST(IGraphicsValueEntry, AnEditFieldOfSevenCharactersOverTheBoxCommitsANumber)
{
  EntryFixture fixture;
  fixture.Click(70, 80);
  HeadlessEditorPlatform& platform = *fixture.platform;
  ASSERT_TRUE(platform.IsTextEntryOpen());
  // The field opens with the value as text, with one decimal.
  EXPECT_EQ(platform.TextEntryContents(), "0.0");
  EXPECT_EQ(platform.EntryMaxLength(), 7);
  // The caption is 32 x 12 with its centre at 78,82. A field of 40 x 16 around the same centre
  // reaches 4 pixels further left and right and 2 further up and down.
  EXPECT_EQ(platform.EntryBox(), (EditorRect{58, 74, 98, 90}));  // centred, 40 x 16
  // The opening click was a gesture of its own on a bound control. Dropping its entries leaves
  // just those of the commit to count.
  fixture.plugin.host.entries.clear();

  // Typing replaces the "0.0" that the field opened with; added to it, the text would not be a
  // number.
  platform.TypeText("6.5");
  platform.PressEnter();
  EXPECT_FALSE(platform.IsTextEntryOpen());
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_NEAR(fixture.Level(), 6.5, 1e-9);
  // The caption follows the commit with the normalised value: (6.5 + 60) / 120.
  EXPECT_NEAR(fixture.graphics->ControlAt(0)->Value(), 66.5 / 120.0, 1e-12);
  // Begin, one edit and end. The asserted size also guards the indexing below.
  ASSERT_EQ(fixture.plugin.host.entries.size(), 3u);
  EXPECT_EQ(fixture.plugin.host.entries[0], "begin 1");
  EXPECT_EQ(fixture.plugin.host.entries[2], "end 1");
  // The plug-in hears of the change once, for this one parameter.
  EXPECT_EQ(fixture.plugin.changed, (std::vector<int>{kLevel}));
}

TEST(IGraphicsValueEntry, TypingIsLimitedToNumberCharactersAndSevenOfThem)
{
  EntryFixture fixture;
  fixture.Click(70, 80);
  // The x, the space and the a are dropped, which leaves -123456789. The limit of seven, which
  // counts the minus sign, then cuts that to -123456.
  fixture.platform->TypeText("-1x2 a3456789");
  EXPECT_EQ(fixture.platform->TextEntryContents(), "-123456");
  fixture.platform->PressEnter();
  EXPECT_EQ(fixture.Level(), -60.0);  // clamped to the range
}

TEST(IGraphicsValueEntry, EscapeCancelsAndTextThatIsNotANumberIsRejected)
{
  // The text has to be a number as a whole: reading "1-2" as 1 or "1.2.3" as 1.2 from its
  // beginning would be wrong.
  const char* texts[] = {"", "-", ".", "+.", "1-2", "1.2.3", "--5"};
  for (const char* text : texts)
  {
    // A new fixture for each text, so that one that slipped through can't affect the next.
    EntryFixture fixture;
    fixture.Click(70, 80);
    fixture.plugin.host.entries.clear();
    fixture.platform->TypeText(text);
    fixture.platform->PressEnter();
    EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
    EXPECT_EQ(fixture.Level(), 0.0) << "\"" << text << "\"";
    // The parameter starts at 0, so its value alone can't tell a rejected text from one that was
    // read as 0. The empty host log can.
    EXPECT_TRUE(fixture.plugin.host.entries.empty()) << "\"" << text << "\"";
    EXPECT_TRUE(fixture.plugin.changed.empty());
  }
  EntryFixture fixture;
  fixture.Click(70, 80);
  fixture.platform->TypeText("12");
  fixture.platform->PressEscape();
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_EQ(fixture.Level(), 0.0);
}

TEST(IGraphicsValueEntry, APressElsewhereCommitsAndAnUnchangedTextKeepsTheValue)
{
  EntryFixture fixture;
  fixture.plugin.ParamAt(kLevel)->SetValue(6.04);
  // The parameter and the caption are set separately, because showing a value doesn't write the
  // parameter.
  fixture.graphics->ShowParameterInEditor(kLevel, 6.04, false);
  const double shown = fixture.graphics->ControlAt(0)->Value();

  fixture.Click(70, 80);
  EXPECT_EQ(fixture.platform->TextEntryContents(), "6.0");
  fixture.plugin.host.entries.clear();
  fixture.Click(5, 5);  // elsewhere, on no control
  EXPECT_FALSE(fixture.platform->IsTextEntryOpen());
  // Compared exactly: the caption stays at 66.04 / 120. Reading the displayed "6.0" back would
  // move it to 0.55 and lose the 0.04 without the user having typed anything.
  EXPECT_EQ(fixture.graphics->ControlAt(0)->Value(), shown);  // not the rounded 6.0
  EXPECT_NEAR(fixture.Level(), 6.04, 1e-9);
  EXPECT_EQ(fixture.plugin.host.entries.size(), 3u);  // begin, the unchanged value, end

  fixture.Click(70, 80);
  fixture.platform->TypeText("-12");
  fixture.Click(5, 5);
  // A text that was changed is committed by the same press elsewhere, just as by Enter.
  EXPECT_NEAR(fixture.Level(), -12.0, 1e-9);
}

TEST(IGraphicsValueEntry, ListsAndSwitchesOfferAMenuOfTheirDisplayTexts)
{
  EntryFixture fixture;
  // Only the parameter is set and the caption isn't told. The menu must open with item 1, "B",
  // marked.
  fixture.plugin.ParamAt(kChoice)->SetValue(1.0);
  fixture.Click(120, 20);
  HeadlessEditorPlatform& platform = *fixture.platform;
  ASSERT_TRUE(platform.IsMenuOpen());
  EXPECT_FALSE(platform.IsTextEntryOpen());
  EXPECT_EQ(platform.MenuItems(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(platform.MenuChosenItem(), 1);
  platform.PickMenuItem(3);
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  // The item's index is the parameter's value. The caption shows it normalised over four items: 3
  // / 3 = 1.0.
  EXPECT_EQ(fixture.plugin.ParamAt(kChoice)->Value(), 3.0);
  EXPECT_EQ(fixture.graphics->ControlAt(1)->Value(), 1.0);

  fixture.Click(120, 60);
  EXPECT_EQ(platform.MenuItems(), (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(platform.MenuChosenItem(), 0);
  // Closing a menu without a pick leaves the value alone, by Escape here and by a press elsewhere
  // below. That differs from a text field, which a press elsewhere commits.
  platform.PressEscape();
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_EQ(fixture.plugin.ParamAt(kSwitch)->Value(), 0.0);
  fixture.Click(120, 60);
  fixture.Click(5, 5);  // a press elsewhere dismisses a menu
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_EQ(fixture.plugin.ParamAt(kSwitch)->Value(), 0.0);
}

TEST(IGraphicsValueEntry, KeysThatTheHostForwardsReachTheOpenEntryOnly)
{
  EntryFixture fixture;
  auto character = [](char symbol) {
    EditorKey key;
    // Through unsigned char first, or a negative char would become a huge character code when
    // widened.
    key.character = static_cast<unsigned char>(symbol);
    return key;
  };
  EditorKey enter;
  enter.virtualKey = kEditorKeyEnter;
  // The answer tells the host whether the editor has used the key; false leaves it to the host.
  EXPECT_FALSE(fixture.graphics->OnKeyDown(character('1')));  // nothing open: the host keeps its keys
  EXPECT_FALSE(fixture.graphics->OnKeyUp(character('1')));

  fixture.Click(70, 80);
  for (char symbol : std::string("-4.5"))
  {
    EXPECT_TRUE(fixture.graphics->OnKeyDown(character(symbol)));
    EXPECT_TRUE(fixture.graphics->OnKeyUp(character(symbol)));
  }
  // An open entry doesn't claim every key: one that can't be part of a number is handed back, and
  // the text stays "-4.5".
  EXPECT_FALSE(fixture.graphics->OnKeyDown(character('x')));
  EXPECT_TRUE(fixture.graphics->OnKeyDown(enter));
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_NEAR(fixture.Level(), -4.5, 1e-9);

  // Starts the menu at item 0, so that two steps down and Enter pick item 2.
  fixture.plugin.ParamAt(kChoice)->SetValue(0.0);
  fixture.Click(120, 20);
  EditorKey down;
  down.virtualKey = kEditorKeyDown;
  EXPECT_TRUE(fixture.graphics->OnKeyDown(down));
  EXPECT_TRUE(fixture.graphics->OnKeyDown(down));
  EXPECT_TRUE(fixture.graphics->OnKeyDown(enter));
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_EQ(fixture.plugin.ParamAt(kChoice)->Value(), 2.0);
}

TEST(IGraphicsValueEntry, ClosingTheWindowCancelsTheEntry)
{
  EntryFixture fixture;
  fixture.graphics->OpenWindow(nullptr, nullptr);
  fixture.Click(70, 80);
  fixture.platform->TypeText("9");
  // Unlike a press elsewhere, closing drops the typed text: the parameter stays at 0 and does not
  // become 9.
  fixture.graphics->CloseWindow();
  EXPECT_FALSE(fixture.graphics->IsValueEntryOpen());
  EXPECT_EQ(fixture.Level(), 0.0);
}

// ---- Images ----

namespace
{
int gModuleTag = 0;  // its address is the test module's handle

struct ImageResources
{
  ImageResources()
  {
    // Must come before the table is filled. The entries point into this vector, and encoding later
    // could move its bytes and leave them dangling.
    EncodePng(*MakeFramesBitmap(4, 3, 2, 200).image, png);
    table[0] = {"PNG", 201, "two-frames.png", png.data(), png.size()};
    // Only the first half of the file, so the resource is found but can't be decoded.
    table[1] = {"PNG", 202, "broken.png", png.data(), png.size() / 2};
    // The bytes are a whole PNG, so a refusal can only come from the resource's type.
    table[2] = {"TXT", 203, "not-an-image.txt", png.data(), png.size()};
    RegisterModuleResources(&gModuleTag, table, 3);
  }
  std::vector<uint8_t> png;
  ModuleResource table[3];
};
}

TEST(IGraphicsImages, APngResourceIsDecodedOncePerProcessAndShared)
{
  ImageResources resources;
  // Two editors of the same module, as when a plug-in is open twice in one process.
  GraphicsFixture first;
  GraphicsFixture second;
  first.graphics->SetModuleHandle(&gModuleTag);
  second.graphics->SetModuleHandle(&gModuleTag);

  const int decodedBefore = EditorImageDecodeCount();
  const EditorBitmap bitmap = first.graphics->LoadEditorBitmap(201, "two-frames.png", 2, false);
  ASSERT_NE(bitmap.image, nullptr);
  EXPECT_EQ(bitmap.width, 4);
  // The size is that of the whole image, two frames of 3 rows stacked; FrameHeight divides it by
  // the frame count.
  EXPECT_EQ(bitmap.height, 6);
  EXPECT_EQ(bitmap.FrameHeight(), 3);
  // Row 4 is the second row of the second frame, as frame 1 begins at row 3. The alpha of 200 must
  // come through the PNG unchanged.
  const uint8_t* pixel = bitmap.image->PixelAt(2, 4);  // frame 1
  EXPECT_EQ(pixel[0], 1);
  EXPECT_EQ(pixel[1], 254);
  EXPECT_EQ(pixel[3], 200);

  const EditorBitmap again = second.graphics->LoadEditorBitmap(201, "two-frames.png", 2, false);
  // The same object and not an equal copy.
  EXPECT_EQ(again.image, bitmap.image);
  // At most one and not exactly one: another test in this process may have loaded image 201
  // earlier, and then nothing is decoded here.
  EXPECT_LE(EditorImageDecodeCount() - decodedBefore, 1);
}

TEST(IGraphicsImages, MissingOrUndecodableImagesDrawNothingAndDoNotCrash)
{
  ImageResources resources;
  GraphicsFixture fixture;
  fixture.graphics->SetModuleHandle(&gModuleTag);
  // One id for each way to fail: cut-off data, a resource of another type, and an id that isn't in
  // the table.
  for (int resourceId : {202, 203, 299})
  {
    const EditorBitmap bitmap = fixture.graphics->LoadEditorBitmap(resourceId, "missing", 4, false);
    EXPECT_EQ(bitmap.image, nullptr) << resourceId;
    EXPECT_EQ(bitmap.width, 0);
    // The frame count is kept as asked for even without an image, while the size is 0.
    EXPECT_EQ(bitmap.frames, 4);
    fixture.graphics->AddControl(new IBitmapControl(&fixture.plugin, 5, 5, -1, bitmap));
  }
  fixture.ShowAllParameters();
  fixture.platform->FireTimer();
  // Reports that nothing was drawn; the redraw above must already have got past all three
  // controls.
  EXPECT_FALSE(fixture.graphics->ControlAt(0)->Paint(fixture.graphics.get()));
}

TEST(IGraphicsImages, AMissingBackgroundIsOpaqueBlackOverTheWholeEditor)
{
  GraphicsFixture fixture;
  fixture.graphics->SetBackgroundImage(299, "background.png");
  ASSERT_EQ(fixture.graphics->NControls(), 1);
  IBitmapControl* background = dynamic_cast<IBitmapControl*>(fixture.graphics->ControlAt(0));
  ASSERT_NE(background, nullptr);
  // With no image to take a size from, the control covers the editor's full 200 x 100.
  EXPECT_EQ(background->Rect(), (EditorRect{0, 0, 200, 100}));
  EXPECT_EQ(background->ParamIdx(), -1);
  fixture.ShowAllParameters();
  fixture.platform->FireTimer();
  // The last pixel of the bottom right corner, so black that stops short of the edges is noticed.
  const uint8_t* pixel = fixture.graphics->Surface().PixelAt(199, 99);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[3], 255);
}

TEST(IGraphicsImages, TheBackgroundIsAnOpaqueCopyAtTheOrigin)
{
  ImageResources resources;
  GraphicsFixture fixture;
  fixture.graphics->SetModuleHandle(&gModuleTag);
  fixture.graphics->SetBackgroundImage(201, "two-frames.png");
  // The background is used as a single frame, so the rectangle takes all 6 rows and not the 3 of
  // one frame.
  EXPECT_EQ(fixture.graphics->ControlAt(0)->Rect(), (EditorRect{0, 0, 4, 6}));
  fixture.ShowAllParameters();
  fixture.platform->FireTimer();
  const uint8_t* pixel = fixture.graphics->Surface().PixelAt(3, 5);
  EXPECT_EQ(pixel[0], 1);
  // The alpha is what tells the two apart: blending over opaque black would leave 255 here.
  EXPECT_EQ(pixel[3], 200);  // copied, not blended over the black surface
}
