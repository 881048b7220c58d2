#pragma once
// The toolkit's raster layer: 8-bit RGBA bitmaps with straight (not
// premultiplied) alpha, and the few operations the editor draws with. Every
// operation is limited to a clip rectangle and to the destination's bounds.

#include <cstdint>
#include <vector>

#include "kit/graphics/EditorTypes.h"

class RasterBitmap
{
public:
  RasterBitmap() = default;
  // All pixels transparent black (0, 0, 0, 0). Negative sizes count as 0.
  RasterBitmap(int32_t width, int32_t height);

  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
  EditorRect Bounds() const { return {0, 0, mWidth, mHeight}; }

  // Four bytes per pixel in the order red, green, blue, alpha; rows from the
  // top, each Width() * 4 bytes long.
  uint8_t* Pixels() { return mPixels.data(); }
  const uint8_t* Pixels() const { return mPixels.data(); }
  uint8_t* PixelAt(int32_t x, int32_t y) { return mPixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4; }
  const uint8_t* PixelAt(int32_t x, int32_t y) const
  {
    return mPixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4;
  }

  void Fill(const EditorColor& color);

private:
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  std::vector<uint8_t> mPixels;
};

// Copies the source's part sourceRect to (destX, destY), alpha included.
void CopyBitmapRect(RasterBitmap& destination, int32_t destX, int32_t destY, const RasterBitmap& source,
                    const EditorRect& sourceRect, const EditorRect& clip);

// Draws the source's part sourceRect at (destX, destY) over the destination
// through the source's alpha channel ("source over").
void BlendBitmapRect(RasterBitmap& destination, int32_t destX, int32_t destY, const RasterBitmap& source,
                     const EditorRect& sourceRect, const EditorRect& clip);

// Draws a coverage mask (one byte per pixel, 0 none to 255 full, rows pitch
// bytes apart) of width x height at (destX, destY) in color, over the destination.
void BlendCoverageMask(RasterBitmap& destination, int32_t destX, int32_t destY, const uint8_t* coverage,
                       int32_t width, int32_t height, int32_t pitch, const EditorColor& color, const EditorRect& clip);

// Sets every pixel of rect to the colour, alpha included.
void FillBitmapRect(RasterBitmap& destination, const EditorRect& rect, const EditorColor& color, const EditorRect& clip);

// Draws the colour (red, green, blue) with the given alpha (0-255) over one
// pixel of an RGBA bitmap.
void BlendPixel(uint8_t* pixel, int32_t red, int32_t green, int32_t blue, int32_t alpha);

// Where two bitmaps of the same size differ within area: the tiles of
// tileSize x tileSize pixels (aligned to the bitmaps' origin, cut to area)
// that hold a differing pixel, neighbours in a row of tiles joined into one
// rectangle, rows from the top. Empty when nothing differs; the whole area
// when the sizes differ.
std::vector<EditorRect> DifferingAreas(const RasterBitmap& before, const RasterBitmap& after, const EditorRect& area,
                                       int32_t tileSize);
