#pragma once
// The channel selector: which inputs feed the left and right channels of the
// strip.

// For a "Channel Selector" value: 0 "LR", 1 "L", 2 "R", 3 "RL", the value
// truncated toward zero; any other value (NaN included) counts as 0.
struct ChannelSources
{
  int left;
  int right;
};

inline ChannelSources SelectChannels(double selector)
{
  const int choice = (selector > -1.0 && selector < 4.0) ? static_cast<int>(selector) : 0;
  switch (choice)
  {
  case 1:
    return {0, 0};
  case 2:
    return {1, 1};
  case 3:
    return {1, 0};
  default:
    return {0, 1};
  }
}
