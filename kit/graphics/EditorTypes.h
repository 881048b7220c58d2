#pragma once
// Plain records of the editor toolkit: rectangles, colours, the text style,
// mouse modifiers and the multi-frame image record.

#include <cstdint>
#include <memory>

class RasterBitmap;

// Four edges in editor pixels. A point lies inside when
// left <= x < right and top <= y < bottom, so an all-zero rectangle, like any
// rectangle without width or height, holds no point.
struct EditorRect
{
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool IsAllZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool Intersects(const EditorRect& other) const
  {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  // The common part, empty when the two do not meet.
  EditorRect Intersection(const EditorRect& other) const;
  // The smallest rectangle that holds both; an empty side does not count.
  EditorRect Union(const EditorRect& other) const;
  bool operator==(const EditorRect&) const = default;
};

inline EditorRect EditorRect::Intersection(const EditorRect& other) const
{
  EditorRect common{left > other.left ? left : other.left, top > other.top ? top : other.top,
                    right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom};
  return common.IsEmpty() ? EditorRect{} : common;
}

inline EditorRect EditorRect::Union(const EditorRect& other) const
{
  if (other.IsEmpty())
    return *this;
  if (IsEmpty())
    return other;
  return {left < other.left ? left : other.left, top < other.top ? top : other.top,
          right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom};
}

// Colour channels 0-255 in the order alpha, red, green, blue.
struct EditorColor
{
  int32_t alpha = 255;
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  bool operator==(const EditorColor&) const = default;
};

inline constexpr EditorColor kEditorColorWhite{255, 255, 255, 255};
inline constexpr EditorColor kEditorColorBlack{255, 0, 0, 0};

enum EditorFontStyle : int32_t
{
  kFontNormal = 0,
  kFontBold = 1,
  kFontItalic = 2,
};

enum EditorTextAlignment : int32_t
{
  kAlignLeft = 0,
  kAlignCentre = 1,
  kAlignRight = 2,
};

enum EditorTextQuality : int32_t
{
  kQualityDefault = 0,  // antialiased here
  kQualityNonAntialiased = 1,
  kQualityAntialiased = 2,
  kQualityClearType = 3,  // drawn as plain antialiasing
};

class EditorFont;

// How a control draws text, and the colours of the value-entry box it opens.
// Every control keeps its own copy; the toolkit fills cachedFont on first use.
struct EditorTextStyle
{
  char fontName[32] = "Arial";
  int32_t size = 12;  // font height in pixels
  EditorColor color = kEditorColorBlack;
  EditorColor entryBackgroundColor = kEditorColorWhite;
  EditorColor entryForegroundColor = kEditorColorBlack;
  int32_t style = kFontNormal;
  int32_t alignment = kAlignCentre;
  int32_t orientation = 0;  // degrees; text is drawn level
  int32_t quality = kQualityDefault;
  EditorFont* cachedFont = nullptr;
};

// The mouse buttons and keys held at a mouse event.
struct MouseModifiers
{
  bool left = false;
  bool right = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

enum EditorBlendMethod : int32_t
{
  kBlendAlpha = 0,  // through the image's alpha channel at full weight
  kBlendOpaque = 1,  // a plain copy, alpha included
};

// A decoded image of one or more frames of equal size, stacked from top to
// bottom (or side by side when framesSideBySide is set). The image is shared:
// decoded images live in the process-wide cache.
struct EditorBitmap
{
  std::shared_ptr<const RasterBitmap> image;
  int32_t width = 0;  // of the whole image
  int32_t height = 0;
  int32_t frames = 1;
  bool framesSideBySide = false;

  int32_t FrameWidth() const { return framesSideBySide && frames > 0 ? width / frames : width; }
  int32_t FrameHeight() const { return !framesSideBySide && frames > 0 ? height / frames : height; }
  // The part of the image that holds frame (0 first), limited to 0 .. frames - 1.
  EditorRect FrameRect(int32_t frame) const;
};

inline EditorRect EditorBitmap::FrameRect(int32_t frame) const
{
  const int32_t last = frames > 1 ? frames - 1 : 0;
  const int32_t index = frame < 0 ? 0 : (frame > last ? last : frame);
  if (framesSideBySide)
    return {index * FrameWidth(), 0, (index + 1) * FrameWidth(), height};
  return {0, index * FrameHeight(), width, (index + 1) * FrameHeight()};
}
