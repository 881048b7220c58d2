// The Windows test host's half of the comparison with Linux: runs the fixed
// run through the built module in every layout and writes each output, and
// the math library's probe, into a folder (made when missing).
//
//   vst3_scenario_host OUTPUT_FOLDER

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/vst3/HostScenario.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: vst3_scenario_host OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  try
  {
    std::filesystem::create_directories(folder);
    IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
    if (!factory)
      throw std::runtime_error("no factory");
    for (const ScenarioLayout& layout : kScenarioLayouts)
    {
      const ScenarioOutput output = RunScenarioOnModule(factory, layout);
      if (!WriteDoubles(folder + "/" + layout.name + ".f64", output))
        throw std::runtime_error(std::string("cannot write the output of ") + layout.name);
      std::printf("%s: %zu samples\n", layout.name, output.size());
    }
    factory->release();
    if (!WriteDoubles(folder + "/math-probe.f64", MathLibraryProbe()))
      throw std::runtime_error("cannot write the math library's probe");
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "vst3_scenario_host: %s\n", error.what());
    return 1;
  }
  return 0;
}
