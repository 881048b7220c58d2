// The drawn panel: at defaults it matches the committed picture (within a
// tolerance for font rendering), and in a second state every image control
// shows the frame its value chooses.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/HeadlessEditorPlatform.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/PngCodec.h"
#include "processor/IKnobMultiControlText.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"
#include "tests/processor/PluginHarness.h"

namespace
{
// The picture README.md shows, written by editor-snapshot at defaults.
const std::string kReferencePicture = std::string(MORVEK_SOURCE_DIR) + "/docs/panel.png";

// Everything is marked dirty first, so the timer tick repaints the whole panel and not just what
// changed. The result is a reference to the editor's own surface, not a copy: a later Render shows
// through a reference obtained earlier. The plug-in must therefore outlive it.
const RasterBitmap& Render(MorvekLintora& plugin)
{
  IGraphics* graphics = plugin.EditorGraphics();
  graphics->MarkAllControlsDirty();
  dynamic_cast<HeadlessEditorPlatform*>(graphics->Platform())->FireTimer();
  return graphics->Surface();
}

// Sets a parameter as a host does: the value, shown in the editor, then the plug-in told.
void Set(MorvekLintora& plugin, int paramIdx, double plain)
{
  plugin.ParamAt(paramIdx)->SetValue(plain);
  plugin.EditorGraphics()->ShowParameterInEditor(paramIdx, plain, false);
  plugin.ParameterChanged(paramIdx, false);
}

// What a rectangle of the panel must hold: the background with these image
// frames drawn over it in order.
RasterBitmap Composed(const RasterBitmap& background, const EditorRect& rect,
                      const std::vector<std::pair<const EditorBitmap*, int>>& layers)
{
  RasterBitmap expected(rect.Width(), rect.Height());
  // The expected picture is as large as the rectangle and starts at (0, 0), while the background
  // is read at the rectangle's place on the panel.
  CopyBitmapRect(expected, 0, 0, background, rect, expected.Bounds());
  // Layers are blended in list order, so a later one covers an earlier one. The image pointer is
  // dereferenced, so the bitmap must have its image loaded.
  for (const auto& [bitmap, frame] : layers)
    BlendBitmapRect(expected, 0, 0, *bitmap->image, bitmap->FrameRect(frame), expected.Bounds());
  return expected;
}

// Pixels of the rectangle that differ from expected, leaving out `spared`.
int DifferingPixels(const RasterBitmap& surface, const EditorRect& rect, const RasterBitmap& expected,
                    const EditorRect& spared = {})
{
  int differing = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
    {
      // `spared` is in panel coordinates, like x and y. The default rectangle is empty and leaves
      // out nothing.
      if (spared.Contains(x, y))
        continue;
      const uint8_t* drawn = surface.PixelAt(x, y);
      // The expected picture has its own origin: for the gain knob, panel pixel (136, 235) is
      // compared with (0, 0).
      const uint8_t* wanted = expected.PixelAt(x - rect.left, y - rect.top);
      // The comparison yields 0 or 1, so a pixel counts once however many colours differ. Alpha is
      // not compared.
      differing += drawn[0] != wanted[0] || drawn[1] != wanted[1] || drawn[2] != wanted[2];
    }
  return differing;
}

// Meant for controls with an image. A control that is not an IBitmapControl is taken to be a knob
// without a check, so a text control must not be passed.
const EditorBitmap& BitmapOf(IControl* control)
{
  if (auto* bitmap = dynamic_cast<IBitmapControl*>(control))
    return bitmap->Bitmap();
  return dynamic_cast<IKnobMultiControl*>(control)->Bitmap();
}
}

TEST(EditorRender, TheDefaultPanelMatchesTheCommittedPicture)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  const RasterBitmap& surface = Render(*plugin);
  RasterBitmap reference;
  ASSERT_TRUE(ReadPngFile(kReferencePicture.c_str(), reference)) << kReferencePicture;
  // Equal sizes are required before the loops, which read both pictures at the same coordinates.
  ASSERT_EQ(reference.Width(), surface.Width());
  ASSERT_EQ(reference.Height(), surface.Height());

  // Font rendering may differ a little between FreeType builds: a pixel
  // counts as different when a channel is off by more than 48, and up to
  // 1 % of the pixels may be (the panel's texts cover about 2 %).
  int differing = 0;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
    {
      const uint8_t* drawn = surface.PixelAt(x, y);
      const uint8_t* wanted = reference.PixelAt(x, y);
      for (int channel = 0; channel < 4; ++channel)
        if (std::abs(drawn[channel] - wanted[channel]) > 48)
        {
          ++differing;
          // Leaving the channel loop keeps a pixel that is off in several channels from being
          // counted more than once.
          break;
        }
    }
  // 264 * 513 = 135432 pixels, so up to 1354 may differ.
  const int allowed = surface.Width() * surface.Height() / 100;
  EXPECT_LE(differing, allowed) << "regenerate docs/panel.png with editor-snapshot if the panel changed on purpose";
}

TEST(EditorRender, TheReadoutsDrawNothingUntilTheyHaveAText)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  IGraphics* graphics = plugin->EditorGraphics();
  const RasterBitmap background = *dynamic_cast<IBitmapControl*>(graphics->ControlAt(0))->Bitmap().image;
  const RasterBitmap& surface = Render(*plugin);
  // With no layers the expected picture is the bare background, and it must match exactly.
  for (IReadOutControl* readout : {plugin->PeakReadout(), plugin->RmsReadout()})
    EXPECT_EQ(DifferingPixels(surface, readout->Rect(), Composed(background, readout->Rect(), {})), 0);

  plugin->PeakReadout()->SetShownText("-6.02");
  // The returned reference can be ignored: `surface` already refers to the same bitmap and now
  // holds the new drawing.
  Render(*plugin);
  const EditorRect peak = plugin->PeakReadout()->Rect();
  EXPECT_GT(DifferingPixels(surface, peak, Composed(background, peak, {})), 10);
}

TEST(EditorRender, ASecondStateShowsTheFramesItsValuesChoose)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  IGraphics* graphics = plugin->EditorGraphics();
  // The frame is the value times the last frame number, rounded: 0.55 * 120 = 66 and 0.75 * 200 =
  // 150. For the meters below, 0.75 * 99 = 74.25 gives 74, and 0.5 * 47 = 23.5 gives 24.
  Set(*plugin, kGainLevel, 6.0);  // 0.55: frame 66 of 121
  Set(*plugin, kPan, 50.0);  // 0.75: frame 150 of 201
  Set(*plugin, kStereoWidth, 150.0);  // 0.75: frame 150 of 201
  Set(*plugin, kChannelSelector, 2.0);  // "R": frame 2
  Set(*plugin, kAutoGainMode, 1.0);  // "RMS": frame 1
  for (int paramIdx : {kDcBlock, kMute, kPhaseRevL, kPhaseRevR, kAutoGainOn, kClip, kLimit})
    Set(*plugin, paramIdx, 1.0);
  for (int meter = 0; meter < 4; ++meter)
  {
    graphics->ControlAt(plugin->MeterControlIdx(meter))->SetDisplayValue(0.75);  // frame 74 of 100
    graphics->ControlAt(plugin->HoldControlIdx(meter))->SetDisplayValue(0.5);  // frame 24 of 48
  }
  const RasterBitmap& surface = Render(*plugin);
  const RasterBitmap background = *dynamic_cast<IBitmapControl*>(graphics->ControlAt(0))->Bitmap().image;

  struct Case
  {
    int index;
    int frame;
    int defaultFrame;
  };
  // `frame` belongs to the values set above, `defaultFrame` to an untouched plug-in. The gain
  // knob, for example, rests at 0.5 * 120 = 60.
  const Case cases[] = {
    {1, 1, 0},    {2, 1, 0},  {3, 2, 0},  {4, 1, 0},  {5, 1, 0},  {6, 1, 0},   {7, 1, 0},
    {8, 66, 60},  {9, 150, 100}, {10, 150, 100}, {11, 1, 0}, {12, 1, 0},
  };
  for (const Case& test : cases)
  {
    IControl* control = graphics->ControlAt(test.index);
    const EditorBitmap& bitmap = BitmapOf(control);
    EditorRect spared;
    if (auto* knob = dynamic_cast<IKnobMultiControlText*>(control))
    {
      const EditorRect text = knob->ValueTextBox();
      // The knob's value text is drawn over the image, and its pixels depend on the font
      // rendering. Its box, widened by 2 pixels on each side, is left out so that the rest can be
      // compared exactly.
      spared = {text.left - 2, text.top - 2, text.right + 2, text.bottom + 2};
    }
    const EditorRect rect = control->Rect();
    EXPECT_EQ(DifferingPixels(surface, rect, Composed(background, rect, {{&bitmap, test.frame}}), spared), 0)
      << "control " << test.index << " does not show frame " << test.frame;
    // The counter-check: the default frame must differ in more than 20 pixels. Without it, two
    // frames that look alike would let the first check pass for a control that never moved.
    EXPECT_GT(DifferingPixels(surface, rect, Composed(background, rect, {{&bitmap, test.defaultFrame}}), spared), 20)
      << "control " << test.index << ": frames " << test.frame << " and " << test.defaultFrame << " look alike";
  }
  for (int meter = 0; meter < 4; ++meter)
  {
    IControl* bar = graphics->ControlAt(plugin->MeterControlIdx(meter));
    IControl* hold = graphics->ControlAt(plugin->HoldControlIdx(meter));
    const EditorRect rect = bar->Rect();
    // Bar and hold share one rectangle, so they are compared together, with the hold on top as in
    // the order of the controls.
    EXPECT_EQ(DifferingPixels(surface, rect, Composed(background, rect, {{&BitmapOf(bar), 74}, {&BitmapOf(hold), 24}})), 0)
      << "meter " << meter;
    EXPECT_GT(DifferingPixels(surface, rect, Composed(background, rect, {{&BitmapOf(bar), 0}, {&BitmapOf(hold), 0}})), 100)
      << "meter " << meter;
  }
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(graphics->ControlAt(8))->ValueText(), "6.0 dB");
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(graphics->ControlAt(9))->ValueText(), "50 ");
  EXPECT_EQ(dynamic_cast<IKnobMultiControlText*>(graphics->ControlAt(10))->ValueText(), "150 %");
}

TEST(EditorRender, AfterASignalTheMetersReadoutsAndGainKnobShowIt)
{
  {
    SCOPED_TRACE("0.5 on both channels: -6.02 dB everywhere");
    PluginHarness strip;
    // 0.5 is 20 * log10(0.5) = -6.02 dB. For a constant signal the peak and the RMS value are the
    // same, so both readouts must show the same text.
    for (int block = 0; block < 3; ++block)
      strip.RunConstant(512, 0.5, 0.5);
    MorvekLintora& plugin = strip.Plugin();
    IGraphics* graphics = plugin.EditorGraphics();
    const RasterBitmap& surface = Render(plugin);
    const RasterBitmap background = *dynamic_cast<IBitmapControl*>(graphics->ControlAt(0))->Bitmap().image;
    for (int meter = 0; meter < 4; ++meter)
    {
      IControl* bar = graphics->ControlAt(plugin.MeterControlIdx(meter));
      IControl* hold = graphics->ControlAt(plugin.HoldControlIdx(meter));
      const EditorRect rect = bar->Rect();
      // 0.7491 lights frame 74 of 100 and marks frame 35 of 48.
      EXPECT_EQ(DifferingPixels(surface, rect, Composed(background, rect, {{&BitmapOf(bar), 74}, {&BitmapOf(hold), 35}})), 0)
        << "meter " << meter;
    }
    for (IReadOutControl* readout : {plugin.PeakReadout(), plugin.RmsReadout()})
    {
      // PaintedText is checked rather than the text handed over, so the redraw has to have picked
      // it up.
      EXPECT_STREQ(readout->PaintedText(), "-6.02");
      EXPECT_GT(DifferingPixels(surface, readout->Rect(), Composed(background, readout->Rect(), {})), 10);
    }
  }
  {
    SCOPED_TRACE("the automatic gain armed on a quiet signal: the gain knob climbs");
    PluginHarness strip;
    strip.Set(kAutoGainOn, 1.0);
    // 0.1 is -20 dB, well below the default auto-gain level of -6 dB, so the gain has to rise.
    for (int block = 0; block < 100; ++block)
      strip.RunConstant(512, 0.1, 0.1);
    MorvekLintora& plugin = strip.Plugin();
    IGraphics* graphics = plugin.EditorGraphics();
    const RasterBitmap& surface = Render(plugin);
    const RasterBitmap background = *dynamic_cast<IBitmapControl*>(graphics->ControlAt(0))->Bitmap().image;
    auto* knob = dynamic_cast<IKnobMultiControlText*>(graphics->ControlAt(8));
    const PluginParameter* gain = plugin.ParamAt(kGainLevel);
    // The gain reached is not fixed in advance. The expected frame is worked out from the
    // parameter's present value, so the test checks that the knob agrees with the parameter.
    const int frame = IBitmapControl::FrameForValue(gain->Normalized(), 121);
    // The 121 frames span -60 to 60 dB, one frame per decibel. A frame above 65 therefore means a
    // rise of about 6 dB or more.
    EXPECT_GT(frame, 65);  // well above 0 dB, the middle frame 60
    const EditorRect text = knob->ValueTextBox();
    const EditorRect spared{text.left - 2, text.top - 2, text.right + 2, text.bottom + 2};
    EXPECT_EQ(DifferingPixels(surface, knob->Rect(), Composed(background, knob->Rect(), {{&knob->Bitmap(), frame}}), spared), 0);
    char value[32];
    // The expected text also comes from the parameter, formatted without its unit, which is then
    // added by hand.
    gain->FormatParamValue(gain->Value(), false, value, sizeof(value), true);
    EXPECT_EQ(knob->ValueText(), std::string(value) + " dB");
  }
}
