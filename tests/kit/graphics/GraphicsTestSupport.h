#pragma once
// A small plug-in on the bare kit base with editor graphics on the headless
// platform, images made in memory, and a log of what the host is told.

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/core/IPlugBase.h"
#include "kit/graphics/HeadlessEditorPlatform.h"
#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/RasterBitmap.h"

// Readable rectangles in test failures.
inline void PrintTo(const EditorRect& rect, std::ostream* stream)
{
  *stream << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace graphics_test
{
enum TestParams
{
  kSwitch = 0,  // switch, default off
  kLevel,  // continuous -60 .. 60 dB, step 0.1, default 0
  kChoice,  // list of four: "A" "B" "C" "D", default 0
  kNumTestParams
};

class HostLog final : public HostEditListener
{
public:
  void BeginEdit(int paramIdx) override { entries.push_back("begin " + std::to_string(paramIdx)); }
  void PerformEdit(int paramIdx, double value) override
  {
    char text[64];
    std::snprintf(text, sizeof(text), "edit %d %.6g", paramIdx, value);
    entries.emplace_back(text);
  }
  void EndEdit(int paramIdx) override { entries.push_back("end " + std::to_string(paramIdx)); }
  std::vector<std::string> entries;
};

class TestPlugin final : public IPlugBase
{
public:
  TestPlugin() : IPlugBase(PluginCreationInfo{}, kNumTestParams, "2-2", 0, "Test", "", "Maker", 0x00010000, 1, 2, 0, false, 0)
  {
    ParamAt(kSwitch)->DeclareSwitchParameter("Switch", false);
    ParamAt(kLevel)->DeclareContinuousParameter("Level", 0.0, -60.0, 60.0, 0.1, "dB");
    ParamAt(kChoice)->DeclareListParameter("Choice", 0, 4);
    const char* texts[] = {"A", "B", "C", "D"};
    for (int key = 0; key < 4; ++key)
      ParamAt(kChoice)->AddDisplayText(key, texts[key]);
    SetHostEditListener(&host);
  }
  void ParameterChanged(int paramIdx, bool /*restoring*/) override { changed.push_back(paramIdx); }

  HostLog host;
  std::vector<int> changed;
};

// An image of `frames` frames of width x frameHeight stacked from the top;
// frame k is filled opaque with the colour (k, 255 - k, 7).
inline EditorBitmap MakeFramesBitmap(int width, int frameHeight, int frames, int alpha = 255)
{
  auto image = std::make_shared<RasterBitmap>(width, frameHeight * frames);
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < width; ++x)
    {
      uint8_t* pixel = image->PixelAt(x, y);
      const int frame = y / frameHeight;
      pixel[0] = static_cast<uint8_t>(frame);
      pixel[1] = static_cast<uint8_t>(255 - frame);
      pixel[2] = 7;
      pixel[3] = static_cast<uint8_t>(alpha);
    }
  EditorBitmap bitmap;
  bitmap.image = image;
  bitmap.width = width;
  bitmap.height = image->Height();
  bitmap.frames = frames;
  return bitmap;
}

// Graphics of 200 x 100 for a TestPlugin, on the headless platform.
struct GraphicsFixture
{
  GraphicsFixture()
  {
    auto platformOwned = std::make_unique<HeadlessEditorPlatform>();
    platform = platformOwned.get();
    graphics = std::make_unique<IGraphics>(&plugin, 200, 100, 0, std::move(platformOwned));
  }

  // Shows every parameter, prepares the drawing: what installation does.
  void ShowAllParameters()
  {
    for (int paramIdx = 0; paramIdx < plugin.NParams(); ++paramIdx)
      graphics->ShowParameterInEditor(paramIdx, plugin.ParamAt(paramIdx)->Normalized(), true);
    graphics->PrepareDraw();
  }

  void Click(int x, int y, MouseModifiers modifiers = LeftButton())
  {
    graphics->OnMouseDown(x, y, modifiers);
    graphics->OnMouseUp(x, y, modifiers);
  }

  static MouseModifiers LeftButton()
  {
    MouseModifiers modifiers;
    modifiers.left = true;
    return modifiers;
  }

  TestPlugin plugin;
  HeadlessEditorPlatform* platform = nullptr;
  std::unique_ptr<IGraphics> graphics;
};
}
