#pragma once
// The host's side of an editor view on Linux: a frame that offers its run
// loop (or, for the cases without one, does not), over the test's own poll
// loop, on the test's thread.

#include "pluginterfaces/gui/iplugview.h"
#include "tests/support/PollRunLoop.h"
#include "tests/vst3/Vst3HostHarness.h"

namespace vst3_host
{
class HostRunLoop : public StackObject<Linux::IRunLoop>
{
public:
  explicit HostRunLoop(PollRunLoop& loop) : mLoop(loop) {}
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
  {
    if (!handler)
      return kInvalidArgument;
    mLoop.Watch(handler, fd, [handler](int ready) { handler->onFDIsSet(ready); });
    return kResultOk;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
  {
    mLoop.Unwatch(handler);
    return kResultOk;
  }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
  {
    if (!handler || milliseconds == 0)
      return kInvalidArgument;
    mLoop.StartTimer(handler, static_cast<int>(milliseconds), [handler] { handler->onTimer(); });
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
  {
    mLoop.StopTimer(handler);
    return kResultOk;
  }

private:
  PollRunLoop& mLoop;
};

// Answers IRunLoop when it has one.
class HostFrame : public StackObject<IPlugFrame>
{
public:
  explicit HostFrame(Linux::IRunLoop* runLoop) : mRunLoop(runLoop) {}
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (mRunLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
      *obj = mRunLoop;
      return kResultOk;
    }
    return StackObject<IPlugFrame>::queryInterface(iid, obj);
  }
  tresult PLUGIN_API resizeView(IPlugView* /*view*/, ViewRect* /*newSize*/) override { return kResultFalse; }

private:
  Linux::IRunLoop* mRunLoop;
};
}  // namespace vst3_host
