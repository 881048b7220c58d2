// The plug-in's editor in a JUCE window, checked as a user sees it: the
// host opens the editor that the plug-in's view offers, a screenshot of its
// window must equal the headless render of the same state (the tolerance of
// the snapshot test), and clicks, drags, the wheel and typing sent with
// xdotool must reach the host as edits: a gesture's begin, the values and
// its end. Closing and opening again leaves no window behind.

#include "HostChecks.h"
#include "XWindowTree.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

namespace host_checks
{
namespace
{
constexpr int kEditorWidth = 264;
constexpr int kEditorHeight = 513;

// What the host's parameters heard, in order.
class EditLog final : public juce::AudioProcessorParameter::Listener
{
public:
  struct Entry
  {
    int index;
    char kind;  // 'b' gesture begins, 'v' a value, 'e' gesture ends
    float value;
  };

  void parameterValueChanged(int index, float value) override { entries.push_back({index, 'v', value}); }
  void parameterGestureChanged(int index, bool starting) override { entries.push_back({index, starting ? 'b' : 'e', 0.0f}); }

  std::vector<Entry> entries;
};

bool DispatchUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
  const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
  while (!done())
  {
    if (juce::Time::getMillisecondCounter() > deadline)
      return false;
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
  }
  return true;
}

// Runs a tool while the host's loop goes on (the plug-in's events come through it).
bool RunTool(const juce::StringArray& command)
{
  juce::ChildProcess process;
  if (!process.start(command))
    return false;
  DispatchUntil([&] { return !process.isRunning(); }, 20000);
  return process.getExitCode() == 0;
}

bool Xdotool(x_tree::WindowId window, const juce::String& actions)
{
  juce::StringArray command{"xdotool"};
  // Every "@" in the actions names the editor's window.
  command.addTokens(actions.replace("@", juce::String(static_cast<juce::int64>(window))), " ", "");
  command.removeEmptyStrings();
  return RunTool(command);
}

juce::Image Screenshot(x_tree::WindowId window, const juce::File& file)
{
  file.deleteFile();
  if (!RunTool({"import", "-window", juce::String(static_cast<juce::int64>(window)), file.getFullPathName()}))
    return {};
  return juce::ImageFileFormat::loadFrom(file);
}

// The snapshot test's tolerance: a pixel differs when a channel is off by
// more than 48, and at most 1 % of the pixels may.
int DifferingPixels(const juce::Image& shot, const juce::Image& reference)
{
  int differing = 0;
  for (int y = 0; y < reference.getHeight(); ++y)
    for (int x = 0; x < reference.getWidth(); ++x)
    {
      const juce::Colour a = shot.getPixelAt(x, y);
      const juce::Colour b = reference.getPixelAt(x, y);
      if (std::abs(a.getRed() - b.getRed()) > 48 || std::abs(a.getGreen() - b.getGreen()) > 48
          || std::abs(a.getBlue() - b.getBlue()) > 48)
        ++differing;
    }
  return differing;
}

// A window with the plug-in's editor, as a host shows it.
class EditorWindow
{
public:
  explicit EditorWindow(juce::AudioPluginInstance& plugin)
    : mWindow("MorvekLintora", juce::Colour(0xff30343a), 0)
  {
    mEditor.reset(plugin.createEditorIfNeeded());
    mWindow.setUsingNativeTitleBar(false);
    mWindow.setTitleBarHeight(24);
    if (mEditor)
      mWindow.setContentNonOwned(mEditor.get(), true);
    mWindow.setTopLeftPosition(40, 40);
    mWindow.setVisible(true);
  }

  ~EditorWindow()
  {
    mWindow.clearContentComponent();
    mEditor.reset();
  }

  bool HasEditor() const { return mEditor != nullptr; }
  x_tree::WindowId TopLevel() const
  {
    auto* peer = mWindow.getPeer();
    return peer ? reinterpret_cast<x_tree::WindowId>(peer->getNativeHandle()) : 0;
  }
  // The plug-in's own window, once it is there.
  x_tree::WindowId PluginWindow() const { return x_tree::FindDeepest(TopLevel(), kEditorWidth, kEditorHeight); }

private:
  juce::DocumentWindow mWindow;
  std::unique_ptr<juce::AudioProcessorEditor> mEditor;
};

// Checks that since mark the host saw, for the parameter, a gesture begin
// first, its end last, and values whose last is expected.
void CheckEdit(const EditLog& log, size_t mark, juce::AudioPluginInstance& plugin, const char* name, float expected,
               const char* action)
{
  auto* param = FindParameter(plugin, name);
  if (!param)
  {
    Check(false, juce::String("parameter ") + name);
    return;
  }
  std::vector<EditLog::Entry> edits;
  for (size_t index = mark; index < log.entries.size(); ++index)
    if (log.entries[index].index == param->getParameterIndex())
      edits.push_back(log.entries[index]);
  float last = -1.0f;
  for (const auto& entry : edits)
    if (entry.kind == 'v')
      last = entry.value;
  const bool shaped = !edits.empty() && edits.front().kind == 'b' && edits.back().kind == 'e' && last >= 0.0f;
  std::cout << "  " << action << ": \"" << name << "\" " << edits.size() << " host calls, ends at "
            << param->getCurrentValueAsText() << " (" << param->getValue() << ")" << std::endl;
  Check(shaped, juce::String(action) + ": the host saw begin, values and end of an edit of \"" + name + "\"");
  Check(std::abs(last - expected) < 1e-4f && std::abs(param->getValue() - expected) < 1e-4f,
        juce::String(action) + ": \"" + name + "\" is " + juce::String(expected) + " (the last edit "
          + juce::String(last) + ", the host " + juce::String(param->getValue()) + ")");
}
}  // namespace

int CheckEditor(juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                const juce::File& reference, const juce::File& screenshots)
{
  auto plugin = Instantiate(format, description);
  if (!plugin)
    return 1;
  EditLog log;
  for (auto* param : plugin->getParameters())
    param->addListener(&log);
  screenshots.createDirectory();
  // JUCE's own windows (one that is never shown) come with its desktop.
  juce::Desktop::getInstance();
  const int windowsBefore = x_tree::CountAll();

  {
    EditorWindow window(*plugin);
    Check(window.HasEditor(), "the plug-in offers an editor");
    if (!window.HasEditor())
      return 1;
    x_tree::WindowId editor = 0;
    Check(DispatchUntil([&] { return (editor = window.PluginWindow()) != 0; }), "the editor's window appears");
    if (!editor)
      return 1;
    std::cout << "Opened the editor: window 0x" << juce::String::toHexString(static_cast<juce::int64>(editor))
              << " in the host's window 0x" << juce::String::toHexString(static_cast<juce::int64>(window.TopLevel()))
              << std::endl;

    // What the window shows once it has drawn: the headless render at the defaults.
    const juce::Image wanted = juce::ImageFileFormat::loadFrom(reference);
    Check(wanted.getWidth() == kEditorWidth && wanted.getHeight() == kEditorHeight, "the reference picture");
    int differing = -1;
    DispatchUntil([&] {
      juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
      const juce::Image shot = Screenshot(editor, screenshots.getChildFile("editor.png"));
      differing = shot.getWidth() == kEditorWidth && shot.getHeight() == kEditorHeight ? DifferingPixels(shot, wanted) : -1;
      return differing >= 0 && differing <= kEditorWidth * kEditorHeight / 100;
    });
    std::cout << "  the screenshot differs from the headless render in " << differing << " pixels" << std::endl;
    Check(differing >= 0 && differing <= kEditorWidth * kEditorHeight / 100,
          "the editor's window shows the headless render");
    Screenshot(window.TopLevel(), screenshots.getChildFile("host-window.png"));

    // One xdotool run per step: text to type takes the rest of a run's arguments.
    auto act = [&](const char* what, const juce::StringArray& steps, const char* name, float expected) {
      const size_t mark = log.entries.size();
      for (const juce::String& step : steps)
        Check(Xdotool(editor, step), juce::String(what) + ": xdotool " + step);
      auto* param = FindParameter(*plugin, name);
      DispatchUntil([&] {
        return param && std::abs(param->getValue() - expected) < 1e-4f && !log.entries.empty()
               && log.entries.back().kind == 'e';
      });
      juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
      CheckEdit(log, mark, *plugin, name, expected, what);
    };
    // Presses in different places, or at least the double-click time apart,
    // so that none is taken for the second half of a double-click.
    auto pause = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(450); };

    act("a click on the switch", {"mousemove --window @ 126 26 click 1"}, "DC Block", 1.0f);
    act("a click on the third column", {"mousemove --window @ 148 92 click 1"}, "Channel Selector", 2.0f / 3.0f);
    act("a drag of 64 pixels up", {"mousemove --window @ 168 245 mousedown 1 mousemove --window @ 168 181 mouseup 1"},
        "Gain Level", 0.75f);
    act("the same drag with Shift",
        {"keydown shift mousemove --window @ 176 245 mousedown 1 mousemove --window @ 176 181 mouseup 1 keyup shift"},
        "Gain Level", 0.775f);
    act("two wheel notches up", {"mousemove --window @ 91 345 click 4 click 4"}, "Pan", 0.52f);
    pause();
    act("a double-click on the knob", {"mousemove --window @ 160 245 click --repeat 2 --delay 80 1"}, "Gain Level", 0.5f);
    pause();

    // The value box opens the edit field, which takes the keyboard while it
    // is open: typing starts once it has it, and it gives it back on closing.
    auto openEditField = [&](const char* what) {
      DispatchUntil([&] { return x_tree::Focus() != editor; }, 2000);
      Check(Xdotool(editor, "mousemove --window @ 78 282 click 1"), juce::String(what) + ": xdotool click");
      Check(DispatchUntil([&] { return x_tree::Focus() == editor; }),
            juce::String(what) + ": the edit field has the keyboard");
    };
    openEditField("typing -12 and Enter");
    act("typing -12 and Enter in the value box", {"type -- -12", "key Return"}, "Auto Gain Level", 0.8f);
    pause();
    const size_t beforeEscape = log.entries.size();
    openEditField("typing -30 and Escape");
    Check(Xdotool(editor, "type -- -30"), "typing -30: xdotool");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    Screenshot(editor, screenshots.getChildFile("edit-field.png"));
    Check(Xdotool(editor, "key Escape"), "Escape: xdotool");
    DispatchUntil([&] { return x_tree::Focus() != editor; }, 2000);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    auto* autoGainLevel = FindParameter(*plugin, "Auto Gain Level");
    bool valueSent = false;
    for (size_t index = beforeEscape; index < log.entries.size(); ++index)
      valueSent = valueSent
                  || (log.entries[index].kind == 'v' && log.entries[index].index == autoGainLevel->getParameterIndex());
    std::cout << "  typing -30 and Escape: \"Auto Gain Level\" stays " << autoGainLevel->getCurrentValueAsText()
              << std::endl;
    Check(!valueSent && std::abs(autoGainLevel->getValue() - 0.8f) < 1e-4f, "Escape leaves \"Auto Gain Level\" as it was");
    Check(x_tree::Children(x_tree::FindDeepest(window.TopLevel(), kEditorWidth, kEditorHeight)).empty(),
          "the edit field is drawn inside the editor, not in a window of its own");
  }
  DispatchUntil([&] { return x_tree::CountAll() == windowsBefore; }, 2000);
  std::cout << "Closed the editor: " << x_tree::CountAll() << " windows, " << windowsBefore << " before" << std::endl;
  Check(x_tree::CountAll() == windowsBefore, "no window is left behind");

  // The same editor and controls again, for another window.
  {
    EditorWindow again(*plugin);
    x_tree::WindowId editor = 0;
    Check(DispatchUntil([&] { return (editor = again.PluginWindow()) != 0; }), "the editor opens again");
    Check(std::abs(FindParameter(*plugin, "DC Block")->getValue() - 1.0f) < 1e-6f, "the settings stay");
  }
  DispatchUntil([&] { return x_tree::CountAll() == windowsBefore; }, 2000);
  Check(x_tree::CountAll() == windowsBefore, "no window is left behind after the second opening");

  for (auto* param : plugin->getParameters())
    param->removeListener(&log);
  plugin->releaseResources();
  plugin.reset();
  if (gFailures)
  {
    std::cout << "JUCE host editor: " << gFailures << " check(s) FAILED" << std::endl;
    return 1;
  }
  std::cout << "JUCE host editor: every check held" << std::endl;
  return 0;
}
}  // namespace host_checks
