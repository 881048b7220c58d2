#pragma once
// A growable byte buffer for saved state: parameter blocks, presets and the
// host formats' wrappings of them. Numbers are stored little-endian whatever
// the machine, so saved projects move between platforms.

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteChunk
{
public:
  ByteChunk() = default;

  int Size() const { return static_cast<int>(mBytes.size()); }
  const uint8_t* Data() const { return mBytes.data(); }
  uint8_t* Data() { return mBytes.data(); }
  void Clear() { mBytes.clear(); }
  void Resize(int size) { mBytes.resize(size > 0 ? static_cast<size_t>(size) : 0); }

  void PutBytes(const void* bytes, int count);
  void PutDouble(double value);
  void PutInt32(int32_t value);

  // Each reader answers the position after what it read, or -1 when fewer
  // than the needed bytes remain from position (nothing is read then).
  int GetDouble(double& value, int position) const;
  int GetInt32(int32_t& value, int position) const;

  bool operator==(const ByteChunk& other) const { return mBytes == other.mBytes; }

private:
  bool HasBytes(int position, int count) const;

  std::vector<uint8_t> mBytes;
};
