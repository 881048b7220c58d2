/*
 * Runs registered callbacks on the calling thread by waiting in poll for descriptors and timers.
 * RunFor and RunUntil repeat RunOnce, which takes a snapshot of the descriptors, waits, then
 * serves descriptors before timers. Callbacks may change both lists meanwhile, so a round looks
 * each entry up again and copies its callback before calling it.
 */
#include "tests/support/PollRunLoop.h"

#include <poll.h>

#include <algorithm>

void PollRunLoop::Watch(const void* key, int fd, std::function<void(int)> onReady)
{
  Unwatch(key);
  mWatches.push_back({key, fd, std::move(onReady)});
}

void PollRunLoop::Unwatch(const void* key)
{
  std::erase_if(mWatches, [key](const Watched& watched) { return watched.key == key; });
}

void PollRunLoop::StartTimer(const void* key, int intervalMs, std::function<void()> onTimer)
{
  StopTimer(key);
  const std::chrono::milliseconds interval(intervalMs > 0 ? intervalMs : 1);
  mTimers.push_back({key, interval, Clock::now() + interval, std::move(onTimer)});
}

void PollRunLoop::StopTimer(const void* key)
{
  std::erase_if(mTimers, [key](const Timer& timer) { return timer.key == key; });
}

void PollRunLoop::RunOnce(Clock::time_point deadline)
{
  Clock::time_point wake = deadline;
  for (const Timer& timer : mTimers)
    wake = std::min(wake, timer.due);
  std::vector<pollfd> fds;
  for (const Watched& watched : mWatches)
    fds.push_back({watched.fd, POLLIN, 0});
  // The cast drops fractions of a millisecond, so a wake 0.6 ms away polls with 0. A wake already
  // past is raised to 0, because poll takes a negative timeout as no limit.
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
  poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0)));

  // Callbacks may register and unregister: each is looked up again before it runs.
  for (const pollfd& ready : fds)
  {
    if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)))
      continue;
    auto watched = std::find_if(mWatches.begin(), mWatches.end(),
                                [&ready](const Watched& candidate) { return candidate.fd == ready.fd; });
    if (watched != mWatches.end())
    {
      // The copy keeps the callback alive if it unwatches itself, which destroys the stored one.
      std::function<void(int)> onReady = watched->onReady;
      onReady(ready.fd);
    }
  }
  const Clock::time_point now = Clock::now();
  std::vector<const void*> due;
  for (const Timer& timer : mTimers)
    if (timer.due <= now)
      due.push_back(timer.key);
  for (const void* key : due)
  {
    auto timer = std::find_if(mTimers.begin(), mTimers.end(), [key](const Timer& candidate) { return candidate.key == key; });
    if (timer == mTimers.end())
      continue;
    // Set before the call, which may invalidate the iterator. Lateness is not made up: a 10 ms
    // timer that is 35 ms late runs once and is next due 10 ms from now.
    timer->due = now + timer->interval;
    std::function<void()> onTimer = timer->onTimer;
    onTimer();
  }
}

void PollRunLoop::RunFor(int milliseconds)
{
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < deadline)
    RunOnce(deadline);
}

bool PollRunLoop::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done())
  {
    if (Clock::now() >= deadline)
      return false;
    // Waits of at most 10 ms let done() notice changes that wake no descriptor.
    RunOnce(std::min(deadline, Clock::now() + std::chrono::milliseconds(10)));
  }
  return true;
}
