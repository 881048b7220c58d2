#pragma once
// Text for the editor: fonts found through fontconfig and drawn with
// FreeType (EditorText.cpp), on Windows GDI's fonts drawn by GDI
// (EditorTextWin.cpp); antialiased unless the style asks otherwise.
//
// Threads: [any]. Fonts live in a process-wide store behind its own lock,
// held while a font is made, measured or drawn; it takes no other lock.

#include <cstdint>
#include <string>

#include "kit/graphics/EditorTypes.h"
#include "kit/graphics/RasterBitmap.h"

// The extent of one line of text: the advance width and the font's line
// height (ascent + descent), in pixels.
struct EditorTextExtent
{
  int32_t width = 0;
  int32_t height = 0;
};

// The font for the style's name, size and style (bold, italic) from the
// process-wide store, made on first use; nullptr when none can be made (a
// size below 1, no font file). "Arial", when fontconfig finds no Arial, is
// the metric-compatible Liberation Sans where that is installed; Windows has
// Arial itself. Fonts live until the process ends.
EditorFont* FindEditorFont(const EditorTextStyle& style);

// The family that a font was made from.
std::string EditorFontFamily(const EditorFont* font);

// Measures UTF-8 text in the font, as DrawEditorTextLine draws it with the
// same antialiasing. False without a font.
bool MeasureEditorText(EditorFont* font, const char* text, bool antialiased, EditorTextExtent& extent);

// Draws UTF-8 text with the line's top-left at (x, top), in color, limited
// to clip. False without a font.
bool DrawEditorTextLine(RasterBitmap& target, const EditorRect& clip, EditorFont* font, const char* text, int32_t x,
                        int32_t top, const EditorColor& color, bool antialiased);
