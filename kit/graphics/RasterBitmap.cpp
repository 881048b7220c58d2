/*
 * Implements the clipped pixel operations on 8-bit RGBA bitmaps. The two bitmap-drawing functions
 * share ClipBlit, which cuts the request to the source, the clip and the destination, so that
 * their row loops need no bounds checks. BlendBitmapRect and BlendCoverageMask pass their pixels
 * through BlendPixel, while copying and filling overwrite all four channels, alpha included.
 * DifferingAreas compares two bitmaps tile by tile and reports where they differ.
 */
#include "kit/graphics/RasterBitmap.h"

#include <algorithm>
#include <cstring>

namespace
{
// Limits the value before the narrowing cast, which would otherwise wrap: 256 would become 0 and
// -1 would become 255.
uint8_t ClampChannel(int32_t value)
{
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// The part of a blit that survives the clip, the destination's bounds and
// the source's bounds: destination rectangle and the source's top-left.
struct BlitSpan
{
  EditorRect destination;
  int32_t sourceX = 0;
  int32_t sourceY = 0;
};

// Works with one offset from source to destination, taken from the uncut sourceRect, so cutting an
// edge does not shift the picture. A 20 pixel wide part drawn at destX -5 has offset -5, lands on
// -5 to 15, is cut to 0 to 15 and so starts at sourceX 5. False means that nothing is left to
// draw, and span is then not to be used.
bool ClipBlit(const RasterBitmap& destination, int32_t destX, int32_t destY, const RasterBitmap& source,
              const EditorRect& sourceRect, const EditorRect& clip, BlitSpan& span)
{
  const EditorRect sourcePart = sourceRect.Intersection(source.Bounds());
  if (sourcePart.IsEmpty())
    return false;
  // Where the clipped source part lands, then what of it the clip allows.
  const int32_t offsetX = destX - sourceRect.left;
  const int32_t offsetY = destY - sourceRect.top;
  const EditorRect landed{sourcePart.left + offsetX, sourcePart.top + offsetY, sourcePart.right + offsetX,
                          sourcePart.bottom + offsetY};
  span.destination = landed.Intersection(clip).Intersection(destination.Bounds());
  if (span.destination.IsEmpty())
    return false;
  span.sourceX = span.destination.left - offsetX;
  span.sourceY = span.destination.top - offsetY;
  return true;
}
}

// The pixel count is taken from the clamped members, so mWidth and mHeight must stay declared
// before mPixels.
RasterBitmap::RasterBitmap(int32_t width, int32_t height)
  : mWidth(std::max(width, 0))
  , mHeight(std::max(height, 0))
  , mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4, 0)
{
}

void RasterBitmap::Fill(const EditorColor& color)
{
  const uint8_t rgba[4] = {ClampChannel(color.red), ClampChannel(color.green), ClampChannel(color.blue),
                           ClampChannel(color.alpha)};
  for (size_t offset = 0; offset < mPixels.size(); offset += 4)
    std::memcpy(&mPixels[offset], rgba, 4);
}

void FillBitmapRect(RasterBitmap& destination, const EditorRect& rect, const EditorColor& color, const EditorRect& clip)
{
  const EditorRect area = rect.Intersection(clip).Intersection(destination.Bounds());
  if (area.IsEmpty())
    return;
  const uint8_t rgba[4] = {ClampChannel(color.red), ClampChannel(color.green), ClampChannel(color.blue),
                           ClampChannel(color.alpha)};
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      std::memcpy(destination.PixelAt(x, y), rgba, 4);
}

// Leaves the pixel alone at alpha 0 and overwrites it at 255, which also keeps the division below
// away from a zero total. The colour channels are clamped, so callers may pass them unchecked.
void BlendPixel(uint8_t* pixel, int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
  if (alpha <= 0)
    return;
  if (alpha >= 255)
  {
    pixel[0] = ClampChannel(red);
    pixel[1] = ClampChannel(green);
    pixel[2] = ClampChannel(blue);
    pixel[3] = 255;
    return;
  }
  // Straight-alpha "over": weights on the scale 255 * 255.
  const int32_t destinationAlpha = pixel[3];
  const int32_t sourceWeight = alpha * 255;
  const int32_t destinationWeight = destinationAlpha * (255 - alpha);
  // Half opaque red over opaque black: alpha 128 gives weights 32640 and 32385, total 65025, so
  // red becomes (255 * 32640 + 32512) / 65025 = 128 and alpha stays 255. Over a fully transparent
  // pixel the destination weight is 0, and the source colour and alpha come out unchanged.
  const int32_t total = sourceWeight + destinationWeight;
  const auto mix = [&](int32_t source, int32_t destination) {
    return static_cast<uint8_t>((source * sourceWeight + destination * destinationWeight + total / 2) / total);
  };
  pixel[0] = mix(ClampChannel(red), pixel[0]);
  pixel[1] = mix(ClampChannel(green), pixel[1]);
  pixel[2] = mix(ClampChannel(blue), pixel[2]);
  pixel[3] = static_cast<uint8_t>((total + 127) / 255);
}

void CopyBitmapRect(RasterBitmap& destination, int32_t destX, int32_t destY, const RasterBitmap& source,
                    const EditorRect& sourceRect, const EditorRect& clip)
{
  BlitSpan span;
  if (!ClipBlit(destination, destX, destY, source, sourceRect, clip, span))
    return;
  const size_t rowBytes = static_cast<size_t>(span.destination.Width()) * 4;
  // Rows are contiguous, so each is copied in one piece. memcpy requires that the source and
  // target rows do not overlap.
  for (int32_t row = 0; row < span.destination.Height(); ++row)
    std::memcpy(destination.PixelAt(span.destination.left, span.destination.top + row),
                source.PixelAt(span.sourceX, span.sourceY + row), rowBytes);
}

void BlendBitmapRect(RasterBitmap& destination, int32_t destX, int32_t destY, const RasterBitmap& source,
                     const EditorRect& sourceRect, const EditorRect& clip)
{
  BlitSpan span;
  if (!ClipBlit(destination, destX, destY, source, sourceRect, clip, span))
    return;
  for (int32_t row = 0; row < span.destination.Height(); ++row)
  {
    uint8_t* target = destination.PixelAt(span.destination.left, span.destination.top + row);
    const uint8_t* from = source.PixelAt(span.sourceX, span.sourceY + row);
    for (int32_t column = 0; column < span.destination.Width(); ++column, target += 4, from += 4)
      BlendPixel(target, from[0], from[1], from[2], from[3]);
  }
}

void BlendCoverageMask(RasterBitmap& destination, int32_t destX, int32_t destY, const uint8_t* coverage,
                       int32_t width, int32_t height, int32_t pitch, const EditorColor& color, const EditorRect& clip)
{
  if (!coverage || width <= 0 || height <= 0)
    return;
  const EditorRect area =
    EditorRect{destX, destY, destX + width, destY + height}.Intersection(clip).Intersection(destination.Bounds());
  if (area.IsEmpty())
    return;
  const int32_t colorAlpha = ClampChannel(color.alpha);
  for (int32_t y = area.top; y < area.bottom; ++y)
  {
    const uint8_t* maskRow = coverage + static_cast<ptrdiff_t>(y - destY) * pitch;
    for (int32_t x = area.left; x < area.right; ++x)
    {
      // Scales the mask by the colour's own alpha with rounding: coverage 128 at alpha 128 gives
      // (16384 + 127) / 255 = 64.
      const int32_t weight = (maskRow[x - destX] * colorAlpha + 127) / 255;
      BlendPixel(destination.PixelAt(x, y), color.red, color.green, color.blue, weight);
    }
  }
}

std::vector<EditorRect> DifferingAreas(const RasterBitmap& before, const RasterBitmap& after, const EditorRect& area,
                                       int32_t tileSize)
{
  std::vector<EditorRect> areas;
  const EditorRect bounded = area.Intersection(after.Bounds());
  if (bounded.IsEmpty())
    return areas;
  // Pixels of differently sized bitmaps cannot be paired, so the whole visible area counts as
  // changed.
  if (before.Width() != after.Width() || before.Height() != after.Height())
  {
    areas.push_back(bounded);
    return areas;
  }
  const int32_t tile = tileSize > 0 ? tileSize : 1;
  // Starts at the tile boundary at or before the area, then cuts each tile to the area. With tiles
  // of 32 and an area starting at 40, the first tile begins at 32 but is compared from 40 to 64.
  // The bounded area has no negative coordinates, so the remainder is not negative either.
  for (int32_t rowTop = bounded.top - bounded.top % tile; rowTop < bounded.bottom; rowTop += tile)
  {
    const int32_t top = std::max(rowTop, bounded.top);
    const int32_t bottom = std::min(rowTop + tile, bounded.bottom);
    EditorRect run;
    for (int32_t tileLeft = bounded.left - bounded.left % tile; tileLeft < bounded.right; tileLeft += tile)
    {
      const int32_t left = std::max(tileLeft, bounded.left);
      const int32_t right = std::min(tileLeft + tile, bounded.right);
      const size_t bytes = static_cast<size_t>(right - left) * 4;
      bool differs = false;
      for (int32_t y = top; y < bottom && !differs; ++y)
        differs = std::memcmp(before.PixelAt(left, y), after.PixelAt(left, y), bytes) != 0;
      if (differs)
      {
        // Extends the open run to the right. An unchanged tile or the end of the tile row closes
        // it, so two changed tiles with an unchanged one between them give two rectangles, and
        // rows are not joined with each other.
        run = run.IsEmpty() ? EditorRect{left, top, right, bottom} : EditorRect{run.left, top, right, bottom};
      }
      else if (!run.IsEmpty())
      {
        areas.push_back(run);
        run = EditorRect{};
      }
    }
    if (!run.IsEmpty())
      areas.push_back(run);
  }
  return areas;
}
