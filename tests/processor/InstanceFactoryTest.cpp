// CreatePluginInstance and the process-wide lock that serialises it.

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "processor/MorvekLintora.h"
#include "tests/support/AllocationHooks.h"

// Runs first in this executable: nothing has created an instance yet.
TEST(InstanceFactory, TheLockExistsFromTheFirstCreationUntilUnloading)
{
  EXPECT_FALSE(InstanceCreationLockExists());
  EXPECT_FALSE(ReleaseInstanceCreationLock());  // unloading before any creation deletes nothing

  std::unique_ptr<MorvekLintora> first(CreatePluginInstance());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(InstanceCreationLockExists());
  std::unique_ptr<MorvekLintora> second(CreatePluginInstance());
  EXPECT_NE(first.get(), second.get());

  EXPECT_TRUE(ReleaseInstanceCreationLock());
  EXPECT_FALSE(ReleaseInstanceCreationLock());  // deleted once
  EXPECT_FALSE(InstanceCreationLockExists());
}

TEST(InstanceFactory, ConcurrentFirstCreationsMakeOneLockAndWholeObjects)
{
  ReleaseInstanceCreationLock();
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<std::unique_ptr<MorvekLintora>> created(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
  {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads)
      {
      }
      created[static_cast<size_t>(i)].reset(CreatePluginInstance());
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (const auto& plugin : created)
  {
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->ParamAt(kStereoWidth)->Value(), 100.0);
    EXPECT_STREQ(plugin->PresetName(0), "-");
  }
  EXPECT_TRUE(InstanceCreationLockExists());
}

TEST(InstanceFactory, AFailedConstructionLeavesTheLockUsable)
{
  // Fail every allocation of a construction in turn, from the object itself
  // to the last one; each failure must pass on cleanly (ASan checks for
  // leaks) and the next creation must succeed.
  int failures = 0;
  for (long successes = 0;; ++successes)
  {
    allocation_hooks::FailAfter(successes);
    MorvekLintora* plugin = nullptr;
    bool threw = false;
    try
    {
      plugin = CreatePluginInstance();
    }
    catch (const std::bad_alloc&)
    {
      threw = true;
    }
    allocation_hooks::StopFailing();
    if (!threw)
    {
      delete plugin;
      break;
    }
    ++failures;
    std::unique_ptr<MorvekLintora> next(CreatePluginInstance());
    ASSERT_NE(next, nullptr);
  }
  EXPECT_GT(failures, 10);
}
