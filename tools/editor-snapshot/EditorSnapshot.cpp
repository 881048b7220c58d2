// Writes the editor, as a plug-in object shows it, to a PNG file:
//
//   editor-snapshot OUTPUT.png [--set "NAME=VALUE"]...
//                   [--signal sine:LEVEL_DB:FREQ_HZ [--blocks N] [--block-size F] [--rate R]]
//
// The object is set up as a host does (the preset restored, processing
// prepared at the rate and block size). Each --set gives a parameter, by its
// display name, a plain value or one of its display texts ("Gain Level=6",
// "Channel Selector=R", "Mute=on", "Auto Gain On/Off=on" arms the automatic
// gain), as a host would: the value is stored, shown in the editor and
// reported to the plug-in. The settings apply in the order given.
//
// --signal runs a sine of that peak level (dB of full scale) and frequency,
// the same on both channels, through the plug-in for N blocks (default 200)
// of F frames (default 512) at R Hz (default 44100) before the picture is
// taken, so that it shows the meters, holds, readouts and the gain knob as
// that signal leaves them.

#include <cerrno>
#include <climits>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/IGraphics.h"
#include "kit/graphics/PngCodec.h"
#include "processor/MorvekLintora.h"

namespace
{
int ParamIndexByName(MorvekLintora& plugin, const std::string& name)
{
  for (int paramIdx = 0; paramIdx < plugin.NParams(); ++paramIdx)
    if (name == plugin.ParamAt(paramIdx)->Name())
      return paramIdx;
  return -1;
}

bool ParsePlainValue(const PluginParameter& param, const std::string& text, double& plain)
{
  if (param.KeyForDisplayText(text.c_str(), &plain))
    return true;
  errno = 0;
  char* end = nullptr;
  plain = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(plain);
}

// Applies one "NAME=VALUE"; false, with a message, when it names nothing.
bool ApplySetting(MorvekLintora& plugin, const std::string& setting)
{
  const size_t equals = setting.rfind('=');
  if (equals == std::string::npos)
  {
    std::fprintf(stderr, "editor-snapshot: \"%s\" is not NAME=VALUE\n", setting.c_str());
    return false;
  }
  const std::string name = setting.substr(0, equals);
  const std::string valueText = setting.substr(equals + 1);
  const int paramIdx = ParamIndexByName(plugin, name);
  if (paramIdx < 0)
  {
    std::fprintf(stderr, "editor-snapshot: no parameter named \"%s\"\n", name.c_str());
    return false;
  }
  PluginParameter& param = *plugin.ParamAt(paramIdx);
  double plain = 0.0;
  if (!ParsePlainValue(param, valueText, plain))
  {
    std::fprintf(stderr, "editor-snapshot: \"%s\" is no value of \"%s\"\n", valueText.c_str(), name.c_str());
    return false;
  }
  ScopedLock lock(plugin.PluginMutex());
  param.SetValue(plain);
  plugin.EditorGraphics()->ShowParameterInEditor(paramIdx, param.Value(), false);
  plugin.ParameterChanged(paramIdx, false);
  return true;
}

bool ParseNumber(const char* text, double& number)
{
  errno = 0;
  char* end = nullptr;
  number = std::strtod(text, &end);
  return *text && *end == '\0' && errno == 0 && std::isfinite(number);
}

bool ParseCount(const char* text, int minimum, int maximum, int& count)
{
  double number = 0.0;
  if (!ParseNumber(text, number) || number != std::floor(number) || number < minimum || number > maximum)
    return false;
  count = static_cast<int>(number);
  return true;
}

struct SignalPlan
{
  bool present = false;
  double levelDb = 0.0;
  double frequencyHz = 0.0;
  int blocks = 200;
  int blockSize = 512;
  int rate = 44100;
};

// "sine:LEVEL_DB:FREQ_HZ"
bool ParseSignal(const std::string& text, SignalPlan& plan)
{
  const std::string prefix = "sine:";
  const size_t colon = text.find(':', prefix.size());
  if (text.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos)
    return false;
  const std::string level = text.substr(prefix.size(), colon - prefix.size());
  const std::string frequency = text.substr(colon + 1);
  plan.present = true;
  return ParseNumber(level.c_str(), plan.levelDb) && ParseNumber(frequency.c_str(), plan.frequencyHz) &&
         plan.frequencyHz >= 0.0;
}

// The sine through the plug-in's processing entry, block by block, as a host
// delivers a stereo track.
void RunSignal(MorvekLintora& plugin, const SignalPlan& plan)
{
  const double amplitude = std::pow(10.0, plan.levelDb / 20.0);
  const double step = 2.0 * std::numbers::pi * plan.frequencyHz / plan.rate;
  std::vector<double> left(static_cast<size_t>(plan.blockSize));
  std::vector<double> right(left.size());
  std::vector<double> outLeft(left.size());
  std::vector<double> outRight(left.size());
  long long frame = 0;
  for (int block = 0; block < plan.blocks; ++block)
  {
    for (size_t i = 0; i < left.size(); ++i, ++frame)
      left[i] = right[i] = amplitude * std::sin(step * static_cast<double>(frame));
    double* inputs[2] = {left.data(), right.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    plugin.ProcessDoubleBuffers(inputs, 2, outputs, 2, plan.blockSize);
  }
}

void PrintUsage()
{
  std::fprintf(stderr,
               "usage: editor-snapshot OUTPUT.png [--set \"NAME=VALUE\"]...\n"
               "                       [--signal sine:LEVEL_DB:FREQ_HZ [--blocks N] [--block-size F] [--rate R]]\n");
}
}

int main(int argc, char** argv)
{
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0)
  {
    PrintUsage();
    return argc < 2 ? 2 : 0;
  }
  const char* output = argv[1];
  std::vector<std::string> settings;
  SignalPlan signal;
  for (int index = 2; index < argc; ++index)
  {
    const bool hasValue = index + 1 < argc;
    const char* option = argv[index];
    const char* value = hasValue ? argv[index + 1] : "";
    bool understood = hasValue;
    if (hasValue && std::strcmp(option, "--set") == 0)
      settings.emplace_back(value);
    else if (hasValue && std::strcmp(option, "--signal") == 0)
      understood = ParseSignal(value, signal);
    else if (hasValue && std::strcmp(option, "--blocks") == 0)
      understood = ParseCount(value, 0, INT_MAX, signal.blocks);
    else if (hasValue && std::strcmp(option, "--block-size") == 0)
      understood = ParseCount(value, 1, 1 << 20, signal.blockSize);
    else if (hasValue && std::strcmp(option, "--rate") == 0)
      understood = ParseCount(value, 1, 1 << 24, signal.rate);
    else
      understood = false;
    if (!understood)
    {
      std::fprintf(stderr, "editor-snapshot: cannot use %s %s\n", option, value);
      PrintUsage();
      return 2;
    }
    ++index;
  }

  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  IGraphics* graphics = plugin->EditorGraphics();
  // As a host's wrapper initialises the object.
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(signal.rate, signal.blockSize);
  for (const std::string& setting : settings)
    if (!ApplySetting(*plugin, setting))
      return 1;
  if (signal.present)
    RunSignal(*plugin, signal);

  graphics->MarkAllControlsDirty();
  graphics->OnRedrawTick();
  std::string error;
  if (!WritePngFile(output, graphics->Surface(), &error))
  {
    std::fprintf(stderr, "editor-snapshot: cannot write %s: %s\n", output, error.c_str());
    return 1;
  }
  return 0;
}
