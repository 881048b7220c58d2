#pragma once
// The library's error: raised by a library call that fails, carrying the
// code that the module's entries answer for it.

#include <cstdint>

class CDAEError
{
public:
  explicit CDAEError(int16_t code) : mCode(code) {}
  int16_t Code() const { return mCode; }

private:
  int16_t mCode;
};
