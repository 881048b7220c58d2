// The editor's text on Linux: fonts found through fontconfig and drawn with
// FreeType, behind the font store of EditorFontStore.cpp.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/core/KitTrace.h"
#include "kit/graphics/EditorTextBackend.h"

// Owns one FreeType face set to a fixed pixel size. Ascent and descent are whole pixels, both
// counted away from the baseline, so their sum is the line height.
class EditorFont
{
public:
  // The face has to be closed while its FT_Library still exists, which is why the font store
  // clears its fonts before it deletes the engine.
  ~EditorFont()
  {
    if (face)
      FT_Done_Face(face);
  }
  FT_Face face = nullptr;
  std::string family;
  int32_t ascent = 0;
  int32_t descent = 0;
};

namespace
{
// Families that stand in for a missing one with the same metrics, so text
// keeps the width and height its layout was made for.
struct MetricAlias
{
  const char* requested;
  const char* substitute;
};
constexpr MetricAlias kMetricAliases[] = {
  {"Arial", "Liberation Sans"},
};

bool SameFamily(const std::string& first, const char* second)
{
  // Equal lengths also keep the index below within the second string.
  if (first.size() != std::strlen(second))
    return false;
  // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII family name
  // can contain.
  for (size_t index = 0; index < first.size(); ++index)
    if (std::tolower(static_cast<unsigned char>(first[index])) != std::tolower(static_cast<unsigned char>(second[index])))
      return false;
  return true;
}

struct FontMatch
{
  std::string family;
  std::string file;
  int index = 0;
};

// fontconfig's best font for a family and style; false when it has none.
bool MatchFont(FcConfig* config, const char* family, int32_t style, int32_t size, FontMatch& match)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, style == kFontBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style == kFontItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, size);
  // The configuration's rules and then the defaults have to be filled in before FcFontMatch, which
  // expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The answer is the nearest font, not necessarily one of the requested family, so callers that
  // care compare match.family.
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found)
    return false;
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  int index = 0;
  const bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok)
  {
    // The strings belong to the found pattern, so they are copied before it is destroyed below.
    match.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch)
      match.family = reinterpret_cast<const char*>(foundFamily);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
      match.index = index;
  }
  FcPatternDestroy(found);
  return ok;
}
}

class EditorTextEngine
{
public:
  // Either handle may still be null, since the configuration is loaded only when the first font is
  // made.
  ~EditorTextEngine()
  {
    if (library)
      FT_Done_FreeType(library);
    if (fontconfig)
      FcConfigDestroy(fontconfig);
  }
  FT_Library library = nullptr;
  FcConfig* fontconfig = nullptr;
};

EditorTextEngine* NewEditorTextEngine()
{
  auto engine = std::make_unique<EditorTextEngine>();
  if (FT_Init_FreeType(&engine->library) != 0)
  {
    // Keeps the destructor from closing a library that never started.
    engine->library = nullptr;
    KitTrace("FindEditorFont", "FreeType does not start");
    return nullptr;
  }
  return engine.release();
}

void DeleteEditorTextEngine(EditorTextEngine* engine)
{
  delete engine;
}

EditorFont* NewEditorFont(EditorTextEngine& engine, const char* name, int32_t size, int32_t style)
{
  // A configuration of our own, not the process's current one, which a
  // host may use and own.
  if (!engine.fontconfig)
    engine.fontconfig = FcInitLoadConfigAndFonts();

  // If loading failed, the configuration stays null and the next call for a font tries again.
  FontMatch match;
  if (!engine.fontconfig || !MatchFont(engine.fontconfig, name, style, size, match))
  {
    KitTrace("FindEditorFont", "fontconfig finds no font");
    return nullptr;
  }
  for (const MetricAlias& alias : kMetricAliases)
  {
    // A request for "arial" answered with some other family goes on to the substitute; one
    // answered with Arial itself keeps its match.
    if (!SameFamily(name, alias.requested) || SameFamily(match.family, alias.requested))
      continue;
    FontMatch substitute;
    // The family is checked again because fontconfig would also answer a missing substitute with
    // its nearest font. In that case the first match stands.
    if (MatchFont(engine.fontconfig, alias.substitute, style, size, substitute)
        && SameFamily(substitute.family, alias.substitute))
      match = substitute;
  }

  auto font = std::make_unique<EditorFont>();
  if (FT_New_Face(engine.library, match.file.c_str(), match.index, &font->face) != 0)
  {
    // A face that did not open must not reach FT_Done_Face in the destructor.
    font->face = nullptr;
    KitTrace("FindEditorFont", "FreeType cannot open the font file");
    return nullptr;
  }
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(size)) != 0)
  {
    KitTrace("FindEditorFont", "the font has no such size");
    return nullptr;  // the font's destructor closes the face
  }
  font->family = match.family;
  const FT_Size_Metrics& metrics = font->face->size->metrics;
  // FreeType gives 26.6 fixed point, 64 units to a pixel, with the descender negative below the
  // baseline. Both are rounded up so no part of the line is lost: an ascender of 715 (11.2 pixels)
  // gives 12, a descender of -166 (2.6 pixels) gives 3.
  font->ascent = static_cast<int32_t>((metrics.ascender + 63) / 64);
  font->descent = static_cast<int32_t>((-metrics.descender + 63) / 64);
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

namespace
{
// The next code point of UTF-8 text; malformed bytes read as U+FFFD, one byte each.
char32_t NextCodePoint(const unsigned char*& cursor)
{
  const unsigned char lead = *cursor++;
  if (lead < 0x80)
    return lead;
  int continuation = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0)
  {
    continuation = 1;
    code = lead & 0x1F;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    continuation = 2;
    code = lead & 0x0F;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    continuation = 3;
    code = lead & 0x07;
  }
  else
  {
    // A continuation byte without a lead, or a byte from 0xF8 up, ends here with just itself
    // consumed.
    return 0xFFFD;
  }
  for (int index = 0; index < continuation; ++index)
  {
    // The byte that breaks the sequence is left for the next call to read as a lead. The
    // terminating zero fails this test too, so text cut off inside a character never moves the
    // cursor past its end.
    if ((*cursor & 0xC0) != 0x80)
      return 0xFFFD;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (*cursor++ & 0x3F);
  }
  return code;
}

FT_Int32 LoadFlags(bool antialiased)
{
  // Measuring and drawing both take their flags from here; hinting can change advances, so
  // different flags would make the measured width disagree with the drawn text.
  return antialiased ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
}

// Walks the glyphs of the text; visit receives each rendered glyph slot and
// the pen position (26.6) at which it starts. Answers the advance width in 26.6.
template <typename Visit>
FT_Pos WalkGlyphs(EditorFont* font, const char* text, bool antialiased, bool render, Visit visit)
{
  FT_Pos pen = 0;
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(text);
  while (*cursor)
  {
    const char32_t code = NextCodePoint(cursor);
    // The cursor has already moved on, so a glyph that fails to load is skipped and adds no width.
    if (FT_Load_Char(font->face, code, LoadFlags(antialiased)) != 0)
      continue;
    // The face has a single slot that the next load overwrites, so visit must finish with it
    // before returning.
    FT_GlyphSlot slot = font->face->glyph;
    if (render && FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO) == 0)
      visit(slot, pen);
    // The pen moves even when rendering was not asked for or failed, which keeps the measured and
    // drawn advances equal.
    pen += slot->advance.x;
  }
  return pen;
}
}

EditorTextExtent MeasureWithEditorFont(EditorTextEngine& /*engine*/, EditorFont& font, const char* text, bool antialiased)
{
  const FT_Pos advance = WalkGlyphs(&font, text, antialiased, false, [](FT_GlyphSlot, FT_Pos) {});
  // Adding half a pixel rounds to the nearest: an advance of 420 (6.56 pixels) gives 7, one of 415
  // (6.48) gives 6.
  return {static_cast<int32_t>((advance + 32) / 64), font.ascent + font.descent};
}

void DrawWithEditorFont(EditorTextEngine& /*engine*/, RasterBitmap& target, const EditorRect& clip, EditorFont& font,
                        const char* text, int32_t x, int32_t top, const EditorColor& color, bool antialiased)
{
  // FreeType places glyphs relative to the baseline. With top 10 and ascent 12 it lies at 22, and
  // a glyph whose bitmap_top is 9 starts at row 13.
  const int32_t baseline = top + font.ascent;
  std::vector<uint8_t> expanded;
  WalkGlyphs(&font, text, antialiased, true, [&](FT_GlyphSlot slot, FT_Pos pen) {
    const FT_Bitmap& bitmap = slot->bitmap;
    // The pen is summed in 26.6 and rounded only here, per glyph, so rounding errors do not add up
    // along the line.
    const int32_t glyphX = x + static_cast<int32_t>((pen + 32) / 64) + slot->bitmap_left;
    const int32_t glyphY = baseline - slot->bitmap_top;
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t rows = static_cast<int32_t>(bitmap.rows);
    // A space has no pixels to blend; WalkGlyphs still advances the pen past it.
    if (width <= 0 || rows <= 0)
      return;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
      BlendCoverageMask(target, glyphX, glyphY, bitmap.buffer, width, rows, bitmap.pitch, color, clip);
    }
    else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
    {
      // One bit per pixel, most significant first: widen to full coverage bytes.
      expanded.assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
      for (int32_t row = 0; row < rows; ++row)
      {
        // Rows are stepped by the pitch because FreeType may pad them beyond the bytes the width
        // needs.
        const uint8_t* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        // Column 10, for example, is tested in byte 1 with the mask 0x80 >> 2 = 0x20.
        for (int32_t column = 0; column < width; ++column)
          if (bits[column / 8] & (0x80 >> (column % 8)))
            expanded[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] = 255;
      }
      // The widened rows have no padding, so their pitch is the width itself.
      BlendCoverageMask(target, glyphX, glyphY, expanded.data(), width, rows, width, color, clip);
    }
  });
}
