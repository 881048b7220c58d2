// The process-wide store of editor fonts behind the text interface: one
// font per name, size and style, made on first use by the platform's text
// (EditorTextBackend.h) and kept, like a font that cannot be made, until the
// process ends.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "kit/core/KitTrace.h"
#include "kit/graphics/EditorText.h"
#include "kit/graphics/EditorTextBackend.h"

namespace
{
struct FontDeleter
{
  void operator()(EditorFont* font) const { DeleteEditorFont(font); }
};

class FontStore
{
public:
  ~FontStore()
  {
    mFonts.clear();  // before the engine they were made with
    if (mEngine)
      DeleteEditorTextEngine(mEngine);
  }

  std::mutex lock;

  // Caller holds lock.
  EditorFont* Find(const EditorTextStyle& style)
  {
    if (style.size < 1)
      return nullptr;
    char name[sizeof(style.fontName) + 1] = {};
    std::memcpy(name, style.fontName, sizeof(style.fontName));  // the record's name need not be terminated
    const auto key = std::make_tuple(std::string(name), style.size, style.style);
    if (auto found = mFonts.find(key); found != mFonts.end())
      return found->second.get();
    EditorTextEngine* engine = Engine();
    if (!engine)
      return nullptr;
    std::unique_ptr<EditorFont, FontDeleter> font(NewEditorFont(*engine, name, style.size, style.style));
    EditorFont* result = font.get();
    mFonts.emplace(key, std::move(font));  // a font that cannot be made is remembered as none
    return result;
  }

  // The platform's engine, started on first use; tried again while it fails.
  EditorTextEngine* Engine()
  {
    if (!mEngine)
    {
      mEngine = NewEditorTextEngine();
      if (!mEngine)
        KitTrace("FindEditorFont", "the platform's text does not start");
    }
    return mEngine;
  }

private:
  EditorTextEngine* mEngine = nullptr;
  std::map<std::tuple<std::string, int32_t, int32_t>, std::unique_ptr<EditorFont, FontDeleter>> mFonts;
};

FontStore& TheFontStore()
{
  static FontStore store;
  return store;
}
}

EditorFont* FindEditorFont(const EditorTextStyle& style)
{
  FontStore& store = TheFontStore();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.Find(style);
}

std::string EditorFontFamily(const EditorFont* font)
{
  return font ? FamilyOfEditorFont(*font) : std::string();
}

bool MeasureEditorText(EditorFont* font, const char* text, bool antialiased, EditorTextExtent& extent)
{
  if (!font)
    return false;
  FontStore& store = TheFontStore();
  std::lock_guard<std::mutex> guard(store.lock);
  extent = MeasureWithEditorFont(*store.Engine(), *font, text ? text : "", antialiased);
  return true;
}

bool DrawEditorTextLine(RasterBitmap& target, const EditorRect& clip, EditorFont* font, const char* text, int32_t x,
                        int32_t top, const EditorColor& color, bool antialiased)
{
  if (!font)
    return false;
  if (!text || !*text)
    return true;
  FontStore& store = TheFontStore();
  std::lock_guard<std::mutex> guard(store.lock);
  DrawWithEditorFont(*store.Engine(), target, clip, *font, text, x, top, color, antialiased);
  return true;
}
