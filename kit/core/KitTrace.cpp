#include "kit/core/KitTrace.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Read once: the trace may be written from the audio thread (a preset
// restore inside processing), where getenv is not welcome.
const bool gTraceEnabled = std::getenv("MORVEK_KIT_TRACE") != nullptr;
}

void KitTrace(const char* where, const char* what)
{
  if (gTraceEnabled)
    std::fprintf(stderr, "%s: %s\n", where, what);
}
