#pragma once

#include <cstring>

// The last result of a function of one double, for arguments that most
// blocks repeat (a gain at rest, a level that has settled): an argument with
// the same bits as the last one gives the last result without a call.
template <auto Function>
class RememberedResult
{
public:
  using Result = decltype(Function(0.0));

  Result operator()(double argument)
  {
    if (!mValid || std::memcmp(&argument, &mArgument, sizeof(argument)) != 0)
    {
      mArgument = argument;
      mResult = Function(argument);
      mValid = true;
    }
    return mResult;
  }

private:
  double mArgument = 0.0;
  Result mResult{};
  bool mValid = false;
};
