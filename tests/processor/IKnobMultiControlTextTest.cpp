// The knob with its value text: where the text box goes for each label
// position, what the text says, and where presses go.

#include "processor/IKnobMultiControlText.h"

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

namespace
{
// The tests rely on both values: the size of 12 enters the expected text boxes, and the light
// colour sets text pixels apart from the knob frames.
EditorTextStyle PanelStyle()
{
  EditorTextStyle style;
  style.size = 12;
  style.color = {255, 220, 220, 220};
  return style;
}

// The label lies over the knob by default, so text and knob compete for the same pixels and
// presses. The 64 x 64 frames at (136, 235) give the knob the box up to (200, 299) that the tests
// count from.
struct KnobTextFixture : GraphicsFixture
{
  explicit KnobTextFixture(int labelPosition = kLabelOver, bool showUnitLabel = true)
  {
    knob = new IKnobMultiControlText(&plugin, 136, 235, kLevel, MakeFramesBitmap(64, 64, 121), PanelStyle(),
                                     showUnitLabel, labelPosition, 0);
    // The new graphics brings its own platform, so the platform pointer has to be fetched again
    // before anything uses it.
    graphics = std::make_unique<IGraphics>(&plugin, 264, 513, 0, std::make_unique<HeadlessEditorPlatform>());
    platform = static_cast<HeadlessEditorPlatform*>(graphics->Platform());
    graphics->AddControl(knob);
    // Comes after AddControl so that the knob is there to receive its value. This first value is
    // also the one a double click returns to.
    ShowAllParameters();
  }
  void Paint()
  {
    // Marking comes first, since the timer tick is what draws the marked controls.
    graphics->MarkAllControlsDirty();
    platform->FireTimer();
  }
  IKnobMultiControlText* knob = nullptr;
};
}

// The target is the knob's box widened to take in the text box, so that presses on a label outside
// the knob still arrive.
TEST(IKnobMultiControlText, PlacesTheTextBoxAndWidensTheTargetByLabelPosition)
{
  struct Case
  {
    int position;
    int offset;
    EditorRect textBox;
    EditorRect target;
  };
  // The knob spans 136 to 200 and 235 to 299. Over, left and right start the text half its size
  // above the middle: 267 - 6 = 261. Below starts 4 under the knob plus the offset: 299 + 4 + 5 =
  // 308. An unknown position gives an all-zero box and leaves the target at the knob, not
  // stretched to the origin.
  const Case cases[] = {
    {kLabelBelow, 0, {136, 303, 200, 319}, {136, 235, 200, 319}},
    {kLabelAbove, 0, {136, 215, 200, 235}, {136, 215, 200, 299}},
    {kLabelOver, 0, {136, 261, 200, 277}, {136, 235, 200, 299}},
    {kLabelLeft, 0, {72, 261, 136, 277}, {72, 235, 200, 299}},
    {kLabelRight, 0, {202, 261, 210, 277}, {136, 235, 210, 299}},
    {kLabelBelow, 5, {136, 308, 200, 324}, {136, 235, 200, 324}},
    {kLabelAbove, 5, {136, 215, 200, 235}, {136, 215, 200, 299}},  // only below uses the offset
    {kLabelOver, 5, {136, 261, 200, 277}, {136, 235, 200, 299}},
    {kLabelLeft, 5, {72, 261, 136, 277}, {72, 235, 200, 299}},
    {kLabelRight, 5, {202, 261, 210, 277}, {136, 235, 210, 299}},
    {5, 0, {0, 0, 0, 0}, {136, 235, 200, 299}},
    {-1, 0, {0, 0, 0, 0}, {136, 235, 200, 299}},
  };
  TestPlugin plugin;
  for (const Case& test : cases)
  {
    IKnobMultiControlText knob(&plugin, 136, 235, kLevel, MakeFramesBitmap(64, 64, 121), PanelStyle(), true,
                               test.position, test.offset);
    EXPECT_EQ(knob.ValueTextBox(), test.textBox) << "position " << test.position << " offset " << test.offset;
    EXPECT_EQ(knob.TargetRect(), test.target) << "position " << test.position << " offset " << test.offset;
    // The control's own rectangle and the knob's box stay put for each label position; only the
    // target grows.
    EXPECT_EQ(knob.Rect(), (EditorRect{136, 235, 200, 299}));
    EXPECT_EQ(knob.KnobBox(), (EditorRect{136, 235, 200, 299}));
    EXPECT_FALSE(knob.IsValueEntryDisabled());
  }
}

TEST(IKnobMultiControlText, ARightLabelOnAWideKnobHasNoWidthUntilMeasured)
{
  TestPlugin plugin;
  // 6 x 12 = 72 <= 80: the box (x + 82, ..., x + 74, ...) holds nothing.
  IKnobMultiControlText knob(&plugin, 10, 10, kLevel, MakeFramesBitmap(80, 20, 3), PanelStyle(), true, kLabelRight, 0);
  // With x = 10 the left edge is 10 + 82 = 92 and the right edge 10 + 74 = 84. The edges are
  // crossed, so no point can lie between them, not even 88.
  EXPECT_EQ(knob.ValueTextBox(), (EditorRect{92, 14, 84, 30}));
  EXPECT_FALSE(knob.ValueTextBox().Contains(88, 20));
  EXPECT_EQ(knob.TargetRect().right, 84);
}

TEST(IKnobMultiControlText, TheTextIsTheDisplayTextWithTheUnitLabel)
{
  struct Case
  {
    double level;
    bool showUnitLabel;
    const char* text;
  };
  // One decimal is shown, so 6.04 reads 6.0, and without the unit label the bare number remains.
  const Case cases[] = {{0.0, true, "0.0 dB"}, {-60.0, true, "-60.0 dB"}, {6.04, true, "6.0 dB"}, {6.0, false, "6.0"}};
  for (const Case& test : cases)
  {
    KnobTextFixture fixture(kLabelOver, test.showUnitLabel);
    fixture.plugin.ParamAt(kLevel)->SetValue(test.level);
    fixture.Paint();
    EXPECT_EQ(fixture.knob->ValueText(), test.text);
  }
}

// Painting replaces the 16 high layout box by the measured text: the top stays at 261 and the
// width shrinks around the knob's middle, (136 + 200) / 2 = 168. Ranges are used where the exact
// size depends on the font's rendering.
TEST(IKnobMultiControlText, PaintMeasuresTheTextIntoTheTopOfTheBoxCentred)
{
  KnobTextFixture fixture;
  fixture.Paint();
  const EditorRect box = fixture.knob->ValueTextBox();
  EXPECT_EQ(box.top, 261);
  EXPECT_GE(box.Height(), 13);
  EXPECT_LE(box.Height(), 15);
  EXPECT_NEAR((box.left + box.right) / 2.0, 168.0, 1.0);
  EXPECT_GE(box.Width(), 33);  // "0.0 dB"
  EXPECT_LE(box.Width(), 37);
  fixture.Paint();
  // If each paint measured from the last result in a way that shifted it, the text would creep
  // across the knob.
  EXPECT_EQ(fixture.knob->ValueTextBox(), box);  // stable from paint to paint

  // Light text pixels over the knob lie in the measured box.
  const RasterBitmap& surface = fixture.graphics->Surface();
  int light = 0;
  for (int y = 235; y < 299; ++y)
    for (int x = 136; x < 200; ++x)
      if (surface.PixelAt(x, y)[2] > 100)  // the knob frames have blue 7
      {
        ++light;
        // One pixel of slack on each side allows for the soft edges of the glyphs.
        EXPECT_TRUE(x >= box.left - 1 && x <= box.right && y >= box.top - 1 && y <= box.bottom) << x << "," << y;
      }
  // Without a minimum, a paint that drew no text at all would pass the loop above.
  EXPECT_GT(light, 30);
}

TEST(IKnobMultiControlText, AnEmptyDisplayTextDrawsNothingNotEvenTheUnit)
{
  // A list parameter whose value 0 has an empty display text but a unit, so a unit drawn on its
  // own would be noticed.
  class EmptyTextPlugin final : public IPlugBase
  {
  public:
    EmptyTextPlugin() : IPlugBase(PluginCreationInfo{}, 1, "2-2", 0, "Test", "", "Maker", 1, 1, 2, 0, false, 0)
    {
      ParamAt(0)->DeclareListParameter("Blank", 0, 2, "units");
      ParamAt(0)->AddDisplayText(0, "");
    }
  } plugin;
  IGraphics graphics(&plugin, 264, 513, 0, std::make_unique<HeadlessEditorPlatform>());
  auto* knob = new IKnobMultiControlText(&plugin, 136, 235, 0, MakeFramesBitmap(64, 64, 3), PanelStyle(), true,
                                         kLabelOver, 0);
  graphics.AddControl(knob);
  graphics.ShowParameterInEditor(0, 0.0, true);
  graphics.PrepareDraw();
  graphics.OnRedrawTick();
  // The text is a single blank and not "units": an empty display text drops the unit as well.
  EXPECT_EQ(knob->ValueText(), " ");
  EXPECT_EQ(knob->ValueTextBox(), (EditorRect{136, 261, 200, 277}));  // not measured
  EXPECT_TRUE(knob->Paint(&graphics));
  // Blue is 7 throughout the knob frames, so a single text pixel would break the equality.
  for (int y = 235; y < 299; ++y)
    for (int x = 136; x < 200; ++x)
      ASSERT_EQ(graphics.Surface().PixelAt(x, y)[2], 7) << x << "," << y;
}

// The text box decides where a press goes. Inside it the entry opens; elsewhere the press starts a
// drag, which reports begin, edit and end to the host even without movement.
TEST(IKnobMultiControlText, APressInTheTextOpensTheEntryAndElsewhereGrabsTheKnob)
{
  KnobTextFixture fixture;
  // Before any paint the layout box counts; its right and bottom edges lie outside.
  fixture.graphics->OnMouseDown(199, 276, GraphicsFixture::LeftButton());
  EXPECT_TRUE(fixture.platform->IsTextEntryOpen());
  EXPECT_EQ(fixture.platform->EntryBox(), (EditorRect{136, 261, 200, 277}));
  fixture.graphics->OnMouseUp(199, 276, GraphicsFixture::LeftButton());
  // Closes the entry, so that the next check can tell whether the click at row 277 opened one.
  fixture.platform->PressEscape();

  fixture.plugin.host.entries.clear();
  fixture.Click(150, 277);
  EXPECT_FALSE(fixture.platform->IsTextEntryOpen());
  // The knob's drag with no distance: the unchanged value, committed.
  EXPECT_EQ(fixture.plugin.host.entries, (std::vector<std::string>{"begin 1", "edit 1 0.5", "end 1"}));

  // After a paint only the measured text opens the entry: not beside it, not
  // at its right edge.
  fixture.Paint();
  const EditorRect box = fixture.knob->ValueTextBox();
  for (auto [x, y] : {std::pair{box.left - 2, box.top + 2}, std::pair{box.right, box.top + 2}})
  {
    fixture.plugin.host.entries.clear();
    fixture.Click(x, y);
    EXPECT_FALSE(fixture.platform->IsTextEntryOpen()) << x << "," << y;
    EXPECT_EQ(fixture.plugin.host.entries.size(), 3u);
  }
  fixture.Click(box.left + 1, box.top + 2);
  EXPECT_TRUE(fixture.platform->IsTextEntryOpen());
  // The entry starts with the number alone, although the knob shows "0.0 dB".
  EXPECT_EQ(fixture.platform->TextEntryContents(), "0.0");
  fixture.platform->TypeText("12.5");
  fixture.platform->PressEnter();
  EXPECT_NEAR(fixture.plugin.ParamAt(kLevel)->Value(), 12.5, 1e-9);
}

TEST(IKnobMultiControlText, AnAllZeroTextBoxSendsEveryPressToTheKnob)
{
  // 7 is no label position, so the text box is all zero. The second press lands in the middle of
  // the knob, where a label over it would have opened the entry.
  KnobTextFixture fixture(7);
  fixture.Click(137, 236);
  EXPECT_FALSE(fixture.platform->IsTextEntryOpen());
  fixture.Click(168, 268);
  EXPECT_FALSE(fixture.platform->IsTextEntryOpen());
  // One change for each click shows that both presses reached the knob and were not just ignored.
  EXPECT_EQ(fixture.plugin.changed.size(), 2u);
}

TEST(IKnobMultiControlText, DoubleClickReturnsToTheFirstShownValue)
{
  KnobTextFixture fixture;
  fixture.plugin.ParamAt(kLevel)->SetValue(24.0);
  // The fixture has already shown 0.0, and showing 24.0 afterwards must not replace that as the
  // value to return to.
  fixture.graphics->ShowParameterInEditor(kLevel, 24.0, false);
  fixture.plugin.host.entries.clear();
  // Row 240 lies above the text box, which starts at 261, so the double click meets the knob and
  // not the text.
  fixture.graphics->OnMouseDoubleClick(150, 240, GraphicsFixture::LeftButton());
  fixture.graphics->OnMouseUp(150, 240, GraphicsFixture::LeftButton());
  // 0.5 is the position of 0.0 dB on the control's scale; the parameter itself holds the plain
  // 0.0.
  EXPECT_EQ(fixture.knob->Value(), 0.5);
  EXPECT_EQ(fixture.plugin.ParamAt(kLevel)->Value(), 0.0);
  EXPECT_EQ(fixture.plugin.host.entries, (std::vector<std::string>{"begin 1", "edit 1 0.5", "end 1"}));
}
