// The editor of the built VST3 bundle in an X window, as a Linux host opens
// it: the view's answers, the child window in the host's window, the run
// loop's registrations, keys that the host forwards, and many openings.

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/X11TestDisplay.h"
#include "tests/vst3/Vst3EditorHost.h"

using namespace vst3_host;

namespace
{
constexpr int kEditorWidth = 264;
constexpr int kEditorHeight = 513;
constexpr Vst::ParamID kAutoGainLevelId = 8;

IPluginFactory* Factory()
{
  static IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  return factory;
}

// Views are released by the host; this one holds its reference.
struct ViewReleaser
{
  void operator()(IPlugView* view) const
  {
    if (view)
      view->release();
  }
};
using ViewPointer = std::unique_ptr<IPlugView, ViewReleaser>;

// A plug-in instance, a host window to embed in and the host's run loop.
struct EditorHost
{
  EditorHost()
  {
    if (display.IsOpen())
      window = display.CreateHostWindow(20, 20, kEditorWidth, kEditorHeight);
  }

  ViewPointer CreateView(const char* name = Vst::ViewType::kEditor)
  {
    return ViewPointer(plugin.controller->createView(name));
  }
  tresult Attach(IPlugView* view, IPlugFrame* viewFrame)
  {
    view->setFrame(viewFrame);
    return view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID);
  }
  size_t Children() { return display.Children(window).size(); }

  X11TestDisplay display;
  PollRunLoop loop;
  HostRunLoop runLoop{loop};
  HostFrame frame{&runLoop};
  Instance plugin{Factory()};
  X11TestDisplay::WindowId window = 0;
};
}

TEST(ModuleEditor, TheViewHasTheEditorsFixedSizeAndOneWindowSystem)
{
  EditorHost host;
  EXPECT_EQ(host.CreateView("other"), nullptr);
  EXPECT_EQ(host.plugin.controller->createView(nullptr), nullptr);
  ViewPointer view = host.CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  ViewRect size;
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.getWidth(), kEditorWidth);
  EXPECT_EQ(size.getHeight(), kEditorHeight);
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect asked(10, 20, 600, 100);
  EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
  EXPECT_EQ((std::vector<int32>{asked.left, asked.top, asked.right, asked.bottom}),
            (std::vector<int32>{10, 20, 10 + kEditorWidth, 20 + kEditorHeight}));
  ViewRect other(0, 0, 300, 300);
  EXPECT_EQ(view->onSize(&other), kResultFalse);
  ViewRect same(5, 5, 5 + kEditorWidth, 5 + kEditorHeight);
  EXPECT_EQ(view->onSize(&same), kResultTrue);
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onKeyDown('1', 0, 0), kResultFalse);  // not attached: the host keeps its keys
}

TEST(ModuleEditor, AttachedItIsAChildOfTheHostsWindowOnTheHostsRunLoop)
{
  EditorHost host;
  MORVEK_NEED_DISPLAY(host.display);
  ViewPointer view = host.CreateView();

  // Another window system, no parent, or a frame without a run loop: no window.
  view->setFrame(&host.frame);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
  HostFrame frameWithoutLoop(nullptr);
  EXPECT_EQ(host.Attach(view.get(), &frameWithoutLoop), kResultFalse);
  EXPECT_EQ(host.Children(), 0u);
  EXPECT_EQ(view->removed(), kResultFalse);

  ASSERT_EQ(host.Attach(view.get(), &host.frame), kResultOk);
  ASSERT_EQ(host.Children(), 1u);
  const X11TestDisplay::WindowId child = host.display.Children(host.window)[0];
  EXPECT_TRUE(host.loop.RunUntil([&] { return host.display.IsShown(child); }));
  EXPECT_EQ(host.loop.WatchCount(), 1);  // the X connection
  EXPECT_EQ(host.loop.TimerCount(), 1);  // the redraw timer
  EXPECT_EQ(host.Attach(view.get(), &host.frame), kResultFalse);  // attached already

  // A second view meanwhile gets no editor, and its removal leaves the first's.
  ViewPointer second = host.CreateView();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(host.Attach(second.get(), &host.frame), kResultFalse);
  EXPECT_EQ(second->removed(), kResultFalse);
  second.reset();
  EXPECT_EQ(host.Children(), 1u);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(host.Children(), 0u);
  EXPECT_EQ(host.loop.WatchCount(), 0);
  EXPECT_EQ(host.loop.TimerCount(), 0);

  // Another view now reuses the same editor.
  ViewPointer third = host.CreateView();
  ASSERT_EQ(host.Attach(third.get(), &host.frame), kResultOk);
  EXPECT_EQ(host.Children(), 1u);
  third->removed();
}

TEST(ModuleEditor, KeysThatTheHostForwardsFillTheOpenEditField)
{
  EditorHost host;
  MORVEK_NEED_DISPLAY(host.display);
  ViewPointer view = host.CreateView();
  ASSERT_EQ(host.Attach(view.get(), &host.frame), kResultOk);
  const X11TestDisplay::WindowId child = host.display.Children(host.window)[0];
  ASSERT_TRUE(host.loop.RunUntil([&] { return host.display.IsShown(child); }));
  std::vector<std::string>& edits = host.plugin.handler.edits;

  // The "Auto Gain Level" value box opens the edit field, its text all
  // selected; the click is a gesture of its own, whose end shows that the
  // editor has handled it. Clicks half a second apart are no double-click.
  auto openField = [&] {
    host.loop.RunFor(500);
    edits.clear();
    host.display.Click(child, 78, 282);
    const bool handled = host.loop.RunUntil([&] { return !edits.empty() && edits.back() == "end 8"; });
    edits.clear();
    return handled;
  };

  ASSERT_TRUE(openField());
  EXPECT_EQ(view->onKeyDown('x', 0, 0), kResultFalse);  // not a number's
  for (char16 key : {u'-', u'1', u'2'})
  {
    EXPECT_EQ(view->onKeyDown(key, 0, 0), kResultTrue);
    EXPECT_EQ(view->onKeyUp(key, 0, 0), kResultTrue);
  }
  EXPECT_EQ(view->onKeyDown(0, 4 /* return */, 0), kResultTrue);
  EXPECT_EQ(edits, (std::vector<std::string>{"begin 8", "edit 8 0.8", "end 8"}));  // -12 dB of -60 .. 0
  EXPECT_NEAR(host.plugin.controller->getParamNormalized(kAutoGainLevelId), 0.8, 1e-12);
  EXPECT_EQ(view->onKeyDown(0, 4, 0), kResultFalse);  // closed: the host's again

  // The host's virtual key codes (the keypad, editing keys) and modifiers.
  enum : int16
  {
    kShift = 1 << 0,
    kCommand = 1 << 2,
  };
  const struct
  {
    int16 keyCode;
    char16 character;
    int16 modifiers;
    tresult answer;
    const char* what;
  } keys[] = {
    {26, 0, 0, kResultTrue, "keypad 2 replaces the selected text: 2"},
    {28, 0, 0, kResultTrue, "keypad 4: 24"},
    {0, u'3', kCommand, kResultFalse, "a character with Control is the host's"},
    {10, 0, 0, kResultTrue, "Home"},
    {37, 0, 0, kResultTrue, "keypad minus: -24"},
    {9, 0, 0, kResultTrue, "End"},
    {38, 0, 0, kResultTrue, "keypad point: -24."},
    {29, 0, 0, kResultTrue, "keypad 5: -24.5"},
    {1, 0, 0, kResultTrue, "Backspace: -24."},
    {11, 0, 0, kResultTrue, "Left"},
    {11, 0, kShift, kResultTrue, "Left with Shift"},
    {22, 0, 0, kResultTrue, "Delete: -2."},
    {13, 0, 0, kResultTrue, "Right"},
    {0, u'5', kShift, kResultTrue, "5 (Shift travels along): -2.5"},
    {19, 0, 0, kResultTrue, "keypad Enter commits"},
  };
  ASSERT_TRUE(openField());
  for (const auto& key : keys)
    EXPECT_EQ(view->onKeyDown(key.character, key.keyCode, key.modifiers), key.answer) << key.what;
  EXPECT_NEAR(host.plugin.controller->getParamNormalized(kAutoGainLevelId), 57.5 / 60.0, 1e-12);

  // Escape cancels: the host hears nothing.
  ASSERT_TRUE(openField());
  EXPECT_EQ(view->onKeyDown(0, 31 /* keypad 7 */, 0), kResultTrue);
  EXPECT_EQ(view->onKeyDown(0, 6 /* escape */, 0), kResultTrue);
  EXPECT_TRUE(edits.empty());
  EXPECT_NEAR(host.plugin.controller->getParamNormalized(kAutoGainLevelId), 57.5 / 60.0, 1e-12);
  view->removed();
}

TEST(ModuleEditor, TheHostsWindowMayGoBeforeTheViewIsRemoved)
{
  EditorHost host;
  MORVEK_NEED_DISPLAY(host.display);
  const int windowsBefore = host.display.CountAllWindows();
  for (bool eventsSeen : {false, true})
  {
    const X11TestDisplay::WindowId parent = host.display.CreateHostWindow(40, 40, kEditorWidth, kEditorHeight);
    ViewPointer view = host.CreateView();
    view->setFrame(&host.frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_TRUE(host.loop.RunUntil([&] { return host.display.Children(parent).size() == 1; }));
    host.display.DestroyWindow(parent);
    if (eventsSeen)  // the editor has read that its window is gone, or not yet
      host.loop.RunFor(50);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(host.loop.WatchCount(), 0);
    EXPECT_EQ(host.loop.TimerCount(), 0);
  }
  EXPECT_EQ(host.display.CountAllWindows(), windowsBefore);

  // The editor opens again in a window that exists.
  ViewPointer view = host.CreateView();
  ASSERT_EQ(host.Attach(view.get(), &host.frame), kResultOk);
  EXPECT_EQ(host.Children(), 1u);
  view->removed();
}

TEST(ModuleEditor, AHundredOpeningsOfOneInstanceLeaveNoWindowBehind)
{
  EditorHost host;
  MORVEK_NEED_DISPLAY(host.display);
  const int windowsBefore = host.display.CountAllWindows();
  for (int opening = 0; opening < 100; ++opening)
  {
    ViewPointer view = host.CreateView();
    ASSERT_EQ(host.Attach(view.get(), &host.frame), kResultOk) << opening;
    host.loop.RunFor(opening % 10 == 0 ? 50 : 2);  // now and then long enough for a redraw
    ASSERT_EQ(host.Children(), 1u) << opening;
    ASSERT_EQ(view->removed(), kResultOk);
    ASSERT_EQ(host.Children(), 0u) << opening;
  }
  EXPECT_EQ(host.display.CountAllWindows(), windowsBefore);
  EXPECT_EQ(host.loop.WatchCount(), 0);
  EXPECT_EQ(host.loop.TimerCount(), 0);
}
