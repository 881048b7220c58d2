/*
 * Reads a channel string item by item and keeps the pairs that parse.
 */
#include "kit/core/ChannelPairs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// One number as "%d" reads it; false when there is none or it is beyond int.
bool ReadNumber(const char* text, const char** end, int* number)
{
  char* stop = nullptr;
  errno = 0;
  const long value = std::strtol(text, &stop, 10);
  *end = stop;
  // errno catches what overflows long, the comparisons what fits a wider long but not int.
  if (stop == text || errno != 0 || value < INT_MIN || value > INT_MAX)
    return false;
  *number = static_cast<int>(value);
  return true;
}
}

std::vector<ChannelPair> ReadChannelPairs(const char* channelIOStr)
{
  std::vector<ChannelPair> pairs;
  const char* cursor = channelIOStr;
  while (cursor && *cursor)
  {
    const char* end = nullptr;
    ChannelPair pair{0, 0};
    // A sign is accepted, so "1--2" yields -2 outputs.
    if (ReadNumber(cursor, &end, &pair.inputs) && *end == '-' && ReadNumber(end + 1, &end, &pair.outputs))
      pairs.push_back(pair);
    // Continues after the next blank even if the item failed: "1-1 x 2-2" gives two pairs.
    cursor = std::strchr(cursor, ' ');
    if (cursor)
      ++cursor;
  }
  return pairs;
}
