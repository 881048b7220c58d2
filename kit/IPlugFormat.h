#pragma once
// The format base of a plug-in class, chosen per deliverable: the VST3 module
// builds on the VST3 wrapper, the RTAS plug-in on the RTAS wrapper;
// everything else (tests, tools, benchmarks) on the plain base, which a test
// harness drives directly.

#if defined(MORVEK_FORMAT_VST3)
#include "kit/vst3/IPlugVST3.h"
using IPlugFormatBase = IPlugVST3;
#elif defined(MORVEK_FORMAT_RTAS)
#include "kit/rtas/IPlugRTAS.h"
using IPlugFormatBase = IPlugRTAS;
#else
#include "kit/core/IPlugBase.h"
using IPlugFormatBase = IPlugBase;
#endif
