// Text: the font found for "Arial", measuring by alignment, antialiased and
// plain drawing in the style's colour.

#include "kit/graphics/EditorText.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"

namespace
{
// Colours are given alpha first, so this is an opaque light grey. Fields not set here keep the
// defaults of EditorTextStyle.
EditorTextStyle ArialStyle(int size = 12, int32_t alignment = kAlignCentre)
{
  EditorTextStyle style;
  std::strcpy(style.fontName, "Arial");
  style.size = size;
  style.alignment = alignment;
  style.color = {255, 220, 220, 220};
  return style;
}
}

TEST(EditorText, ArialIsArialOrItsMetricCompatibleStandIn)
{
  EditorFont* font = FindEditorFont(ArialStyle());
  ASSERT_NE(font, nullptr);
  const std::string family = EditorFontFamily(font);
  // Which of the two families is found depends on the fonts installed on the machine, so both
  // pass.
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family;
  // The pointers themselves are compared: an equal style must return the same font object, and
  // another size a different one.
  EXPECT_EQ(FindEditorFont(ArialStyle()), font);  // made once
  EXPECT_NE(FindEditorFont(ArialStyle(16)), font);
}

TEST(EditorText, MeasuresWithArialMetrics)
{
  EditorFont* font = FindEditorFont(ArialStyle());
  EditorTextExtent extent;
  ASSERT_TRUE(MeasureEditorText(font, "0.0 dB", true, extent));
  // Arial's advances for "0.0 dB" add up to 34.7 pixels at 12 pixels.
  EXPECT_GE(extent.width, 33);
  // The bounds leave about two pixels on either side of the 34.7 pixel sum, as the two families
  // and their rasterizing may round differently.
  EXPECT_LE(extent.width, 37);
  EXPECT_GE(extent.height, 13);
  EXPECT_LE(extent.height, 15);
  EditorTextExtent empty;
  ASSERT_TRUE(MeasureEditorText(font, "", true, empty));
  EXPECT_EQ(empty.width, 0);
  // An empty text still has the full line height, so a box measured for it does not collapse
  // vertically.
  EXPECT_EQ(empty.height, extent.height);
}

TEST(EditorText, MeasuringRewritesTheBoxByAlignment)
{
  graphics_test::GraphicsFixture fixture;
  EditorFont* font = FindEditorFont(ArialStyle());
  EditorTextExtent extent;
  // Measured directly from the font, so the expected boxes below follow whichever family was
  // found.
  MeasureEditorText(font, "100 %", true, extent);

  struct Case
  {
    int32_t alignment;
    EditorRect expected;
  };
  const EditorRect box{140, 363, 204, 379};
  // The middle is 172. A text 35 pixels wide would start at 172 - 17 = 155 and end at 190; the
  // right edge is built from the left plus the width so that halving an odd width loses no pixel.
  const int middle = (140 + 204) / 2;
  const Case cases[] = {
    {kAlignLeft, {140, 363, 140 + extent.width, 363 + extent.height}},
    {kAlignRight, {204 - extent.width, 363, 204, 363 + extent.height}},
    {kAlignCentre, {middle - extent.width / 2, 363, middle - extent.width / 2 + extent.width, 363 + extent.height}},
  };
  for (const Case& test : cases)
  {
    EditorTextStyle style = ArialStyle(12, test.alignment);
    EditorRect measured = box;
    EXPECT_TRUE(fixture.graphics->DrawEditorText(style, "100 %", measured, true));
    EXPECT_EQ(measured, test.expected) << "alignment " << test.alignment;
    // The call stores the font it found in the style, and it must be the same shared object.
    EXPECT_EQ(style.cachedFont, font);
    // Measuring the measured box again keeps it.
    EditorRect again = measured;
    // For the 35 pixel example, (155 + 190) / 2 is 172 again, so the centred box does not drift
    // when measured repeatedly.
    fixture.graphics->DrawEditorText(style, "100 %", again, true);
    EXPECT_EQ(again, measured);
  }
}

TEST(EditorText, WithoutAFontNothingIsMeasuredOrDrawn)
{
  graphics_test::GraphicsFixture fixture;
  // Size 0 is what yields no font here. The call then returns false and must leave the caller's
  // box untouched.
  EditorTextStyle style = ArialStyle(0);
  EditorRect box{1, 2, 3, 4};
  EXPECT_FALSE(fixture.graphics->DrawEditorText(style, "x", box, true));
  EXPECT_EQ(box, (EditorRect{1, 2, 3, 4}));
  EXPECT_FALSE(fixture.graphics->DrawEditorText(style, "x", box, false));
}

TEST(EditorText, DrawsAntialiasedInTheColourWithinTheClip)
{
  EditorFont* font = FindEditorFont(ArialStyle());
  RasterBitmap target(60, 20);
  target.Fill({255, 0, 0, 0});
  // The clip covers the left half of the target. Seven digits at 12 pixels need well over 30
  // pixels, so the text really does run into the clip edge.
  const EditorRect clip{0, 0, 30, 20};
  ASSERT_TRUE(DrawEditorTextLine(target, clip, font, "8888888", 2, 2, {255, 220, 110, 20}, true));
  std::set<int> greys;
  int strongest = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
    {
      const uint8_t* pixel = target.PixelAt(x, y);
      if (x >= 30)
      {
        ASSERT_EQ(pixel[0], 0) << "drawn beyond the clip at " << x << "," << y;
        continue;
      }
      // Untouched background is skipped. On black, a blended pixel is the colour times its weight,
      // so green stays near half of red (110 to 220), within 2 for rounding.
      if (pixel[0] == 0)
        continue;
      // Every drawn pixel is the colour at some weight.
      EXPECT_NEAR(pixel[1], pixel[0] / 2, 2);
      // Distinct red levels stand for distinct weights; more than four of them cannot come from
      // plain on-or-off drawing.
      greys.insert(pixel[0]);
      strongest = std::max(strongest, static_cast<int>(pixel[0]));
    }
  EXPECT_GE(strongest, 200);  // the stems are at or near full colour
  EXPECT_LE(strongest, 220);
  EXPECT_GT(greys.size(), 4u) << "no antialiasing";
}

TEST(EditorText, NonAntialiasedTextHasOnlyFullPixels)
{
  EditorTextStyle style = ArialStyle();
  // Set before the lookup, since the font is chosen from the style; the drawing call is told
  // separately by its last argument.
  style.quality = kQualityNonAntialiased;
  EditorFont* font = FindEditorFont(style);
  RasterBitmap target(60, 20);
  target.Fill({255, 0, 0, 0});
  ASSERT_TRUE(DrawEditorTextLine(target, target.Bounds(), font, "-6.5 dB", 2, 2, {255, 200, 200, 200}, false));
  int drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
    {
      const int red = target.PixelAt(x, y)[0];
      EXPECT_TRUE(red == 0 || red == 200) << red;
      drawn += red == 200;
    }
  // A blank target would also pass the 0-or-200 check, so this makes sure that text was drawn.
  EXPECT_GT(drawn, 20);
}
