// The editor's text on Windows: GDI fonts by name ("Arial" is Windows' own),
// behind the font store of EditorFontStore.cpp. Text is rendered white on
// black into a DIB section, whose grey levels are then the coverage with
// which the text's colour is blended into the editor's surface. Measuring and
// drawing select the same font object, so both agree.

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/KitTrace.h"
#include "kit/graphics/EditorTextBackend.h"

class EditorFont
{
public:
  ~EditorFont()
  {
    for (HFONT handle : fonts)
      if (handle)
        DeleteObject(handle);
  }
  HFONT fonts[2] = {nullptr, nullptr};  // not antialiased, antialiased
  std::string family;
  int32_t ascent = 0;
  int32_t descent = 0;
};

// A memory device context, and a scratch DIB section selected in it that
// grows to the largest text drawn.
class EditorTextEngine
{
public:
  ~EditorTextEngine()
  {
    if (dc)
      DeleteDC(dc);
    if (scratch)
      DeleteObject(scratch);
  }

  // The scratch bitmap, at least width x height, its first width x height
  // pixels cleared to black; nullptr when none can be had.
  uint8_t* Scratch(int32_t width, int32_t height, int32_t& pitch)
  {
    if (!scratch || width > scratchWidth || height > scratchHeight)
    {
      const int32_t newWidth = width > scratchWidth ? width : scratchWidth;
      const int32_t newHeight = height > scratchHeight ? height : scratchHeight;
      BITMAPINFO info = {};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = newWidth;
      info.bmiHeader.biHeight = -newHeight;  // top-down
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (!bitmap || !bits)
        return nullptr;
      SelectObject(dc, bitmap);
      if (scratch)
        DeleteObject(scratch);
      scratch = bitmap;
      scratchBits = static_cast<uint8_t*>(bits);
      scratchWidth = newWidth;
      scratchHeight = newHeight;
    }
    pitch = scratchWidth * 4;
    for (int32_t row = 0; row < height; ++row)
      std::memset(scratchBits + static_cast<size_t>(row) * static_cast<size_t>(pitch), 0, static_cast<size_t>(width) * 4);
    return scratchBits;
  }

  HDC dc = nullptr;
  HGDIOBJ originalFont = nullptr;  // selected again after each use, so any font can be deleted
  HBITMAP scratch = nullptr;
  uint8_t* scratchBits = nullptr;
  int32_t scratchWidth = 0;
  int32_t scratchHeight = 0;
};

namespace
{
std::wstring Utf16Of(const char* text)
{
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1)
    return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// Selects the font of that quality; its advance width for text.
int32_t SelectAndMeasure(EditorTextEngine& engine, EditorFont& font, const std::wstring& text, bool antialiased)
{
  SelectObject(engine.dc, font.fonts[antialiased ? 1 : 0]);
  SIZE extent = {};
  if (text.empty() || !GetTextExtentPoint32W(engine.dc, text.c_str(), static_cast<int>(text.size()), &extent))
    return 0;
  return extent.cx;
}
}

EditorTextEngine* NewEditorTextEngine()
{
  auto engine = std::make_unique<EditorTextEngine>();
  engine->dc = CreateCompatibleDC(nullptr);
  if (!engine->dc)
    return nullptr;
  engine->originalFont = GetCurrentObject(engine->dc, OBJ_FONT);
  SetBkMode(engine->dc, TRANSPARENT);
  SetTextColor(engine->dc, RGB(255, 255, 255));
  SetTextAlign(engine->dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  return engine.release();
}

void DeleteEditorTextEngine(EditorTextEngine* engine)
{
  delete engine;
}

EditorFont* NewEditorFont(EditorTextEngine& engine, const char* name, int32_t size, int32_t style)
{
  auto font = std::make_unique<EditorFont>();
  for (int antialiased = 0; antialiased < 2; ++antialiased)
  {
    // A negative height asks for the em size in pixels, as the style means it.
    font->fonts[antialiased] =
      CreateFontA(-size, 0, 0, 0, style == kFontBold ? FW_BOLD : FW_NORMAL, style == kFontItalic, FALSE, FALSE,
                  DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                  antialiased ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name);
    if (!font->fonts[antialiased])
    {
      KitTrace("FindEditorFont", "GDI makes no font of this name and size");
      return nullptr;
    }
  }
  SelectObject(engine.dc, font->fonts[1]);
  char face[LF_FACESIZE] = {};
  TEXTMETRICA metrics = {};
  const bool described = GetTextFaceA(engine.dc, sizeof(face), face) && GetTextMetricsA(engine.dc, &metrics);
  SelectObject(engine.dc, engine.originalFont);
  if (!described)
  {
    KitTrace("FindEditorFont", "the font has no metrics");
    return nullptr;
  }
  font->family = face;
  font->ascent = metrics.tmAscent;
  font->descent = metrics.tmDescent;
  return font.release();
}

void DeleteEditorFont(EditorFont* font)
{
  delete font;
}

std::string FamilyOfEditorFont(const EditorFont& font)
{
  return font.family;
}

EditorTextExtent MeasureWithEditorFont(EditorTextEngine& engine, EditorFont& font, const char* text, bool antialiased)
{
  const int32_t width = SelectAndMeasure(engine, font, Utf16Of(text), antialiased);
  SelectObject(engine.dc, engine.originalFont);
  return {width, font.ascent + font.descent};
}

void DrawWithEditorFont(EditorTextEngine& engine, RasterBitmap& target, const EditorRect& clip, EditorFont& font,
                        const char* text, int32_t x, int32_t top, const EditorColor& color, bool antialiased)
{
  const std::wstring wide = Utf16Of(text);
  // Room on both sides for glyphs that reach past their advance (italics,
  // overhangs), so that nothing of them is cut.
  const int32_t height = font.ascent + font.descent;
  const int32_t margin = height;
  const int32_t width = SelectAndMeasure(engine, font, wide, antialiased) + 2 * margin;
  int32_t pitch = 0;
  const uint8_t* pixels = engine.Scratch(width, height, pitch);
  if (pixels)
    TextOutW(engine.dc, margin, 0, wide.c_str(), static_cast<int>(wide.size()));
  GdiFlush();
  SelectObject(engine.dc, engine.originalFont);
  if (!pixels)
    return;

  // White on black in greyscale: every colour channel is the coverage; green
  // is the middle byte of each blue-green-red-unused pixel.
  std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row)
    for (int32_t column = 0; column < width; ++column)
      coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
        pixels[static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(column) * 4 + 1];
  BlendCoverageMask(target, x - margin, top, coverage.data(), width, height, width, color, clip);
}
