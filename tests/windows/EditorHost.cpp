// The Windows test host's editor run, driven from Linux by
// tools/windows/editor-test under Xvfb: the host loads the built module,
// opens its editor through the VST3 view in a window of its own (a popup
// named "MorvekLintora test host" at the screen's top-left, the editor's
// size), writes "ready" to LOG once the editor has drawn, and records every
// edit the editor reports. When the file PROCEED appears (the script has
// clicked, dragged, turned the wheel and typed), it checks the edits it
// expects from those gestures,
// then opens and closes the editor 50 times and checks that no window stays
// behind and that the process's GDI and USER objects do not grow.
//
//   vst3_editor_host LOG PROCEED
//
// Exit code 0 when every check held; each check writes a line to LOG.

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

namespace
{
constexpr char kHostWindowTitle[] = "MorvekLintora test host";
constexpr Vst::ParamID kDcBlock = 0;
constexpr Vst::ParamID kGainLevel = 7;
constexpr Vst::ParamID kAutoGainLevel = 8;
constexpr Vst::ParamID kPan = 9;
constexpr Vst::ParamID kStereoWidth = 10;
constexpr int kOpenCloseCycles = 50;
constexpr UINT_PTR kReadyTimer = 1;
constexpr UINT_PTR kProceedTimer = 2;
constexpr DWORD kWaitForProceedMs = 120000;

FILE* gLog = nullptr;
bool gFailed = false;

void Log(const char* format, ...)
{
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(gLog, format, arguments);
  va_end(arguments);
  std::fputc('\n', gLog);
  std::fflush(gLog);
}

void Check(bool holds, const char* what)
{
  Log("%s: %s", holds ? "ok" : "FAILED", what);
  gFailed = gFailed || !holds;
}

struct Edit
{
  char kind;  // 'b'egin, 'p'erform, 'e'nd
  Vst::ParamID id;
  double value;
};

class EditRecorder : public StackObject<Vst::IComponentHandler>
{
public:
  tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Record('b', id, 0.0); }
  tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override { return Record('p', id, value); }
  tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Record('e', id, 0.0); }
  tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

  // The edits of one parameter, in order.
  std::vector<Edit> Of(Vst::ParamID id) const
  {
    std::vector<Edit> found;
    for (const Edit& edit : edits)
      if (edit.id == id)
        found.push_back(edit);
    return found;
  }

  std::vector<Edit> edits;

private:
  tresult Record(char kind, Vst::ParamID id, double value)
  {
    edits.push_back({kind, id, value});
    Log("edit %c %u %.6f", kind, static_cast<unsigned>(id), value);
    return kResultOk;
  }
};

std::string gProceedPath;
bool gProceed = false;
DWORD gStarted = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_TIMER && wParam == kReadyTimer)
  {
    KillTimer(window, kReadyTimer);
    Log("ready");
    return 0;
  }
  if (message == WM_TIMER && wParam == kProceedTimer)
  {
    const bool present = GetFileAttributesA(gProceedPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (present || GetTickCount() - gStarted > kWaitForProceedMs)
    {
      gProceed = present;
      PostQuitMessage(0);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int ChildWindows(HWND window)
{
  int count = 0;
  EnumChildWindows(window, &CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

BOOL CALLBACK NameWindow(HWND window, LPARAM names)
{
  char name[128] = {};
  GetClassNameA(window, name, sizeof(name));
  auto& list = *reinterpret_cast<std::string*>(names);
  list += list.empty() ? "" : ", ";
  list += name;
  return TRUE;
}

// The top-level windows of this thread, by their classes.
std::string ThreadWindows()
{
  std::string names;
  EnumThreadWindows(GetCurrentThreadId(), &NameWindow, reinterpret_cast<LPARAM>(&names));
  return names;
}

// Runs the messages that are there now, as a host's loop would between opening and closing.
void PumpMessages()
{
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
  {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

IPlugView* OpenEditor(Instance& plugin, HWND host)
{
  IPlugView* view = plugin.controller->createView(Vst::ViewType::kEditor);
  if (!view)
    return nullptr;
  if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue || view->attached(host, kPlatformTypeHWND) != kResultOk)
  {
    view->release();
    return nullptr;
  }
  return view;
}

void CloseEditor(IPlugView* view)
{
  view->removed();
  view->release();
}

// The edits of one parameter, gesture by gesture (begin to end): the values performed in each.
struct Gesture
{
  std::vector<double> values;
  bool ended = false;
};

std::vector<Gesture> GesturesOf(const EditRecorder& recorder, Vst::ParamID id)
{
  std::vector<Gesture> gestures;
  for (const Edit& edit : recorder.Of(id))
  {
    if (edit.kind == 'b')
      gestures.emplace_back();
    else if (gestures.empty() || gestures.back().ended)
      gestures.push_back({{}, true});  // outside a gesture: never whole
    else if (edit.kind == 'p')
      gestures.back().values.push_back(edit.value);
    else
      gestures.back().ended = true;
  }
  return gestures;
}

bool AllWhole(const std::vector<Gesture>& gestures)
{
  for (const Gesture& gesture : gestures)
    if (!gesture.ended || gesture.values.empty())
      return false;
  return !gestures.empty();
}

void CheckGestures(const EditRecorder& recorder, Instance& plugin)
{
  const std::vector<Gesture> dcBlock = GesturesOf(recorder, kDcBlock);
  Check(dcBlock.size() == 1 && AllWhole(dcBlock) && dcBlock[0].values == std::vector<double>{1.0},
        "a click on the DC Block switch: one edit to on");
  Check(plugin.controller->getParamNormalized(kDcBlock) == 1.0, "the host's DC Block is on");

  // The drag up: rising values; the double-click after it: back to the default.
  const std::vector<Gesture> gain = GesturesOf(recorder, kGainLevel);
  bool rising = AllWhole(gain);
  for (size_t index = 1; rising && index < gain[0].values.size(); ++index)
    rising = gain[0].values[index] >= gain[0].values[index - 1];
  Check(rising && gain[0].values.back() > 0.5, "a drag up on the Gain Level knob: one edit of rising values");
  Check(gain.size() >= 2 && gain.back().values.back() == 0.5 && plugin.controller->getParamNormalized(kGainLevel) == 0.5,
        "a double-click on the Gain Level knob: back to its default");

  const std::vector<Gesture> width = GesturesOf(recorder, kStereoWidth);
  Check(width.size() == 1 && AllWhole(width) && width[0].values.back() > 0.5,
        "a notch of the wheel up over the Stereo Width knob: one edit up");

  // The same drag twice, the second with Shift: the second moves less, but moves.
  const std::vector<Gesture> pan = GesturesOf(recorder, kPan);
  const bool twoPans = pan.size() == 2 && AllWhole(pan);
  const double plain = twoPans ? pan[0].values.back() - 0.5 : 0.0;
  const double fine = twoPans ? pan[1].values.back() - pan[0].values.back() : 0.0;
  Log("pan drags: %.6f, with Shift %.6f", plain, fine);
  Check(twoPans && plain > 0.0 && fine > 0.0 && fine < plain, "a drag on the Pan knob with Shift held is finer");

  // The click on the caption opens the edit field; "-12" and Enter commit it.
  const std::vector<Gesture> level = GesturesOf(recorder, kAutoGainLevel);
  Check(!level.empty() && level.back().ended && level.back().values == std::vector<double>{0.8}
          && plugin.controller->getParamNormalized(kAutoGainLevel) == 0.8,
        "-12 typed into the Auto Gain Level edit field and Enter: one edit to -12 dB");
}

// The process's GDI and USER objects. Windows counts them (GetGuiResources);
// Wine's GetGuiResources is a stub that answers 0 for both, with
// ERROR_CALL_NOT_IMPLEMENTED, but Wine takes a handle's index alone (an upper
// word of 0) for the object that holds it, so there the indices that name a
// live GDI object, window or menu are counted instead.
struct GuiObjects
{
  unsigned long gdi = 0;
  unsigned long user = 0;
  const char* counter = "GetGuiResources";
};

GuiObjects CountGuiObjects()
{
  GuiObjects objects;
  SetLastError(0);
  objects.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  objects.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  const DWORD error = GetLastError();
  static bool reported = false;
  if (!reported)
    Log("GetGuiResources: GDI %lu, USER %lu, last error %lu", objects.gdi, objects.user, error);
  reported = true;
  if (objects.gdi != 0 || objects.user != 0)
    return objects;
  objects.counter = "handle indices";
  for (ULONG_PTR index = 1; index < 0x10000; ++index)
  {
    objects.gdi += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    objects.user += IsWindow(reinterpret_cast<HWND>(index)) || IsMenu(reinterpret_cast<HMENU>(index));
  }
  return objects;
}

void CheckOpenCloseCycles(Instance& plugin, HWND host, const std::string& windowsBefore)
{
  // One cycle first: what a first opening makes once (fonts, the class) is
  // no growth. While it is open, the count must see what the open editor
  // holds (its window, its DIB section and the DC that shows it), or it
  // counts nothing of ours.
  int opened = 0;
  GuiObjects whileOpen;
  if (IPlugView* view = OpenEditor(plugin, host))
  {
    PumpMessages();
    whileOpen = CountGuiObjects();
    CloseEditor(view);
  }
  PumpMessages();
  const GuiObjects before = CountGuiObjects();
  Log("GDI objects %lu, USER objects %lu with the editor open, %lu and %lu after closing it (%s)", whileOpen.gdi,
      whileOpen.user, before.gdi, before.user, before.counter);
  Check(whileOpen.gdi >= before.gdi + 2 && whileOpen.user >= before.user + 1,
        "the count sees the open editor's window, DIB section and DC");
  int strayChildren = 0;
  for (int cycle = 0; cycle < kOpenCloseCycles; ++cycle)
  {
    IPlugView* view = OpenEditor(plugin, host);
    if (!view)
      continue;
    ++opened;
    strayChildren += ChildWindows(host) != 1;
    PumpMessages();
    CloseEditor(view);
    PumpMessages();
    strayChildren += ChildWindows(host);
  }
  const GuiObjects after = CountGuiObjects();
  Log("open and close %d times: GDI objects %lu -> %lu, USER objects %lu -> %lu (%s)", kOpenCloseCycles, before.gdi,
      after.gdi, before.user, after.user, before.counter);
  Check(opened == kOpenCloseCycles, "the editor opened every time");
  Check(strayChildren == 0, "one editor window while open, none after closing");
  const std::string windowsAfter = ThreadWindows();
  Log("top-level windows of the thread: before the editor first opened: %s; after: %s", windowsBefore.c_str(),
      windowsAfter.c_str());
  Check(windowsAfter == windowsBefore, "no top-level window of the thread is left that was not there before");
  Check(after.gdi <= before.gdi && after.user <= before.user, "no growth in GDI or USER objects");
}
}

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: vst3_editor_host LOG PROCEED\n");
    return 2;
  }
  gLog = std::fopen(argv[1], "w");
  if (!gLog)
    return 2;
  gProceedPath = argv[2];
  try
  {
    IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
    if (!factory)
      throw std::runtime_error("no factory");
    {
      Instance plugin(factory);
      EditRecorder recorder;
      plugin.controller->setComponentHandler(&recorder);

      WNDCLASSA hostClass = {};
      hostClass.lpfnWndProc = &HostProc;
      hostClass.hInstance = GetModuleHandleA(nullptr);
      hostClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
      hostClass.lpszClassName = "MorvekLintoraTestHost";
      RegisterClassA(&hostClass);
      HWND host = CreateWindowExA(0, hostClass.lpszClassName, kHostWindowTitle, WS_POPUP | WS_VISIBLE, 0, 0, 264, 513,
                                  nullptr, nullptr, hostClass.hInstance, nullptr);
      if (!host)
        throw std::runtime_error("no host window");

      PumpMessages();
      const std::string windowsBefore = ThreadWindows();
      IPlugView* view = OpenEditor(plugin, host);
      Check(view != nullptr, "the view opens the editor in the host's window");
      ViewRect size;
      Check(view && view->getSize(&size) == kResultOk && size.getWidth() == 264 && size.getHeight() == 513,
            "the view is 264 x 513");
      if (view)
      {
        SetTimer(host, kReadyTimer, 500, nullptr);  // a dozen redraw ticks: the whole editor is drawn
        SetTimer(host, kProceedTimer, 50, nullptr);
        gStarted = GetTickCount();
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
        {
          TranslateMessage(&message);
          DispatchMessageA(&message);
        }
        KillTimer(host, kProceedTimer);
        Check(gProceed, "the script's gestures came");
        CheckGestures(recorder, plugin);
        CloseEditor(view);
        CheckOpenCloseCycles(plugin, host, windowsBefore);
      }
      DestroyWindow(host);
      plugin.controller->setComponentHandler(nullptr);
    }
    factory->release();
  }
  catch (const std::exception& error)
  {
    Log("FAILED: %s", error.what());
    gFailed = true;
  }
  Log(gFailed ? "done: FAILED" : "done: ok");
  std::fclose(gLog);
  return gFailed ? 1 : 0;
}
