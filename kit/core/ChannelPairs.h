#pragma once
// A channel string: input-output pairs "%d-%d" separated by one blank, for
// example "1-1 2-2". The plug-in base takes its channel configurations from
// it, and a format's registration its channel layouts.

#include <vector>

struct ChannelPair
{
  int inputs;
  int outputs;
};

// Every item from which both numbers can be read, in order. Each number may
// have blanks and a sign before it, as "%d" reads it; an item without two
// numbers joined by "-", or with a number beyond the int range, is skipped.
std::vector<ChannelPair> ReadChannelPairs(const char* channelIOStr);
