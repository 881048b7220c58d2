// The control classes: values from the plug-in side and from the user,
// frame choice, switches, frame switches, knobs.

#include "kit/graphics/IControl.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"
#include "tests/support/AllocationHooks.h"

using namespace graphics_test;

TEST(IControl, TheFirstShownValueIsAlsoTheDefault)
{
  TestPlugin plugin;
  IControl control(&plugin, {0, 0, 10, 10}, kLevel);
  // A negative default means that none has been set yet; the double click relies on this.
  EXPECT_LT(control.DefaultValue(), 0.0);
  // TakeDirty returns the mark and clears it. Here and below it is called for the clearing, so
  // that a later IsDirty speaks only for the call in between.
  control.TakeDirty();
  control.SetDisplayValue(0.25);
  EXPECT_EQ(control.Value(), 0.25);
  EXPECT_EQ(control.DefaultValue(), 0.25);

  control.TakeDirty();
  control.SetDisplayValue(0.25);  // the same value: no repaint
  EXPECT_FALSE(control.IsDirty());
  control.SetDisplayValue(1.5);  // clamped, marked
  EXPECT_EQ(control.Value(), 1.0);
  EXPECT_TRUE(control.TakeDirty());
  // NaN becomes 0, not the default of 0.25, and the default keeps the first shown value.
  control.SetDisplayValue(NAN);
  EXPECT_EQ(control.Value(), 0.0);
  EXPECT_EQ(control.DefaultValue(), 0.25);
  // Shown values come from the plug-in side, so they must not be echoed to the host as edits.
  EXPECT_TRUE(plugin.host.entries.empty());
}

TEST(IControl, CommittingClampsAndHandsTheValueToThePlugin)
{
  TestPlugin plugin;
  IControl bound(&plugin, {0, 0, 10, 10}, kLevel);
  bound.SetValue(1.25);
  bound.TakeDirty();
  // With false the control clamps its value and marks itself for repainting, but neither the
  // plug-in nor the host hears of it.
  bound.CommitControlValue(false);
  EXPECT_EQ(bound.Value(), 1.0);
  EXPECT_TRUE(bound.IsDirty());
  EXPECT_TRUE(plugin.host.entries.empty());

  bound.SetValue(0.75);
  bound.CommitControlValue(true);
  // 0.75 of the range -60 to 60 is -60 + 120 * 0.75 = 30.
  EXPECT_EQ(plugin.ParamAt(kLevel)->Value(), 30.0);
  // The commit alone logs just the edit. The begin and end entries around it appear when the mouse
  // events go through the graphics, as in the knob tests.
  EXPECT_EQ(plugin.host.entries, (std::vector<std::string>{"edit 1 0.75"}));
  EXPECT_EQ(plugin.changed, (std::vector<int>{kLevel}));

  // Without a parameter index the commit has nothing to set, so the count of changes stays at the
  // one from above.
  IControl unbound(&plugin, {0, 0, 10, 10});
  unbound.SetValue(0.5);
  unbound.CommitControlValue(true);
  EXPECT_EQ(plugin.changed.size(), 1u);
}

TEST(IControl, DoubleClickReturnsToTheDefaultWhenThereIsOne)
{
  TestPlugin plugin;
  IControl control(&plugin, {0, 0, 10, 10}, kLevel);
  // The negative default must not be committed as a value.
  control.HandleDoubleClick(1, 1, MouseModifiers{});  // no default yet
  EXPECT_TRUE(plugin.changed.empty());
  control.SetDisplayValue(0.5);
  // A second shown value moves the control away but not its default, so the double click has
  // something to return to.
  control.SetDisplayValue(0.9);
  control.HandleDoubleClick(1, 1, MouseModifiers{});
  EXPECT_EQ(control.Value(), 0.5);
  EXPECT_EQ(plugin.ParamAt(kLevel)->Value(), 0.0);
}

TEST(IBitmapControl, ChoosesTheFrameByRoundingValueTimesLastFrame)
{
  struct Case
  {
    double value;
    int frames;
    int frame;
  };
  // The frame is value * (frames - 1) rounded with halves going up. With 100 frames, 0.00505 gives
  // 0.49995 and frame 0, 0.00506 gives 0.50094 and frame 1, and 0.5 gives 49.5 and frame 50. A
  // single frame always gives 0.
  const Case cases[] = {
    {0.0, 100, 0},   {1.0, 100, 99},   {0.5, 100, 50},     {0.00505, 100, 0}, {0.00506, 100, 1},
    {0.49, 2, 0},    {0.5, 2, 1},      {0.55, 121, 66},    {0.75, 201, 150},  {2.0 / 3.0, 4, 2},
    {0.7491, 100, 74}, {0.3, 1, 0},    {0.0, 48, 0},       {1.0, 48, 47},
  };
  for (const Case& test : cases)
    EXPECT_EQ(IBitmapControl::FrameForValue(test.value, test.frames), test.frame)
      << test.value << " of " << test.frames;
}

TEST(IBitmapControl, PaintsTheChosenFrameAtItsPlace)
{
  GraphicsFixture fixture;
  const EditorBitmap bitmap = MakeFramesBitmap(8, 5, 10);
  // Index -1 binds no parameter, so showing the parameters leaves this control alone. The pointer
  // is handed to AddControl and is not deleted by the test.
  auto* control = new IBitmapControl(&fixture.plugin, 30, 40, -1, bitmap);
  EXPECT_EQ(control->Rect(), (EditorRect{30, 40, 38, 45}));
  EXPECT_EQ(control->TargetRect(), control->Rect());
  fixture.graphics->AddControl(control);
  fixture.ShowAllParameters();
  // 0.7 * 9 = 6.3, which rounds to 6.
  control->SetDisplayValue(0.7);  // frame 6
  // The timer brings the changed control onto the surface, so pixels are read only after it has
  // fired.
  fixture.platform->FireTimer();
  const RasterBitmap& surface = fixture.graphics->Surface();
  // The first channel of the test image is the frame number and the third is 7 in every frame, so
  // the first tells which frame was drawn and a third channel of 0 means nothing was drawn there.
  EXPECT_EQ(surface.PixelAt(30, 40)[0], 6);
  EXPECT_EQ(surface.PixelAt(37, 44)[1], 255 - 6);
  // Right and bottom are exclusive: the last painted pixel is (37, 44).
  EXPECT_EQ(surface.PixelAt(38, 44)[2], 0);  // outside the rectangle
  EXPECT_EQ(surface.PixelAt(37, 45)[2], 0);
}

TEST(ISwitchControl, ALeftClickStepsThroughTheFramesAndWraps)
{
  struct Case
  {
    int frames;
    std::vector<double> values;
  };
  // Each click adds 1 / (frames - 1), starting from the shown value 0, and a click on the last
  // frame goes back to 0. Four frames therefore pass through 1/3, 2/3 and 1 before wrapping.
  const Case cases[] = {
    {2, {1.0, 0.0, 1.0}},
    {4, {1.0 / 3.0, 2.0 / 3.0, 1.0, 0.0}},
  };
  for (const Case& test : cases)
  {
    GraphicsFixture fixture;
    // Even the four-frame control is bound to the two-state kSwitch, so the test compares the
    // control's own value and not the parameter's.
    auto* control = new ISwitchControl(&fixture.plugin, 0, 0, kSwitch, MakeFramesBitmap(24, 24, test.frames));
    fixture.graphics->AddControl(control);
    fixture.ShowAllParameters();
    for (double expected : test.values)
    {
      fixture.Click(5, 5);
      EXPECT_NEAR(control->Value(), expected, 1e-12) << test.frames << " frames";
    }
  }
}

TEST(ISwitchControl, ARightClickDoesNotToggleAndAQuickSecondClickDoes)
{
  GraphicsFixture fixture;
  auto* control = new ISwitchControl(&fixture.plugin, 0, 0, kSwitch, MakeFramesBitmap(24, 24, 2));
  fixture.graphics->AddControl(control);
  fixture.ShowAllParameters();
  MouseModifiers right;
  right.right = true;
  fixture.Click(5, 5, right);
  EXPECT_EQ(control->Value(), 0.0);
  EXPECT_EQ(fixture.plugin.ParamAt(kSwitch)->Value(), 0.0);

  const MouseModifiers left = GraphicsFixture::LeftButton();
  fixture.Click(5, 5);
  // The platform reports a quick second press as a double click. It has to toggle like a normal
  // press, or fast clicking would lose steps.
  fixture.graphics->OnMouseDoubleClick(5, 5, left);
  fixture.graphics->OnMouseUp(5, 5, left);
  EXPECT_EQ(control->Value(), 0.0);
  EXPECT_EQ(fixture.plugin.ParamAt(kSwitch)->Value(), 0.0);
  // After two toggles the value is back at 0, as if nothing had happened; the two recorded changes
  // prove that both presses counted and that the right click did not.
  EXPECT_EQ(fixture.plugin.changed.size(), 2u);
}

TEST(ISwitchFramesControl, AClickPicksTheItemOfItsRegion)
{
  struct Case
  {
    bool sideBySide;
    int x;
    int y;
    double value;
  };
  // Four frames of 144 x 24 at (59, 80): columns of 36 pixels, or rows of 6.
  const Case cases[] = {
    {true, 59, 90, 0.0},         {true, 94, 90, 0.0},        {true, 95, 90, 1.0 / 3.0},
    {true, 131, 90, 2.0 / 3.0},  {true, 202, 103, 1.0},      {false, 100, 85, 0.0},
    {false, 100, 86, 1.0 / 3.0}, {false, 100, 103, 1.0},
  };
  for (const Case& test : cases)
  {
    GraphicsFixture fixture;
    auto* control =
      new ISwitchFramesControl(&fixture.plugin, 59, 80, kChoice, MakeFramesBitmap(144, 24, 4), test.sideBySide);
    EXPECT_EQ(control->Rect(), (EditorRect{59, 80, 203, 104}));
    fixture.graphics->AddControl(control);
    fixture.ShowAllParameters();
    fixture.Click(test.x, test.y);
    EXPECT_NEAR(control->Value(), test.value, 1e-12) << test.x << "," << test.y;
    // The list has four entries, so its plain value is the item number, value * 3.
    EXPECT_NEAR(fixture.plugin.ParamAt(kChoice)->Value(), std::round(test.value * 3.0), 1e-12);
  }
}

namespace
{
// A knob on kLevel, added to the graphics of the base fixture, which is constructed first. Showing
// the parameters sets the knob to 0.5, the normalized form of 0 dB, and this first shown value
// also becomes its default; the tests below start from it.
struct KnobFixture : GraphicsFixture
{
  KnobFixture()
  {
    knob = new IKnobMultiControl(&plugin, 10, 10, kLevel, MakeFramesBitmap(64, 64, 121));
    graphics->AddControl(knob);
    ShowAllParameters();
  }
  // Presses inside the knob, which covers 10 to 74 both ways. A positive distance moves towards
  // smaller y and raises the value. The modifiers are a copy, so setting the left button does not
  // reach the caller.
  void Drag(int distanceUp, MouseModifiers modifiers)
  {
    modifiers.left = true;
    graphics->OnMouseDown(40, 40, modifiers);
    // In two moves, as a mouse reports them.
    graphics->OnMouseDrag(40, 40 - distanceUp / 2, modifiers);
    // The two moves must add up to the whole distance, whichever point the control measures each
    // from.
    graphics->OnMouseDrag(40, 40 - distanceUp, modifiers);
    graphics->OnMouseUp(40, 40 - distanceUp, modifiers);
  }
  IKnobMultiControl* knob = nullptr;
};
}

TEST(IKnobControl, DraggingSweepsTheRangeIn256PixelsOrTenTimesFinerWithShiftOrControl)
{
  struct Case
  {
    bool shift;
    bool control;
    int distanceUp;
    double value;
  };
  // From 0.5, 64 pixels add 64 / 256 = 0.25. With Shift or Control 256 pixels add 256 / 2560 =
  // 0.1. Both keys together are no finer than one: -128 / 2560 = -0.05 gives 0.45. A drag of 1000
  // pixels stops at 1.
  const Case cases[] = {
    {false, false, 128, 1.0},  {false, false, -128, 0.0}, {false, false, 64, 0.75},  {false, false, -64, 0.25},
    {true, false, 256, 0.6},   {false, true, 256, 0.6},   {true, true, -128, 0.45},  {false, false, 1000, 1.0},
  };
  for (const Case& test : cases)
  {
    KnobFixture fixture;
    MouseModifiers modifiers;
    modifiers.shift = test.shift;
    modifiers.control = test.control;
    fixture.Drag(test.distanceUp, modifiers);
    EXPECT_NEAR(fixture.knob->Value(), test.value, 1e-12) << test.distanceUp << (test.shift ? " shift" : "")
                                                          << (test.control ? " control" : "");
    EXPECT_NEAR(fixture.plugin.ParamAt(kLevel)->Value(), -60.0 + 120.0 * test.value, 1e-9);
    // Every drag has to be enclosed in one begin and end for the host, even where the value runs
    // into a limit. The edits between them are not counted.
    EXPECT_EQ(fixture.plugin.host.entries.front(), "begin 1");
    EXPECT_EQ(fixture.plugin.host.entries.back(), "end 1");
  }
}

TEST(IKnobControl, TheWheelStepsByAHundredthOrAThousandth)
{
  KnobFixture fixture;
  // Each wheel event builds on the last: 0.5 + 0.01 = 0.51, then three notches down to 0.48, then
  // two fine steps of 0.001 up to 0.482 and one down to 0.481. Errors in one step therefore carry
  // into the later checks.
  fixture.graphics->OnMouseWheel(40, 40, MouseModifiers{}, 1.0);
  EXPECT_NEAR(fixture.knob->Value(), 0.51, 1e-12);
  fixture.graphics->OnMouseWheel(40, 40, MouseModifiers{}, -3.0);
  EXPECT_NEAR(fixture.knob->Value(), 0.48, 1e-12);
  MouseModifiers shift;
  shift.shift = true;
  fixture.graphics->OnMouseWheel(40, 40, shift, 2.0);
  EXPECT_NEAR(fixture.knob->Value(), 0.482, 1e-12);
  MouseModifiers control;
  control.control = true;
  fixture.graphics->OnMouseWheel(40, 40, control, -1.0);
  EXPECT_NEAR(fixture.knob->Value(), 0.481, 1e-12);
  // This is -2.28 dB, which is no multiple of the declared step of 0.1: a continuous parameter
  // keeps the finer value, and the step does not round it.
  EXPECT_NEAR(fixture.plugin.ParamAt(kLevel)->Value(), -60.0 + 120.0 * 0.481, 1e-9);
  EXPECT_EQ(fixture.plugin.changed.size(), 4u);
}

TEST(IKnobControl, DoubleClickReturnsToTheDefault)
{
  KnobFixture fixture;
  // Moves the knob to 0.5 + 40 / 256 = 0.65625, so that the return to 0.5 can be seen.
  fixture.Drag(40, MouseModifiers{});
  ASSERT_NE(fixture.knob->Value(), 0.5);
  // Drops the drag's entries, so the exact comparison below covers the double click alone.
  fixture.plugin.host.entries.clear();
  fixture.graphics->OnMouseDoubleClick(40, 40, GraphicsFixture::LeftButton());
  fixture.graphics->OnMouseUp(40, 40, GraphicsFixture::LeftButton());
  EXPECT_EQ(fixture.knob->Value(), 0.5);
  EXPECT_EQ(fixture.plugin.ParamAt(kLevel)->Value(), 0.0);
  EXPECT_EQ(fixture.plugin.host.entries, (std::vector<std::string>{"begin 1", "edit 1 0.5", "end 1"}));
}

TEST(ITextControl, ReplacingTheTextMarksOnlyADifferentText)
{
  TestPlugin plugin;
  EditorTextStyle style;
  ITextControl control(&plugin, {0, 0, 40, 12}, style, "");
  EXPECT_EQ(control.ShownText(), "");
  control.TakeDirty();
  control.SetShownText("");
  EXPECT_FALSE(control.IsDirty());
  control.SetShownText("-6.02");
  EXPECT_EQ(control.ShownText(), "-6.02");
  EXPECT_TRUE(control.TakeDirty());
  control.SetShownText("-6.02");
  EXPECT_FALSE(control.IsDirty());
  // A null text is accepted and shows as an empty one.
  control.SetShownText(nullptr);
  EXPECT_EQ(control.ShownText(), "");
}

TEST(ITextControl, TextsLiveInABufferMadeAtConstruction)
{
  GraphicsFixture fixture;
  EditorTextStyle style;
  // Longer than the minimum buffer, so one control must size its buffer by the text, 50 characters
  // plus the terminator, while the short text gets the minimum.
  const std::string longText(50, 'v');
  auto* control = new ITextControl(&fixture.plugin, {0, 0, 100, 12}, style, longText.c_str());
  fixture.graphics->AddControl(control);
  auto* shortOne = new ITextControl(&fixture.plugin, {0, 20, 100, 32}, style, "V. 1.1.4");
  fixture.graphics->AddControl(shortOne);
  EXPECT_EQ(control->TextCapacity(), 51u);
  EXPECT_EQ(control->ShownText(), longText);
  EXPECT_EQ(shortOne->TextCapacity(), ITextControl::kMinTextCapacity);

  // Replacing allocates nothing; a longer text is cut to the buffer.
  long allocations = 0;
  {
    // Only the replacements may run inside this scope. The count is read before the scope ends and
    // checked outside it, so that allocations made by the test framework are not included.
    allocation_hooks::CountingScope counting;
    shortOne->SetShownText("-6.02");
    shortOne->SetShownText(longText.c_str());
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);
  // One place of the buffer is kept for the terminator.
  EXPECT_EQ(shortOne->ShownText(), longText.substr(0, ITextControl::kMinTextCapacity - 1));
  char small[4];
  shortOne->CopyShownText(small, sizeof(small));
  // Copying out cuts in the same way: four bytes hold three characters and the terminator.
  EXPECT_STREQ(small, "vvv");

  // Paint draws from its own whole copy.
  shortOne->SetShownText("-12.04");
  fixture.ShowAllParameters();
  fixture.platform->FireTimer();
  // The painted copy is filled by painting, so it is read only after the drawing is prepared and
  // the timer has fired.
  EXPECT_STREQ(shortOne->PaintedText(), "-12.04");
  EXPECT_STREQ(control->PaintedText(), longText.c_str());
}
