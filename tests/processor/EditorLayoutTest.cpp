// The plug-in's editor as its constructor builds it: the controls, their
// places and parameters, what the object records, the values shown, and the
// clicks that the layout relies on.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/graphics/EditorImageCache.h"
#include "kit/graphics/HeadlessEditorPlatform.h"
#include "kit/graphics/IGraphics.h"
#include "processor/IKnobMultiControlText.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"
#include "tests/support/AllocationHooks.h"

namespace
{
// A dynamic_cast also succeeds for a base class, so the more special kinds are asked first. A
// switch, for example, passes the cast to IBitmapControl too and would be called "bitmap" if that
// question came earlier.
const char* KindOf(IControl* control)
{
  if (dynamic_cast<IReadOutControl*>(control))
    return "readout";
  if (dynamic_cast<ICaptionControl*>(control))
    return "caption";
  if (dynamic_cast<ITextControl*>(control))
    return "text";
  if (dynamic_cast<IKnobMultiControlText*>(control))
    return "knob";
  if (dynamic_cast<ISwitchFramesControl*>(control))
    return "frames";
  if (dynamic_cast<ISwitchControl*>(control))
    return "switch";
  if (dynamic_cast<IBitmapControl*>(control))
    return "bitmap";
  return "other";
}

// Frame count and whole-image size of a control's image; 0 for text controls.
struct ImageShape
{
  // The size is that of the whole strip, not of one frame. The gain knob has 121 frames of 64
  // pixels stacked downwards, so its height is 121 * 64 = 7744.
  int frames;
  int width;
  int height;
  // EXPECT_EQ needs this operator; the defaulted one compares the three numbers in turn.
  bool operator==(const ImageShape&) const = default;
};

// Knobs keep their image outside IBitmapControl, hence the second cast. Controls that pass neither
// cast get three zeros, equal to kNoImage.
ImageShape ShapeOf(IControl* control)
{
  if (auto* bitmap = dynamic_cast<IBitmapControl*>(control))
    return {bitmap->Bitmap().frames, bitmap->Bitmap().width, bitmap->Bitmap().height};
  if (auto* knob = dynamic_cast<IKnobMultiControl*>(control))
    return {knob->Bitmap().frames, knob->Bitmap().width, knob->Bitmap().height};
  return {0, 0, 0};
}

// Builds a plug-in with its editor for one test. Members are initialised in the order of their
// declaration, so `plugin` has to stay above `graphics`, whose initialiser calls into it.
// `graphics` is a plain pointer obtained from the plug-in, which must outlive its use. `platform`
// stays null if the editor runs on another platform class.
struct EditorFixture
{
  EditorFixture() : plugin(CreatePluginInstance()), graphics(plugin->EditorGraphics())
  {
    platform = dynamic_cast<HeadlessEditorPlatform*>(graphics->Platform());
  }
  // Press and release fall on the same point, so no drag is involved. Exactly one button is set:
  // passing false for `left` makes it a right click.
  void Click(int x, int y, bool left = true)
  {
    MouseModifiers modifiers;
    modifiers.left = left;
    modifiers.right = !left;
    graphics->OnMouseDown(x, y, modifiers);
    graphics->OnMouseUp(x, y, modifiers);
  }
  std::unique_ptr<MorvekLintora> plugin;
  IGraphics* graphics;
  HeadlessEditorPlatform* platform = nullptr;
};

constexpr ImageShape kBackground{1, 264, 513};
constexpr ImageShape kOnOff{2, 24, 48};
// Meter and hold strips have frames 424 pixels high, the height of the rectangles from 18 to 442:
// 100 * 424 = 42400 and 48 * 424 = 20352.
constexpr ImageShape kMeter{100, 8, 42400};
constexpr ImageShape kHold{48, 8, 20352};
constexpr ImageShape kNoImage{0, 0, 0};
}

TEST(EditorLayout, TheGraphicsAre264By513At25FramesPerSecondOnTheHeadlessPlatform)
{
  EditorFixture fixture;
  ASSERT_NE(fixture.graphics, nullptr);
  EXPECT_EQ(fixture.graphics->Width(), 264);
  EXPECT_EQ(fixture.graphics->Height(), 513);
  EXPECT_EQ(fixture.graphics->FrameRate(), 25);
  // The interval follows from the frame rate: 1000 ms / 25 = 40 ms.
  EXPECT_EQ(fixture.graphics->RedrawIntervalMs(), 40);
  EXPECT_EQ(fixture.graphics->ModuleHandle(), PluginModuleHandle);
  EXPECT_NE(fixture.platform, nullptr);
  EXPECT_EQ(fixture.graphics->Surface().Width(), 264);  // drawing prepared by the installation
}

TEST(EditorLayout, EveryControlInItsPlace)
{
  struct Case
  {
    const char* kind;
    EditorRect rect;
    EditorRect target;
    int paramIdx;
    ImageShape image;
  };
  // The row number is the control's index, and other tests rely on it: 8 to 10 are the knobs, 14
  // and 15 the readouts, 16 to 19 the meters, 20 to 23 the holds, 24 the version text. Holds share
  // the meters' rectangles and come later because they are drawn over them. A parameter of -1
  // means the control is bound to none. Right and bottom edges lie just outside: 114 to 138 is 24
  // pixels.
  const Case cases[] = {
    {"bitmap", {0, 0, 264, 513}, {0, 0, 264, 513}, -1, kBackground},
    {"switch", {114, 14, 138, 38}, {114, 14, 138, 38}, kDcBlock, kOnOff},
    {"switch", {181, 14, 205, 38}, {181, 14, 205, 38}, kMute, kOnOff},
    {"frames", {59, 80, 203, 104}, {59, 80, 203, 104}, kChannelSelector, {4, 144, 96}},
    {"switch", {97, 145, 121, 169}, {97, 145, 121, 169}, kPhaseRevL, kOnOff},
    {"switch", {178, 145, 202, 169}, {178, 145, 202, 169}, kPhaseRevR, kOnOff},
    {"frames", {58, 207, 202, 223}, {58, 207, 202, 223}, kAutoGainMode, {2, 144, 32}},
    {"switch", {93, 235, 117, 259}, {93, 235, 117, 259}, kAutoGainOn, kOnOff},
    {"knob", {136, 235, 200, 299}, {136, 235, 200, 299}, kGainLevel, {121, 64, 7744}},
    {"knob", {59, 337, 123, 401}, {59, 337, 123, 401}, kPan, {201, 64, 12864}},
    {"knob", {140, 337, 204, 401}, {140, 337, 204, 401}, kStereoWidth, {201, 64, 12864}},
    {"switch", {93, 438, 117, 462}, {93, 438, 117, 462}, kClip, kOnOff},
    {"switch", {177, 438, 201, 462}, {177, 438, 201, 462}, kLimit, kOnOff},
    {"caption", {62, 276, 94, 288}, {62, 276, 94, 288}, kAutoGainLevel, kNoImage},
    {"readout", {17, 467, 37, 477}, {17, 467, 37, 477}, -1, kNoImage},
    {"readout", {229, 467, 249, 477}, {229, 467, 249, 477}, -1, kNoImage},
    {"bitmap", {24, 18, 32, 442}, {24, 18, 32, 442}, -1, kMeter},
    {"bitmap", {36, 18, 44, 442}, {36, 18, 44, 442}, -1, kMeter},
    {"bitmap", {238, 18, 246, 442}, {238, 18, 246, 442}, -1, kMeter},
    {"bitmap", {250, 18, 258, 442}, {250, 18, 258, 442}, -1, kMeter},
    {"bitmap", {24, 18, 32, 442}, {24, 18, 32, 442}, -1, kHold},
    {"bitmap", {36, 18, 44, 442}, {36, 18, 44, 442}, -1, kHold},
    {"bitmap", {238, 18, 246, 442}, {238, 18, 246, 442}, -1, kHold},
    {"bitmap", {250, 18, 258, 442}, {250, 18, 258, 442}, -1, kHold},
    {"text", {163, 491, 243, 502}, {163, 491, 243, 502}, -1, kNoImage},
  };
  EditorFixture fixture;
  ASSERT_EQ(fixture.graphics->NControls(), 25);
  for (int index = 0; index < 25; ++index)
  {
    const Case& test = cases[index];
    IControl* control = fixture.graphics->ControlAt(index);
    // The ASSERT ends the test on a missing control, as the lines below use the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(KindOf(control), test.kind) << "control " << index;
    EXPECT_EQ(control->Rect(), test.rect) << "control " << index;
    EXPECT_EQ(control->TargetRect(), test.target) << "control " << index;
    EXPECT_EQ(control->ParamIdx(), test.paramIdx) << "control " << index;
    EXPECT_EQ(ShapeOf(control), test.image) << "control " << index;
  }
  // An index just past the last control gives null instead of reading beyond the list.
  EXPECT_EQ(fixture.graphics->ControlAt(25), nullptr);
}

TEST(EditorLayout, TheObjectRecordsTheMetersHoldsAndReadouts)
{
  EditorFixture fixture;
  for (int meter = 0; meter < 4; ++meter)
  {
    // Both groups must be consecutive, as the plug-in finds them by meter number: meter 2 is
    // control 18 and its hold is control 22.
    EXPECT_EQ(fixture.plugin->MeterControlIdx(meter), 16 + meter);
    EXPECT_EQ(fixture.plugin->HoldControlIdx(meter), 20 + meter);
  }
  EXPECT_EQ(fixture.plugin->PeakReadout(), fixture.graphics->ControlAt(14));
  EXPECT_EQ(fixture.plugin->RmsReadout(), fixture.graphics->ControlAt(15));
}

TEST(EditorLayout, EveryBoundControlShowsItsParameterFromTheStart)
{
  EditorFixture fixture;
  for (int index = 0; index < fixture.graphics->NControls(); ++index)
  {
    IControl* control = fixture.graphics->ControlAt(index);
    double expected = -1.0;  // unbound controls were never shown a value
    switch (control->ParamIdx())
    {
    case kGainLevel:
    case kPan:
    case kStereoWidth:
      // Controls hold values normalised to 0..1. The gain's 0 dB lies in the middle of -60 to 60
      // dB: (0 + 60) / 120 = 0.5. Pan and width also start in the middle, at 0 and 100.
      expected = 0.5;
      break;
    case kAutoGainLevel:
      // This is the normalised place of the default level, which the entry field shows as -6.
      expected = 0.9;
      break;
    case -1:
      break;
    default:
      expected = 0.0;
      break;
    }
    // -1.0 serves as a mark for "not bound". Such a control is checked for a negative default,
    // while a bound one must have its parameter's value both as its current value and as its
    // default.
    if (expected >= 0.0)
    {
      EXPECT_NEAR(control->Value(), expected, 1e-12) << "control " << index;
      EXPECT_NEAR(control->DefaultValue(), expected, 1e-12) << "control " << index;
    }
    else
    {
      EXPECT_LT(control->DefaultValue(), 0.0) << "control " << index;
    }
  }
}

TEST(EditorLayout, TheKnobsValueTextsSitOverTheKnobs)
{
  EditorFixture fixture;
  // The boxes are as wide as their knobs, 16 pixels high, and begin 26 pixels below the knob's
  // top: 235 + 26 = 261 and 337 + 26 = 363.
  const EditorRect expected[] = {{136, 261, 200, 277}, {59, 363, 123, 379}, {140, 363, 204, 379}};
  for (int knob = 0; knob < 3; ++knob)
  {
    auto* control = dynamic_cast<IKnobMultiControlText*>(fixture.graphics->ControlAt(8 + knob));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ValueTextBox(), expected[knob]);
  }
  // The texts are read after a forced redraw, so they are the ones belonging to the values just
  // painted.
  fixture.graphics->MarkAllControlsDirty();
  fixture.platform->FireTimer();
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(fixture.graphics->ControlAt(8))->ValueText(), "0.0 dB");
  // The pan text ends in a space with no unit after it. The comparison is exact, so the space
  // counts.
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(fixture.graphics->ControlAt(9))->ValueText(), "0 ");
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(fixture.graphics->ControlAt(10))->ValueText(), "100 %");
}

TEST(EditorLayout, TheTextsStartAsTheLayoutSetsThem)
{
  EditorFixture fixture;
  EXPECT_EQ(fixture.plugin->PeakReadout()->ShownText(), "");
  EXPECT_EQ(fixture.plugin->RmsReadout()->ShownText(), "");
  auto* version = dynamic_cast<ITextControl*>(fixture.graphics->ControlAt(24));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->ShownText(), "V. 1.1.4");
  const EditorTextStyle& style = version->TextStyle();
  // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
  EXPECT_STREQ(style.fontName, "Arial");
  EXPECT_EQ(style.size, 12);
  EXPECT_EQ(style.color, (EditorColor{255, 220, 220, 220}));
  EXPECT_EQ(style.entryBackgroundColor, kEditorColorWhite);
  EXPECT_EQ(style.entryForegroundColor, kEditorColorBlack);
  EXPECT_EQ(style.alignment, kAlignCentre);
  EXPECT_EQ(style.style, kFontNormal);
  EXPECT_EQ(style.quality, kQualityDefault);
}

TEST(EditorLayout, SelectorColumnsSplitWhereTheLabelsDo)
{
  struct Case
  {
    int x;
    int y;
    int paramIdx;
    double plain;
  };
  // The points lie on both sides of each column edge. The channel selector is 144 pixels wide with
  // 4 items, so a column takes 36: 59 + 36 = 95 is the first pixel of item 1, and 94 the last of
  // item 0. The mode selector has two columns of 72, which puts its edge at 58 + 72 = 130. The
  // points at 202 and 201 are the last pixels inside the two controls.
  const Case cases[] = {
    {59, 90, kChannelSelector, 0.0},  {94, 90, kChannelSelector, 0.0},  {95, 90, kChannelSelector, 1.0},
    {130, 90, kChannelSelector, 1.0}, {131, 90, kChannelSelector, 2.0}, {166, 90, kChannelSelector, 2.0},
    {167, 90, kChannelSelector, 3.0}, {202, 90, kChannelSelector, 3.0}, {58, 215, kAutoGainMode, 0.0},
    {129, 215, kAutoGainMode, 0.0},   {130, 215, kAutoGainMode, 1.0},   {201, 215, kAutoGainMode, 1.0},
  };
  for (const Case& test : cases)
  {
    // A new plug-in for each point keeps an earlier click from deciding the result of a later one.
    EditorFixture fixture;
    fixture.plugin->ParamAt(test.paramIdx)->SetValue(test.plain == 0.0 ? 1.0 : 0.0);  // from another item
    fixture.Click(test.x, test.y);
    EXPECT_EQ(fixture.plugin->ParamAt(test.paramIdx)->Value(), test.plain) << "x = " << test.x;
  }
}

TEST(EditorLayout, SwitchesToggleTheirParameters)
{
  struct Case
  {
    int x;
    int y;
    int paramIdx;
  };
  const Case cases[] = {{120, 20, kDcBlock},  {190, 20, kMute},  {100, 150, kPhaseRevL},
                        {190, 150, kPhaseRevR}, {100, 450, kClip}, {190, 450, kLimit}};
  for (const Case& test : cases)
  {
    EditorFixture fixture;
    fixture.Click(test.x, test.y);
    EXPECT_EQ(fixture.plugin->ParamAt(test.paramIdx)->Value(), 1.0) << test.paramIdx;
    // A second click at the same point must bring the value back, which a control that merely sets
    // 1 would fail.
    fixture.Click(test.x, test.y);
    EXPECT_EQ(fixture.plugin->ParamAt(test.paramIdx)->Value(), 0.0) << test.paramIdx;
  }
}

TEST(EditorLayout, DoubleClickingTheGainKnobReturnsItToZeroDecibels)
{
  EditorFixture fixture;
  MouseModifiers left;
  left.left = true;
  fixture.graphics->OnMouseDown(150, 240, left);
  fixture.graphics->OnMouseDrag(150, 200, left);
  fixture.graphics->OnMouseUp(150, 200, left);
  // Dragging up raises the value, and 256 pixels cover the full range of 120 dB. From 240 to 200
  // is 40 pixels, so 0 dB becomes 120 * 40 / 256 = 18.75 dB.
  EXPECT_NEAR(fixture.plugin->ParamAt(kGainLevel)->Value(), 120.0 * 40.0 / 256.0, 1e-9);
  // The drag has moved the gain away from its default first; otherwise a double click without
  // effect would pass. The result is compared exactly, with no tolerance.
  fixture.graphics->OnMouseDoubleClick(150, 240, left);
  fixture.graphics->OnMouseUp(150, 240, left);
  EXPECT_EQ(fixture.plugin->ParamAt(kGainLevel)->Value(), 0.0);
}

TEST(EditorLayout, TheAutoGainLevelEntryOpensCentredOnItsDisplay)
{
  EditorFixture fixture;
  fixture.Click(70, 280);
  ASSERT_TRUE(fixture.platform->IsTextEntryOpen());
  // The entry is 40 by 16 pixels around the centre of the caption. The caption from (62, 276) to
  // (94, 288) has its centre at (78, 282), giving 58 to 98 and 274 to 290.
  EXPECT_EQ(fixture.platform->EntryBox(), (EditorRect{58, 274, 98, 290}));
  EXPECT_EQ(fixture.platform->TextEntryContents(), "-6");
  // The typed text takes the place of the old "-6", and the parameter is checked once Enter has
  // been pressed.
  fixture.platform->TypeText("-18");
  fixture.platform->PressEnter();
  EXPECT_EQ(fixture.plugin->ParamAt(kAutoGainLevel)->Value(), -18.0);
}

TEST(EditorLayout, APressOnAReadoutRaisesItsRequestOnly)
{
  EditorFixture fixture;
  fixture.Click(20, 470);
  // The second readout is pressed with the right button: either button raises the request.
  fixture.Click(240, 470, false);
  EXPECT_TRUE(fixture.plugin->PeakReadout()->TakeResetRequest());
  EXPECT_TRUE(fixture.plugin->RmsReadout()->TakeResetRequest());
  // Taking a request clears it, so one press is reported once. The same call two lines above
  // returned true.
  EXPECT_FALSE(fixture.plugin->PeakReadout()->TakeResetRequest());
}

TEST(EditorLayout, ASecondObjectBuildsItsOwnControlsOnTheSameImages)
{
  EditorFixture first;
  // The count is taken after the first editor has loaded its images. Any decoding done for the
  // second one would raise it.
  const int decoded = EditorImageDecodeCount();
  EditorFixture second;
  EXPECT_EQ(EditorImageDecodeCount(), decoded);
  EXPECT_NE(first.graphics, second.graphics);
  // These indices cover the background, a switch, a knob, a meter and a hold, which have different
  // images.
  for (int index : {0, 1, 8, 16, 20})
  {
    EXPECT_NE(first.graphics->ControlAt(index), second.graphics->ControlAt(index));
    const auto* firstBitmap = dynamic_cast<IBitmapControl*>(first.graphics->ControlAt(index));
    const auto* secondBitmap = dynamic_cast<IBitmapControl*>(second.graphics->ControlAt(index));
    // The cast gives null for a control that is not an IBitmapControl, such as the knob at 8;
    // there the test checks just that the two control objects differ.
    if (firstBitmap)
    {
      ASSERT_NE(firstBitmap->Bitmap().image, nullptr);
      EXPECT_EQ(firstBitmap->Bitmap().image, secondBitmap->Bitmap().image);
    }
  }
}

TEST(EditorLayout, MissingImagesLeaveEveryControlInPlaceAndDrawNothing)
{
  // A module whose images are all missing: the store remembers that before
  // the module's table is registered.
  static int missingModule = 0;
  // The address of `missingModule` serves as a handle that no other module shares, so what the
  // store remembers for it doesn't touch the plug-in's real images.
  void* const savedHandle = PluginModuleHandle;
  for (int resourceId = 101; resourceId <= 109; ++resourceId)
    EXPECT_EQ(LoadEditorImage(&missingModule, resourceId), nullptr);
  PluginModuleHandle = &missingModule;
  EditorFixture fixture;
  // The global handle is put back straight after the constructor has used it, and before the first
  // ASSERT. A failing ASSERT leaves the test at once, and later tests would then build their
  // editors without images.
  PluginModuleHandle = savedHandle;

  ASSERT_EQ(fixture.graphics->NControls(), 25);
  // Positions and sizes must come from the layout, as there are no images to take a size from.
  EXPECT_EQ(fixture.graphics->ControlAt(0)->Rect(), (EditorRect{0, 0, 264, 513}));
  EXPECT_EQ(fixture.graphics->ControlAt(3)->Rect(), (EditorRect{59, 80, 203, 104}));
  EXPECT_EQ(fixture.graphics->ControlAt(8)->Rect(), (EditorRect{136, 235, 200, 299}));
  EXPECT_EQ(fixture.graphics->ControlAt(16)->Rect(), (EditorRect{24, 18, 32, 442}));
  EXPECT_EQ(fixture.graphics->ControlAt(23)->Rect(), (EditorRect{250, 18, 258, 442}));
  EXPECT_EQ(dynamic_cast<IBitmapControl*>(fixture.graphics->ControlAt(1))->Bitmap().image, nullptr);

  fixture.graphics->MarkAllControlsDirty();
  fixture.platform->FireTimer();
  const uint8_t* corner = fixture.graphics->Surface().PixelAt(3, 3);
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);  // black background
  EXPECT_EQ(corner[3], 255);
  // The selector still splits into its columns without an image: x = 95 is the first pixel of item
  // 1.
  fixture.Click(95, 90);
  EXPECT_EQ(fixture.plugin->ParamAt(kChannelSelector)->Value(), 1.0);
}

TEST(EditorLayout, WhatTheAudioThreadHandsTheEditorAllocatesNothing)
{
  EditorFixture fixture;
  IGraphics* graphics = fixture.graphics;
  // Counting starts once the editor is built, because building it may allocate. The calls below
  // are those a processing thread makes, where an allocation could stall the audio.
  allocation_hooks::CountingScope counting;
  // -63.5 dB is below the range of the gain, which starts at -60 dB, so the control must show 0.0
  // and not a negative value.
  graphics->ShowParameterInEditor(kGainLevel, -63.5, false);
  graphics->ShowParameterInEditor(kAutoGainOn, 1.0, false);
  for (int meter = 0; meter < 4; ++meter)
  {
    graphics->ControlAt(fixture.plugin->MeterControlIdx(meter))->SetDisplayValue(0.7491);
    graphics->ControlAt(fixture.plugin->HoldControlIdx(meter))->SetDisplayValue(0.7491);
  }
  fixture.plugin->PeakReadout()->SetShownText("-6.02");
  fixture.plugin->RmsReadout()->SetShownText("-100.00");
  fixture.plugin->PeakReadout()->TakeResetRequest();
  graphics->MarkAllControlsDirty();
  // Count() is evaluated as an argument, before the check itself could allocate anything.
  EXPECT_EQ(counting.Count(), 0);
  EXPECT_EQ(graphics->ControlAt(8)->Value(), 0.0);  // clamped to the bottom of the range
  EXPECT_EQ(graphics->ControlAt(7)->Value(), 1.0);
}

// With ASan, a leak here fails the run.
TEST(EditorLayout, AnObjectWhoseEditorWasNeverOpenedDeletesItsGraphicsAndControls)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  ASSERT_NE(plugin->EditorGraphics(), nullptr);
  // The graphics object and its platform exist although no window was opened, so their deletion
  // can't be left to the closing of a window.
  EXPECT_FALSE(plugin->EditorGraphics()->Platform()->IsWindowOpen());
  // Destroying the plug-in here must release the graphics and the controls with it.
  plugin.reset();
}
