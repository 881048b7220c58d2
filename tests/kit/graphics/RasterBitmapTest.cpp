// The raster layer: opaque and blended blits of one frame, coverage masks,
// clipping.

#include "kit/graphics/RasterBitmap.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"

namespace
{
RasterBitmap Filled(int width, int height, EditorColor color)
{
  RasterBitmap bitmap(width, height);
  bitmap.Fill(color);
  return bitmap;
}

void ExpectPixel(const RasterBitmap& bitmap, int x, int y, int red, int green, int blue, int alpha, int tolerance = 0)
{
  const uint8_t* pixel = bitmap.PixelAt(x, y);
  EXPECT_NEAR(pixel[0], red, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(pixel[1], green, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(pixel[2], blue, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(pixel[3], alpha, tolerance) << "at " << x << "," << y;
}

const EditorRect kEverything{-1000, -1000, 1000, 1000};
}

TEST(RasterBitmap, StartsTransparentAndIgnoresNegativeSizes)
{
  RasterBitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.Width(), 3);
  ExpectPixel(bitmap, 2, 1, 0, 0, 0, 0);
  EXPECT_TRUE(RasterBitmap(-4, 5).IsEmpty());
}

TEST(RasterBitmap, OpaqueCopyTakesOneSourcePartWithAlphaAndKeepsToClipAndBounds)
{
  // Source: two frames of 4 x 2, the top one red, the bottom one half-transparent green.
  RasterBitmap source(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
    {
      uint8_t* pixel = source.PixelAt(x, y);
      pixel[0] = y < 2 ? 255 : 0;
      pixel[1] = y < 2 ? 0 : 255;
      pixel[3] = y < 2 ? 255 : 128;
    }
  RasterBitmap destination = Filled(6, 6, {255, 0, 0, 255});
  CopyBitmapRect(destination, 1, 1, source, {0, 2, 4, 4}, EditorRect{0, 0, 4, 6});
  ExpectPixel(destination, 1, 1, 0, 255, 0, 128);  // alpha copied, not blended
  ExpectPixel(destination, 3, 2, 0, 255, 0, 128);
  ExpectPixel(destination, 4, 1, 0, 0, 255, 255);  // beyond the clip
  ExpectPixel(destination, 1, 3, 0, 0, 255, 255);  // beyond the two rows of the part
  ExpectPixel(destination, 0, 1, 0, 0, 255, 255);

  // Partly outside the destination: only what lands inside is copied.
  CopyBitmapRect(destination, -3, 5, source, {0, 0, 4, 2}, kEverything);
  ExpectPixel(destination, 0, 5, 255, 0, 0, 255);
  ExpectPixel(destination, 1, 5, 0, 0, 255, 255);
}

TEST(RasterBitmap, BlendDrawsThroughTheSourceAlpha)
{
  struct Case
  {
    int alpha;
    int red, green, blue, resultAlpha;
  };
  // Red with this alpha over opaque blue.
  const Case cases[] = {
    {0, 0, 0, 255, 255},
    {255, 255, 0, 0, 255},
    {128, 128, 0, 127, 255},
    {64, 64, 0, 191, 255},
  };
  for (const Case& test : cases)
  {
    RasterBitmap source = Filled(2, 2, {test.alpha, 255, 0, 0});
    RasterBitmap destination = Filled(2, 2, {255, 0, 0, 255});
    BlendBitmapRect(destination, 0, 0, source, source.Bounds(), kEverything);
    ExpectPixel(destination, 1, 1, test.red, test.green, test.blue, test.resultAlpha, 1);
  }
}

TEST(RasterBitmap, BlendOntoTransparentKeepsTheSourceColour)
{
  RasterBitmap source = Filled(1, 1, {100, 10, 200, 30});
  RasterBitmap destination(1, 1);
  BlendBitmapRect(destination, 0, 0, source, source.Bounds(), kEverything);
  ExpectPixel(destination, 0, 0, 10, 200, 30, 100);
}

TEST(RasterBitmap, CoverageMaskDrawsTheColourByCoverageAndColourAlpha)
{
  const uint8_t mask[2 * 3] = {0, 255, 9, 128, 255, 9};  // the third byte of each row is padding
  RasterBitmap destination = Filled(4, 4, {255, 0, 0, 0});
  // Rows 3 bytes apart, 2 pixels wide; clipped at x = 2.
  BlendCoverageMask(destination, 1, 1, mask, 2, 2, 3, {255, 220, 220, 220}, EditorRect{0, 0, 2, 4});
  ExpectPixel(destination, 1, 1, 0, 0, 0, 255);
  ExpectPixel(destination, 1, 2, 110, 110, 110, 255, 1);  // 128 of 255
  ExpectPixel(destination, 2, 1, 0, 0, 0, 255);  // clipped away

  RasterBitmap faint = Filled(1, 1, {255, 0, 0, 0});
  const uint8_t full = 255;
  BlendCoverageMask(faint, 0, 0, &full, 1, 1, 1, {51, 255, 255, 255}, kEverything);
  ExpectPixel(faint, 0, 0, 51, 51, 51, 255, 1);
}

TEST(RasterBitmap, FillSetsTheRectangleWithinTheClip)
{
  RasterBitmap destination = Filled(4, 4, {255, 0, 0, 0});
  FillBitmapRect(destination, {1, 1, 9, 3}, {128, 10, 20, 30}, EditorRect{0, 0, 3, 4});
  ExpectPixel(destination, 1, 1, 10, 20, 30, 128);
  ExpectPixel(destination, 2, 2, 10, 20, 30, 128);
  ExpectPixel(destination, 3, 1, 0, 0, 0, 255);  // clipped away
  ExpectPixel(destination, 1, 3, 0, 0, 0, 255);  // outside the rectangle
}

TEST(RasterBitmap, DifferingAreasAreTheChangedTilesJoinedAlongARow)
{
  const struct
  {
    std::vector<std::pair<int, int>> changed;
    EditorRect area;
    std::vector<EditorRect> areas;
  } cases[] = {
    {{}, {0, 0, 40, 20}, {}},
    {{{5, 5}}, {0, 0, 40, 20}, {{0, 0, 16, 16}}},
    {{{5, 5}, {20, 5}}, {0, 0, 40, 20}, {{0, 0, 32, 16}}},  // neighbours in a row: one rectangle
    {{{5, 5}, {35, 5}}, {0, 0, 40, 20}, {{0, 0, 16, 16}, {32, 0, 40, 16}}},
    {{{35, 17}, {5, 5}}, {0, 0, 40, 20}, {{0, 0, 16, 16}, {32, 16, 40, 20}}},  // rows from the top, cut to the bitmap
    {{{5, 5}}, {4, 4, 10, 10}, {{4, 4, 10, 10}}},  // cut to the area
    {{{30, 5}}, {4, 4, 10, 10}, {}},  // a change outside the area
  };
  for (const auto& testCase : cases)
  {
    RasterBitmap before = Filled(40, 20, {255, 1, 2, 3});
    RasterBitmap after = before;
    for (const auto& [x, y] : testCase.changed)
      after.PixelAt(x, y)[3] = 254;
    EXPECT_EQ(DifferingAreas(before, after, testCase.area, 16), testCase.areas) << testCase.changed.size();
  }
  RasterBitmap smaller(10, 10);
  EXPECT_EQ(DifferingAreas(smaller, Filled(40, 20, {255, 1, 2, 3}), {0, 0, 50, 50}, 16),
            (std::vector<EditorRect>{{0, 0, 40, 20}}));
}
