// rtas-host: our small RTAS host. Loads an RTAS module built on the stand-in
// library and drives it in the order a host does: opens it, lists the
// effect types, makes a stereo and a mono process, renders blocks of the
// host quantum and of other sizes while host controls move as a user's
// automation would, reads, writes and compares settings chunks, toggles
// "Master Bypass", shows and closes the custom view (in a window of its own
// on Windows), and closes everything again. Every step is checked and
// reported; the exit status is 0 only when every check held.
//
//   rtas-host MODULE [--quantum FRAMES] [--write-audio FILE]
//
// --write-audio writes every rendered output sample, block after block and
// channel after channel, as little-endian 32-bit floats: the same run on
// another platform must give the same file.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "tools/hosts/rtas-host/RtasHostModule.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace rtas_host;

namespace
{
constexpr int32_t kProductCode = 0x4D724C74;  // 'MrLt'
constexpr double kSampleRate = 44100.0;

int gFailures = 0;

void Check(bool condition, const std::string& what)
{
  std::printf("%s %s\n", condition ? "ok" : "FAILED", what.c_str());
  if (!condition)
    ++gFailures;
}

std::string Code(int32_t code)
{
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8)
    text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

// The names as one line: line feeds shown as "|".
std::string OneLine(const char* names)
{
  std::string line = names ? names : "";
  for (char& character : line)
    if (character == '\n')
      character = '|';
  return line;
}

// The host control whose names begin with this name, or 0.
int32_t ControlNamed(const ProcessFace& process, const char* name)
{
  for (int32_t index = 1; index <= process.ControlCount(); ++index)
  {
    const std::string names = process.ControlAt(index)->Names();
    if (names.compare(0, names.find('\n'), name) == 0)
      return index;
  }
  return 0;
}

// Moves a control to a plain value as the user would: through the control's own conversion.
void MoveTo(ProcessFace& process, const char* name, double value)
{
  const int32_t index = ControlNamed(process, name);
  const ControlFace* control = process.ControlAt(index);
  if (!control)
  {
    Check(false, std::string("a host control named ") + name);
    return;
  }
  const int32_t controlValue = control->Kind() == kLinearControl
                                 ? control->ControlValueFromContinuous(value)
                                 : control->ControlValueFromDiscrete(static_cast<int32_t>(std::lround(value)));
  Check(process.MoveControl(index, controlValue), std::string("move ") + name);
}

class Renderer
{
public:
  explicit Renderer(FILE* audio) : mAudio(audio) {}

  // One block of the generated signal through the process; answers the
  // output, and keeps the input for comparisons.
  std::vector<std::vector<float>> Render(ProcessFace& process, int32_t frames)
  {
    const int32_t inputs = process.InputCount();
    const int32_t outputs = process.OutputCount();
    lastInput.assign(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames)));
    for (size_t channel = 0; channel < std::size(mPhasors); ++channel)
    {
      Phasor& phasor = mPhasors[channel];
      for (int32_t frame = 0; frame < frames; ++frame)
      {
        if (channel < static_cast<size_t>(inputs))
          lastInput[channel][static_cast<size_t>(frame)] = static_cast<float>(0.6 * phasor.sin + 0.05);
        phasor = Phasor{phasor.cos * kCos - phasor.sin * kSin, phasor.sin * kCos + phasor.cos * kSin};
      }
    }
    std::vector<std::vector<float>> output(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames), 9.0f));
    std::vector<float*> inputPointers, outputPointers;
    for (auto& channel : lastInput)
      inputPointers.push_back(channel.data());
    for (auto& channel : output)
      outputPointers.push_back(channel.data());
    process.RenderBlock(inputPointers.data(), outputPointers.data(), frames);
    for (const auto& channel : output)
      Write(channel);
    return output;
  }

  std::vector<std::vector<float>> lastInput;

private:
  void Write(const std::vector<float>& samples)
  {
    if (!mAudio)
      return;
    for (float sample : samples)
    {
      uint32_t bits = 0;
      std::memcpy(&bits, &sample, sizeof(bits));
      const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
      std::fwrite(bytes, 1, sizeof(bytes), mAudio);
    }
  }

  // 0.6 sin(0.0627 n + channel) + 0.05 for frame n of the run, by rotating
  // the phasor (cos, sin)(channel) by 0.0627 radians per frame: with
  // multiplications and additions only, the signal is the same bits on
  // every platform, whose math libraries' sin differ.
  struct Phasor
  {
    double cos;
    double sin;
  };
  static constexpr double kCos = 0.9980349988756638;  // cos 0.0627
  static constexpr double kSin = 0.06265892609400314;  // sin 0.0627

  FILE* mAudio;
  Phasor mPhasors[2] = {{1.0, 0.0}, {0.5403023058681398, 0.8414709848078965}};
};

bool AllFinite(const std::vector<std::vector<float>>& block)
{
  return std::all_of(block.begin(), block.end(), [](const std::vector<float>& channel) {
    return std::all_of(channel.begin(), channel.end(), [](float sample) { return std::isfinite(sample); });
  });
}

// The host's window for the custom view: a hidden top-level window on
// Windows, none elsewhere.
class HostWindow
{
public:
#if defined(_WIN32)
  HostWindow()
  {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "RtasHostWindow";
    RegisterClassA(&windowClass);
    mWindow = CreateWindowExA(0, windowClass.lpszClassName, "rtas-host", WS_POPUP, 0, 0, 264, 513, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  }
  ~HostWindow()
  {
    if (mWindow)
      DestroyWindow(mWindow);
  }
  void* Handle() const { return mWindow; }
  int ChildWindows() const
  {
    int count = 0;
    if (mWindow)
      EnumChildWindows(mWindow, &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
  }

private:
  static BOOL CALLBACK CountWindow(HWND, LPARAM count)
  {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
  }

  HWND mWindow = nullptr;
#else
  void* Handle() const { return nullptr; }
  int ChildWindows() const { return 0; }
#endif
};

void ListGroup(GroupFace& group)
{
  std::printf("group: maker \"%s\" '%s', product \"%s\" version %d, gestalt %d\n", OneLine(group.MakerNames()).c_str(),
              Code(group.MakerCode()).c_str(), OneLine(group.ProductNames()).c_str(), group.ProductVersion(),
              group.GroupGestaltCount() > 0 ? group.GroupGestaltAt(0) : -1);
  for (int32_t index = 0; index < group.EffectTypeCount(); ++index)
  {
    EffectTypeFace* type = group.EffectTypeAt(index);
    std::printf("type '%s': product '%s', category 0x%X, names \"%s\", support mask %d, stem formats %d %d %d, gestalts",
                Code(type->TypeId()).c_str(), Code(type->ProductCode()).c_str(), static_cast<unsigned>(type->Category()),
                OneLine(type->TypeNames()).c_str(), type->SupportMask(), type->InputStemFormat(),
                type->OutputStemFormat(), type->ThirdStemValue());
    for (int32_t gestalt = 0; gestalt < type->TypeGestaltCount(); ++gestalt)
      std::printf(" %d", type->TypeGestaltAt(gestalt));
    std::printf("\n");
  }
}

void ListControls(const ProcessFace& process)
{
  static const char* const kKinds[] = {"?", "on/off", "list", "discrete", "linear"};
  for (int32_t index = 1; index <= process.ControlCount(); ++index)
  {
    const ControlFace* control = process.ControlAt(index);
    const int32_t kind = control->Kind() >= 1 && control->Kind() <= 4 ? control->Kind() : 0;
    std::printf("control %2d: 0x%08X \"%s\" %s", index, static_cast<unsigned>(control->Id()),
                OneLine(control->Names()).c_str(), kKinds[kind]);
    if (control->Kind() == kLinearControl)
      std::printf(" %g..%g step %g default %g", control->ContinuousMinimum(), control->ContinuousMaximum(),
                  control->ContinuousStep(), control->ContinuousDefault());
    else
      std::printf(" %d..%d default %d", control->DiscreteMinimum(), control->DiscreteMaximum(),
                  control->DiscreteDefault());
    std::printf("%s\n", control->IsAutomatable() ? ", automatable" : "");
  }
}

void Run(const std::string& path, int32_t quantum, FILE* audio)
{
  LoadedModule module(path);
  Check(true, "loaded " + path + " and found its four entries");
  ModuleFace& face = module.Face();
  face.SetHostQuantum(quantum);

  Check(module.Open() == kNoError, "the module opens");
  GroupFace* group = face.Group();
  Check(group != nullptr, "the open module has its group");
  if (!group)
    return;
  ListGroup(*group);
  Check(group->EffectTypeCount() == 2, "two effect types");

  EffectTypeFace* stereoType = TypeForChannels(*group, 2);
  EffectTypeFace* monoType = TypeForChannels(*group, 1);
  Check(stereoType && monoType, "a stereo and a mono effect type");
  if (!stereoType || !monoType)
    return;
  ProcessHandle stereo(stereoType->NewProcess());
  ProcessHandle mono(monoType->NewProcess());
  Check(stereo && mono, "a stereo and a mono process");
  if (!stereo || !mono)
    return;
  Check(stereo->Initialize(kSampleRate) == kNoError && mono->Initialize(kSampleRate) == kNoError,
        "both processes initialise at 44100 Hz");
  Check(stereo->InputCount() == 2 && stereo->OutputCount() == 2 && mono->InputCount() == 1 && mono->OutputCount() == 1,
        "the processes have their types' channels");
  ListControls(*stereo);
  Check(stereo->ControlCount() == 14 && stereo->MasterBypassControl() == 1, "14 host controls, the first the master bypass");

  // Blocks of the quantum and of other sizes, with the user's automation between them.
  Renderer renderer(audio);
  const int32_t sizes[] = {quantum, quantum, 1, 7, 100, quantum, 1000, 33, quantum};
  bool finite = true;
  for (size_t block = 0; block < std::size(sizes); ++block)
  {
    if (block == 2)
    {
      MoveTo(*stereo, "Gain Level", 6.0);
      MoveTo(*stereo, "Pan", 30.0);
      MoveTo(*stereo, "Stereo Width", 150.0);
    }
    if (block == 4)
    {
      MoveTo(*stereo, "Channel Selector", 3.0);
      MoveTo(*stereo, "DC Block", 1.0);
    }
    if (block == 6)
    {
      MoveTo(*stereo, "Limit", 1.0);
      MoveTo(*stereo, "Auto Gain On/Off", 1.0);
    }
    finite = AllFinite(renderer.Render(*stereo, sizes[block])) && finite;
  }
  Check(finite, "stereo blocks of the quantum and of other sizes render finite samples");

  // The stereo settings into the mono process, through a chunk.
  int32_t count = 0;
  int32_t type = 0;
  Check(stereo->GetChunkCount(&count) == kNoError && count == 1, "one settings chunk");
  Check(stereo->GetChunkType(1, &type) == kNoError && type == kProductCode, "of type 'MrLt'");
  Check(stereo->GetChunkType(2, &type) == kChunkError, "no second chunk");
  int32_t size = 0;
  Check(stereo->GetChunkSize(0x41424344, &size) == kChunkError, "no chunk of another type");
  const HostChunk settings = ReadChunk(*stereo, kProductCode);
  Check(settings.Size() == 160 && settings.Header()->size == 160, "the chunk is 160 bytes and says so");
  Check(mono->SetChunk(kProductCode, settings.Header()) == kNoError, "the mono process takes the stereo settings");
  Check(mono->SettingsChangeCount() == 1, "and counts one settings change");
  bool equal = false;
  Check(mono->CompareChunk(kProductCode, settings.Header(), &equal) == kNoError && equal, "its settings compare equal");
  MoveTo(*mono, "Gain Level", -12.0);
  Check(mono->CompareChunk(kProductCode, settings.Header(), &equal) == kNoError && !equal,
        "and differ once a control moved");
  finite = true;
  for (int32_t frames : {quantum, 5, 300, quantum})
    finite = AllFinite(renderer.Render(*mono, frames)) && finite;
  Check(finite, "mono blocks render finite samples");

  // "Master Bypass": the input comes out untouched, then processing resumes.
  const int32_t bypass = stereo->MasterBypassControl();
  const ControlFace* bypassControl = stereo->ControlAt(bypass);
  Check(stereo->MoveControl(bypass, bypassControl->ControlValueFromDiscrete(1)), "Master Bypass on");
  const auto bypassed = renderer.Render(*stereo, quantum);
  Check(bypassed == renderer.lastInput, "a bypassed block is its input");
  Check(stereo->MoveControl(bypass, bypassControl->ControlValueFromDiscrete(0)), "Master Bypass off");
  Check(renderer.Render(*stereo, quantum) != renderer.lastInput, "processing resumes");

  // The custom view: in a window of the host's on Windows, where the editor
  // opens as a child window; headless elsewhere.
  HostWindow window;
  ViewFace* view = stereo->OpenCustomView(window.Handle());
  Check(view && view->IsOpen(), "the custom view opens");
  if (view)
  {
    std::printf("custom view: %d x %d\n", view->Width(), view->Height());
    Check(view->Width() == 264 && view->Height() == 513, "at 264 x 513");
  }
  Check(window.ChildWindows() == (window.Handle() ? 1 : 0), "the editor's window is a child of the host's");
  stereo->CloseCustomView();
  Check(window.ChildWindows() == 0, "and is gone when the view closes");

  // The host's order: processes first, then the module.
  stereo.reset();
  mono.reset();
  Check(module.Close() == kNoError, "the module closes");
  Check(face.Group() == nullptr, "and its group is gone");
}
}

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: rtas-host MODULE [--quantum FRAMES] [--write-audio FILE]\n");
    return 2;
  }
  int32_t quantum = 64;
  const char* audioPath = nullptr;
  for (int arg = 2; arg < argc; ++arg)
  {
    if (std::strcmp(argv[arg], "--quantum") == 0 && arg + 1 < argc)
      quantum = std::atoi(argv[++arg]);
    else if (std::strcmp(argv[arg], "--write-audio") == 0 && arg + 1 < argc)
      audioPath = argv[++arg];
    else
    {
      std::fprintf(stderr, "rtas-host: unknown argument %s\n", argv[arg]);
      return 2;
    }
  }
  if (quantum < 1)
  {
    std::fprintf(stderr, "rtas-host: the quantum must be at least one frame\n");
    return 2;
  }
  FILE* audio = audioPath ? std::fopen(audioPath, "wb") : nullptr;
  if (audioPath && !audio)
  {
    std::fprintf(stderr, "rtas-host: cannot write %s\n", audioPath);
    return 2;
  }
  try
  {
    Run(argv[1], quantum, audio);
  }
  catch (const std::exception& error)
  {
    Check(false, error.what());
  }
  if (audio)
    std::fclose(audio);
  std::printf("%s\n", gFailures == 0 ? "every check held" : "some checks failed");
  return gFailures == 0 ? 0 : 1;
}
