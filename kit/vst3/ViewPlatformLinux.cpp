// Linux hosts embed the editor as a child of their X window, and run it on
// the run loop that their frame offers (Steinberg::Linux::IRunLoop): there is
// no loop that a plug-in could rely on otherwise, and no thread of our own.

#include "kit/vst3/ViewPlatform.h"

#include "base/source/fobject.h"

using namespace Steinberg;

namespace
{
// Forwards the host's calls to the editor's handlers. The host holds it
// while it is registered, and may keep it a little longer, so it is
// reference counted; a call after unregistering finds no handler.
class RunLoopForwarder final : public FObject, public Linux::IEventHandler, public Linux::ITimerHandler
{
public:
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
  {
    if (descriptorHandler)
      descriptorHandler->OnFileDescriptorReady(fd);
  }
  void PLUGIN_API onTimer() override
  {
    if (timerHandler)
      timerHandler->OnTimer();
  }

  OBJ_METHODS(RunLoopForwarder, FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Linux::IEventHandler)
    DEF_INTERFACE(Linux::ITimerHandler)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)

  EditorRunLoop::Handler* descriptorHandler = nullptr;
  EditorRunLoop::Handler* timerHandler = nullptr;
};

// One descriptor and one timer at a time, which is what the editor uses.
class HostRunLoopAdapter final : public EditorRunLoop
{
public:
  explicit HostRunLoopAdapter(Linux::IRunLoop* loop) : mLoop(loop), mForwarder(new RunLoopForwarder) {}

  ~HostRunLoopAdapter() override
  {
    if (mForwarder->descriptorHandler)
      mLoop->unregisterEventHandler(mForwarder);
    if (mForwarder->timerHandler)
      mLoop->unregisterTimer(mForwarder);
    mForwarder->release();
    mLoop->release();
  }

  bool WatchFileDescriptor(int fd, Handler* handler) override
  {
    UnwatchFileDescriptor(nullptr);
    mForwarder->descriptorHandler = handler;
    if (handler && mLoop->registerEventHandler(mForwarder, fd) == kResultOk)
      return true;
    mForwarder->descriptorHandler = nullptr;
    return false;
  }

  void UnwatchFileDescriptor(Handler* /*handler*/) override
  {
    if (!mForwarder->descriptorHandler)
      return;
    mForwarder->descriptorHandler = nullptr;
    mLoop->unregisterEventHandler(mForwarder);
  }

  bool StartTimer(int intervalMs, Handler* handler) override
  {
    StopTimer(nullptr);
    mForwarder->timerHandler = handler;
    if (handler && intervalMs > 0
        && mLoop->registerTimer(mForwarder, static_cast<Linux::TimerInterval>(intervalMs)) == kResultOk)
      return true;
    mForwarder->timerHandler = nullptr;
    return false;
  }

  void StopTimer(Handler* /*handler*/) override
  {
    if (!mForwarder->timerHandler)
      return;
    mForwarder->timerHandler = nullptr;
    mLoop->unregisterTimer(mForwarder);
  }

private:
  Linux::IRunLoop* mLoop;  // one reference, taken from the frame
  RunLoopForwarder* mForwarder;  // one reference
};
}

namespace ViewPlatform
{
const FIDString kType = kPlatformTypeX11EmbedWindowID;
const bool kNeedsRunLoop = true;

std::unique_ptr<EditorRunLoop> HostRunLoop(IPlugFrame* frame)
{
  Linux::IRunLoop* loop = nullptr;
  if (!frame || frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) != kResultOk || !loop)
    return nullptr;
  return std::make_unique<HostRunLoopAdapter>(loop);
}
}
