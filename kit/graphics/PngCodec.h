#pragma once
// PNG reading and writing through libpng, for the editor's images and for
// tools that save what the editor draws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/graphics/RasterBitmap.h"

// Decodes a PNG held in memory into 8-bit RGBA. False, with the bitmap left
// empty, when the bytes are not a PNG that libpng can read; allocation
// failures of the bitmap pass on as std::bad_alloc.
bool DecodePng(const uint8_t* bytes, size_t size, RasterBitmap& bitmap);

// Encodes the bitmap as an 8-bit RGBA PNG. False when libpng fails.
bool EncodePng(const RasterBitmap& bitmap, std::vector<uint8_t>& bytes);

// Writes the bitmap to a PNG file. False, with a reason in error, on failure.
bool WritePngFile(const char* path, const RasterBitmap& bitmap, std::string* error = nullptr);

// Reads a PNG file into 8-bit RGBA. False when it cannot be read or decoded.
bool ReadPngFile(const char* path, RasterBitmap& bitmap);
