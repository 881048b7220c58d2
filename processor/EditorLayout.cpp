// The editor: a fixed 264 x 513 panel of one background image and 24
// controls, built once in the constructor and handed to the kit base.

#include <cstring>
#include <memory>
#include <string>

#include "kit/core/KitTrace.h"
#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/IGraphicsPlatform.h"
#include "kit/graphics/ModuleResources.h"
#include "processor/EditorResources.h"
#include "processor/IKnobMultiControlText.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"
#include "processor/MorvekLintoraIdentity.h"

namespace
{
constexpr int kEditorWidth = 264;
constexpr int kEditorHeight = 513;
constexpr int kEditorFrameRate = 0;  // the toolkit's default, 25 frames per second

// This unit's copies of the toolkit's white and black, for the value-entry
// boxes, and the panel's light grey for every text it draws.
const EditorColor kEntryBackgroundColor = kEditorColorWhite;
const EditorColor kEntryForegroundColor = kEditorColorBlack;
const EditorColor kPanelTextColor{255, 220, 220, 220};

// The images: resource id, name, frame count and the size the layout is made for.
struct PanelImage
{
  int id;
  const char* name;
  int frames;
  int width;
  int height;
};
constexpr PanelImage kBackgroundImage{101, "resources/img/background.png", 1, 264, 513};
constexpr PanelImage kMeterImage{102, "resources/img/meter.png", 100, 8, 42400};
constexpr PanelImage kPeakHoldImage{109, "resources/img/peak-hold.png", 48, 8, 20352};
constexpr PanelImage kOnOffImage{103, "resources/img/onoff.png", 2, 24, 48};
constexpr PanelImage kChannelSelectorImage{104, "resources/img/channel-selector.png", 4, 144, 96};
constexpr PanelImage kPeakRmsSelectorImage{105, "resources/img/peak-rms-selector.png", 2, 144, 32};
constexpr PanelImage kGainKnobImage{106, "resources/img/gain-knob.png", 121, 64, 7744};
constexpr PanelImage kPanKnobImage{107, "resources/img/pan-knob.png", 201, 64, 12864};
constexpr PanelImage kWidthKnobImage{108, "resources/img/width-knob.png", 201, 64, 12864};

// An image that is missing, does not decode or has another size becomes a
// record of the expected size without pixels: its controls keep their places
// and their mouse handling and draw nothing.
EditorBitmap LoadPanelBitmap(IGraphics& graphics, const PanelImage& image)
{
  EditorBitmap bitmap = graphics.LoadEditorBitmap(image.id, image.name, image.frames, false);
  if (bitmap.image && bitmap.width == image.width && bitmap.height == image.height)
    return bitmap;
  KitTrace("MorvekLintora::LayoutEditor", bitmap.image ? "image of another size left out" : "image missing");
  bitmap.image.reset();
  bitmap.width = image.width;
  bitmap.height = image.height;
  return bitmap;
}

EditorTextStyle PanelTextStyle()
{
  EditorTextStyle style;
  std::memset(style.fontName, 0, sizeof(style.fontName));
  std::strncpy(style.fontName, "Arial", sizeof(style.fontName) - 1);
  style.size = 12;
  style.color = kPanelTextColor;
  style.entryBackgroundColor = kEntryBackgroundColor;
  style.entryForegroundColor = kEntryForegroundColor;
  style.style = kFontNormal;
  style.alignment = kAlignCentre;
  style.orientation = 0;
  style.quality = kQualityDefault;
  style.cachedFont = nullptr;
  return style;
}
}

std::unique_ptr<IGraphics> MorvekLintora::CreateEditorGraphics(MorvekLintora* plugin, int width, int height,
                                                               int frameRate)
{
  // The resources linked into this module, found under its handle.
  RegisterModuleResources(PluginModuleHandle, EditorResourceTable(), EditorResourceCount());
  auto graphics = std::make_unique<IGraphics>(plugin, width, height, frameRate, CreateEditorPlatform());
  graphics->SetModuleHandle(PluginModuleHandle);
  return graphics;
}

void MorvekLintora::LayoutEditor()
{
  std::unique_ptr<IGraphics> graphics = CreateEditorGraphics(this, kEditorWidth, kEditorHeight, kEditorFrameRate);
  graphics->SetBackgroundImage(kBackgroundImage.id, kBackgroundImage.name);
  const EditorTextStyle style = PanelTextStyle();

  const EditorBitmap meter = LoadPanelBitmap(*graphics, kMeterImage);
  const EditorBitmap peakHold = LoadPanelBitmap(*graphics, kPeakHoldImage);
  const EditorBitmap onOff = LoadPanelBitmap(*graphics, kOnOffImage);
  const EditorBitmap channelSelector = LoadPanelBitmap(*graphics, kChannelSelectorImage);
  const EditorBitmap peakRmsSelector = LoadPanelBitmap(*graphics, kPeakRmsSelectorImage);
  const EditorBitmap gainKnob = LoadPanelBitmap(*graphics, kGainKnobImage);
  const EditorBitmap panKnob = LoadPanelBitmap(*graphics, kPanKnobImage);
  const EditorBitmap widthKnob = LoadPanelBitmap(*graphics, kWidthKnobImage);

  graphics->AddControl(new ISwitchControl(this, 114, 14, kDcBlock, onOff, kBlendAlpha));
  graphics->AddControl(new ISwitchControl(this, 181, 14, kMute, onOff, kBlendAlpha));
  graphics->AddControl(new ISwitchFramesControl(this, 59, 80, kChannelSelector, channelSelector, true, kBlendAlpha));
  graphics->AddControl(new ISwitchControl(this, 97, 145, kPhaseRevL, onOff, kBlendAlpha));
  graphics->AddControl(new ISwitchControl(this, 178, 145, kPhaseRevR, onOff, kBlendAlpha));
  graphics->AddControl(new ISwitchFramesControl(this, 58, 207, kAutoGainMode, peakRmsSelector, true, kBlendAlpha));
  graphics->AddControl(new ISwitchControl(this, 93, 235, kAutoGainOn, onOff, kBlendAlpha));
  graphics->AddControl(new IKnobMultiControlText(this, 136, 235, kGainLevel, gainKnob, style, true, kLabelOver, 0));
  graphics->AddControl(new IKnobMultiControlText(this, 59, 337, kPan, panKnob, style, true, kLabelOver, 0));
  graphics->AddControl(new IKnobMultiControlText(this, 140, 337, kStereoWidth, widthKnob, style, true, kLabelOver, 0));
  graphics->AddControl(new ISwitchControl(this, 93, 438, kClip, onOff, kBlendAlpha));
  graphics->AddControl(new ISwitchControl(this, 177, 438, kLimit, onOff, kBlendAlpha));
  graphics->AddControl(new ICaptionControl(this, EditorRect{62, 276, 94, 288}, kAutoGainLevel, style, false));

  // Both readouts first, then added, the peak readout first.
  auto peakReadout = std::make_unique<IReadOutControl>(this, EditorRect{17, 467, 37, 477}, style, "");
  auto rmsReadout = std::make_unique<IReadOutControl>(this, EditorRect{229, 467, 249, 477}, style, "");
  mPeakReadout = peakReadout.get();
  mRmsReadout = rmsReadout.get();
  graphics->AddControl(peakReadout.release());
  graphics->AddControl(rmsReadout.release());

  // Level bars, then the hold marks over them in the same rectangles.
  constexpr int kMeterX[4] = {24, 36, 238, 250};
  constexpr int kMeterY = 18;
  for (int meterIdx = 0; meterIdx < 4; ++meterIdx)
    mMeterControlIdx[meterIdx] =
      graphics->AddControl(new IBitmapControl(this, kMeterX[meterIdx], kMeterY, -1, meter, kBlendAlpha));
  for (int meterIdx = 0; meterIdx < 4; ++meterIdx)
    mHoldControlIdx[meterIdx] =
      graphics->AddControl(new IBitmapControl(this, kMeterX[meterIdx], kMeterY, -1, peakHold, kBlendAlpha));

  const std::string versionText = std::string("V. ") + kPluginVersionText;
  graphics->AddControl(new ITextControl(this, EditorRect{163, 491, 243, 502}, style, versionText.c_str()));

  mEditorGraphics = graphics.get();
  InstallEditorGraphics(graphics.release());
}
