#pragma once
// A small event loop for window tests, in the place of a host's: descriptors
// that report when readable and timers, polled on the test's own thread.
// Each registration has a key (the handler's address), as hosts' run loops
// unregister by handler.

#include <chrono>
#include <functional>
#include <vector>

#include "kit/core/IPlugEditor.h"

class PollRunLoop
{
public:
  using Clock = std::chrono::steady_clock;

  // A second registration of a key replaces the first.
  void Watch(const void* key, int fd, std::function<void(int)> onReady);
  void Unwatch(const void* key);
  void StartTimer(const void* key, int intervalMs, std::function<void()> onTimer);
  void StopTimer(const void* key);
  int WatchCount() const { return static_cast<int>(mWatches.size()); }
  int TimerCount() const { return static_cast<int>(mTimers.size()); }

  // Runs the loop for that long.
  void RunFor(int milliseconds);
  // Runs the loop until done() holds (tested after every round) or the time
  // is up; answers done(). The time is generous: it only bounds a failing
  // test on a busy machine.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);

private:
  struct Watched
  {
    const void* key;
    int fd;
    std::function<void(int)> onReady;
  };
  struct Timer
  {
    const void* key;
    std::chrono::milliseconds interval;
    Clock::time_point due;
    std::function<void()> onTimer;
  };
  // One round: waits for a descriptor or the next timer, at most until deadline.
  void RunOnce(Clock::time_point deadline);

  std::vector<Watched> mWatches;
  std::vector<Timer> mTimers;
};

// The loop as the editor takes a host's.
class PollEditorRunLoop final : public EditorRunLoop
{
public:
  explicit PollEditorRunLoop(PollRunLoop& loop) : mLoop(loop) {}
  bool WatchFileDescriptor(int fd, Handler* handler) override
  {
    mLoop.Watch(handler, fd, [handler](int ready) { handler->OnFileDescriptorReady(ready); });
    return true;
  }
  void UnwatchFileDescriptor(Handler* handler) override { mLoop.Unwatch(handler); }
  bool StartTimer(int intervalMs, Handler* handler) override
  {
    mLoop.StartTimer(handler, intervalMs, [handler] { handler->OnTimer(); });
    return true;
  }
  void StopTimer(Handler* handler) override { mLoop.StopTimer(handler); }

private:
  PollRunLoop& mLoop;
};
