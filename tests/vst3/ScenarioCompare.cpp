// The Linux half of the comparison with the Windows module: runs the fixed
// run through the Linux module and compares every layout's output with what
// the Windows test host wrote under Wine.
//
//   vst3_scenario_compare WINDOWS_OUTPUT_FOLDER
//
// The two builds do the same arithmetic in the same order with SSE2 doubles,
// so their outputs differ only where the runtimes' exp, log and pow give
// other bits for the same argument. The math library's probe tells whether
// they do: when it finds no difference, the outputs must be the same bit for
// bit; when it finds some, every sample must still lie within 1e-12 of the
// other relative to the larger magnitude. Either way the report says how many
// samples differ at all.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "tests/vst3/HostScenario.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

namespace
{
constexpr double kRelativeTolerance = 1e-12;

bool SameBits(double first, double second)
{
  return first == second || (std::isnan(first) && std::isnan(second));
}

double RelativeDifference(double first, double second)
{
  const double scale = std::max(std::fabs(first), std::fabs(second));
  return scale == 0.0 ? 0.0 : std::fabs(first - second) / scale;
}
}

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: vst3_scenario_compare WINDOWS_OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  try
  {
    std::vector<double> windowsProbe;
    if (!ReadDoubles(folder + "/math-probe.f64", windowsProbe))
      throw std::runtime_error("no math probe from the Windows host in " + folder);
    const std::vector<double> linuxProbe = MathLibraryProbe();
    if (windowsProbe.size() != linuxProbe.size())
      throw std::runtime_error("the math probes differ in length");
    std::map<std::string, size_t> probeDifferences;
    size_t probeDiffering = 0;
    for (size_t index = 0; index < linuxProbe.size(); ++index)
    {
      if (!SameBits(linuxProbe[index], windowsProbe[index]))
      {
        ++probeDifferences[MathLibraryProbeFunction(index)];
        ++probeDiffering;
      }
    }
    std::printf("math library probe: %zu of %zu values differ from glibc's", probeDiffering, linuxProbe.size());
    for (const auto& [function, count] : probeDifferences)
      std::printf(" (%s: %zu)", function.c_str(), count);
    std::printf("\n");

    IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
    if (!factory)
      throw std::runtime_error("no factory from the Linux module");
    bool passed = true;
    for (const ScenarioLayout& layout : kScenarioLayouts)
    {
      std::vector<double> windowsOutput;
      if (!ReadDoubles(folder + "/" + layout.name + ".f64", windowsOutput))
        throw std::runtime_error(std::string("no Windows output for ") + layout.name);
      const ScenarioOutput linuxOutput = RunScenarioOnModule(factory, layout);
      if (windowsOutput.size() != linuxOutput.size())
      {
        std::printf("%s: %zu samples from Windows, %zu from Linux\n", layout.name, windowsOutput.size(), linuxOutput.size());
        passed = false;
        continue;
      }
      size_t differing = 0;
      size_t firstDifference = linuxOutput.size();
      double largest = 0.0;
      for (size_t index = 0; index < linuxOutput.size(); ++index)
      {
        if (SameBits(linuxOutput[index], windowsOutput[index]))
          continue;
        ++differing;
        firstDifference = std::min(firstDifference, index);
        const double relative = RelativeDifference(linuxOutput[index], windowsOutput[index]);
        largest = std::isnan(relative) ? INFINITY : std::max(largest, relative);
      }
      const bool withinTolerance = largest <= kRelativeTolerance;
      const bool layoutPassed = probeDiffering == 0 ? differing == 0 : withinTolerance;
      std::printf("%s: %zu of %zu samples differ", layout.name, differing, linuxOutput.size());
      if (differing > 0)
        std::printf(" (first at sample %zu, largest relative difference %.3g)", firstDifference, largest);
      std::printf(" - %s\n", layoutPassed ? "ok" : "FAILED");
      passed = passed && layoutPassed;
    }
    factory->release();
    return passed ? 0 : 1;
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "vst3_scenario_compare: %s\n", error.what());
    return 1;
  }
}
