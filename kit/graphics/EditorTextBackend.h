#pragma once
// The platform half of the editor's text: EditorText.cpp (FreeType and
// fontconfig) or EditorTextWin.cpp (GDI). EditorFontStore.cpp keeps one
// engine and every font made with it, and calls these only with its lock
// held, so they need no lock of their own.

#include <cstdint>
#include <string>

#include "kit/graphics/EditorText.h"

// What the platform's text needs once per process (a library, a font
// configuration, a device context); nullptr when it cannot start.
class EditorTextEngine;
EditorTextEngine* NewEditorTextEngine();
void DeleteEditorTextEngine(EditorTextEngine* engine);

// A font of that family (a terminated name), size in pixels (at least 1) and
// style (bold, italic), or nullptr when the platform has none.
EditorFont* NewEditorFont(EditorTextEngine& engine, const char* name, int32_t size, int32_t style);
void DeleteEditorFont(EditorFont* font);
std::string FamilyOfEditorFont(const EditorFont& font);

// The advance width of UTF-8 text, and the font's line height.
EditorTextExtent MeasureWithEditorFont(EditorTextEngine& engine, EditorFont& font, const char* text, bool antialiased);
// Draws non-empty UTF-8 text with the line's top-left at (x, top), limited to clip.
void DrawWithEditorFont(EditorTextEngine& engine, RasterBitmap& target, const EditorRect& clip, EditorFont& font,
                        const char* text, int32_t x, int32_t top, const EditorColor& color, bool antialiased);
