// The fixed run that the hosts of every platform repeat, through the built
// module and through the processor on the plain base: the same bits, layout
// by layout. (The comparison across platforms is vst3_scenario_compare's.)

#include <cmath>

#include <gtest/gtest.h>

#include "tests/vst3/HostScenario.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

TEST(ModuleScenario, TheModuleGivesTheProcessorsOutputInEveryLayout)
{
  IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  ASSERT_NE(factory, nullptr);
  for (const ScenarioLayout& layout : kScenarioLayouts)
  {
    SCOPED_TRACE(layout.name);
    const ScenarioOutput module = RunScenarioOnModule(factory, layout);
    const ScenarioOutput processor = RunScenarioOnProcessor(layout);
    ASSERT_EQ(module.size(), processor.size());
    size_t differing = 0;
    for (size_t index = 0; index < module.size(); ++index)
      differing += !(module[index] == processor[index] && std::isfinite(module[index]));
    EXPECT_EQ(differing, 0u) << "of " << module.size() << " samples";
  }
  factory->release();
}
