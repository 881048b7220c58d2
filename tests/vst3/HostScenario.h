#pragma once
// One fixed run of the plug-in that every platform's host repeats: the
// dlopen test's signal, 0.6 sin(0.0627 n + channel) + 0.05, scaled per step,
// through a table of steps that moves every stage (gain, pan, width, DC
// block, polarity, channel selector, the automatic gain in both modes, clip,
// the limiter under changing tempo, mute and bypass) over blocks of several
// sizes. The Windows host writes its output; the Linux comparison runs the
// same steps through the Linux module and compares.
//
// The signal is made by rotation, with multiplications and additions only,
// so that it is the same bits wherever doubles are IEEE doubles: the math
// libraries' sin differ between runtimes.

#include <cstdint>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

class MorvekLintora;

namespace vst3_host
{

struct ScenarioLayout
{
  int channels;
  bool doubles;  // 64-bit samples, else 32-bit
  const char* name;
};

inline constexpr ScenarioLayout kScenarioLayouts[] = {
  {2, true, "stereo64"},
  {2, false, "stereo32"},
  {1, true, "mono64"},
};

// The output of a run: every channel's samples, one channel after another.
using ScenarioOutput = std::vector<double>;

// The steps through one instance of the module, set up for 44100 Hz and
// blocks of at most 512 frames, as a host drives it.
ScenarioOutput RunScenarioOnModule(Steinberg::IPluginFactory* factory, const ScenarioLayout& layout);

// The same steps through a plug-in object on the plain kit base, as the
// module's wrapper applies them.
ScenarioOutput RunScenarioOnProcessor(const ScenarioLayout& layout);

// exp, log and pow of the math library over the arguments the processor
// gives them (coefficients from rates and block sizes, decibels both ways):
// where two runtimes' libraries give other bits here, their plug-ins' outputs
// may differ in the last bits too.
std::vector<double> MathLibraryProbe();
// Which function each probe value came from, for a report.
std::string MathLibraryProbeFunction(size_t index);

// Raw little-endian doubles; false when the file cannot be written or read.
bool WriteDoubles(const std::string& path, const std::vector<double>& values);
bool ReadDoubles(const std::string& path, std::vector<double>& values);

}  // namespace vst3_host
