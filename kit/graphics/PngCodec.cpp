/*
 * Converts between PNG data and RGBA bitmaps with libpng's simplified png_image interface. The two
 * readers open the image from memory or from a file and share FinishRead for the size check and
 * decoding; the two writers share DescribeBitmap. Each function prepares the png_image before it
 * hands it to a PngImageGuard, because the guard's destructor frees whatever the structure points
 * to.
 */
#include "kit/graphics/PngCodec.h"

#include <png.h>

#include <cstring>

namespace
{
// Images beyond this many pixels are refused rather than allocated; the
// editor's largest image has about a million.
constexpr size_t kMaxPixels = size_t{1} << 26;

// Releases what libpng holds for an image on every way out, exceptions included.
class PngImageGuard
{
public:
  explicit PngImageGuard(png_image& image) : mImage(image) {}
  ~PngImageGuard() { png_image_free(&mImage); }
  PngImageGuard(const PngImageGuard&) = delete;
  PngImageGuard& operator=(const PngImageGuard&) = delete;

private:
  png_image& mImage;
};

// libpng expects a zeroed structure with the version set. The zeroing also gives the guard a null
// internal pointer to free when a read or write fails early.
void PrepareImage(png_image& image)
{
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
}

// Decodes into a local bitmap and moves it out on success, so a damaged file leaves the caller's
// bitmap empty as it was. An image of 8192 x 8192 pixels just meets the limit; one more row is
// refused before anything is allocated.
bool FinishRead(png_image& image, RasterBitmap& bitmap)
{
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.width == 0 || image.height == 0 || pixels > kMaxPixels)
    return false;
  // Replaces the format found in the file, so that libpng converts greyscale, palette and other
  // images to four bytes per pixel.
  image.format = PNG_FORMAT_RGBA;
  RasterBitmap decoded(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
  if (!png_image_finish_read(&image, nullptr, decoded.Pixels(), 0, nullptr))
    return false;
  bitmap = std::move(decoded);
  return true;
}

void DescribeBitmap(png_image& image, const RasterBitmap& bitmap)
{
  PrepareImage(image);
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_RGBA;
}
}

bool DecodePng(const uint8_t* bytes, size_t size, RasterBitmap& bitmap)
{
  bitmap = RasterBitmap();
  if (!bytes || size == 0)
    return false;
  png_image image;
  PrepareImage(image);
  PngImageGuard guard(image);
  if (!png_image_begin_read_from_memory(&image, bytes, size))
    return false;
  return FinishRead(image, bitmap);
}

bool ReadPngFile(const char* path, RasterBitmap& bitmap)
{
  bitmap = RasterBitmap();
  if (!path)
    return false;
  png_image image;
  PrepareImage(image);
  PngImageGuard guard(image);
  if (!png_image_begin_read_from_file(&image, path))
    return false;
  return FinishRead(image, bitmap);
}

bool EncodePng(const RasterBitmap& bitmap, std::vector<uint8_t>& bytes)
{
  bytes.clear();
  if (bitmap.IsEmpty())
    return false;
  png_image image;
  DescribeBitmap(image, bitmap);
  PngImageGuard guard(image);
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size; the second call writes the bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.Pixels(), 0, nullptr))
    return false;
  bytes.resize(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, bitmap.Pixels(), 0, nullptr))
  {
    bytes.clear();
    return false;
  }
  bytes.resize(size);
  return true;
}

bool WritePngFile(const char* path, const RasterBitmap& bitmap, std::string* error)
{
  if (!path || bitmap.IsEmpty())
  {
    if (error)
      *error = "nothing to write";
    return false;
  }
  png_image image;
  DescribeBitmap(image, bitmap);
  PngImageGuard guard(image);
  if (!png_image_write_to_file(&image, path, 0, bitmap.Pixels(), 0, nullptr))
  {
    if (error)
      *error = image.message;
    return false;
  }
  return true;
}
