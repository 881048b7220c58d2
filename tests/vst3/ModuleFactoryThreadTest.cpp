// Hosts that ask for the factory from several threads at once, while others
// let go of it: every caller gets a living factory with its one class.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

TEST(ModuleFactoryThreads, ConcurrentRequestsAndReleasesAlwaysYieldALivingFactory)
{
  LoadedModule& module = LoadedModule::Get();
  constexpr int kThreads = 6;
  constexpr int kRounds = 300;
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread)
  {
    threads.emplace_back([&] {
      ready.fetch_add(1);
      while (ready.load() < kThreads)
      {
      }
      for (int round = 0; round < kRounds; ++round)
      {
        IPluginFactory* factory = module.NewFactoryReference();
        PFactoryInfo info;
        if (!factory || factory->countClasses() != 1 || factory->getFactoryInfo(&info) != kResultOk)
          wrong.fetch_add(1);
        if (factory)
          factory->release();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong.load(), 0);
}
