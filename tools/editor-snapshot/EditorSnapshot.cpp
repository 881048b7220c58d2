// Writes the editor, as a plug-in object shows it, to a PNG file:
//
//   editor-snapshot OUTPUT.png [--set "NAME=VALUE"]...
//
// Each --set gives a parameter, by its display name, a plain value or one of
// its display texts ("Gain Level=6", "Channel Selector=R", "Mute=on"), as a
// host would: the value is stored, shown in the editor and reported to the
// plug-in. The settings apply in the order given.

#include <cerrno>
#include <cmath>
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

void PrintUsage()
{
  std::fprintf(stderr, "usage: editor-snapshot OUTPUT.png [--set \"NAME=VALUE\"]...\n");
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
  for (int index = 2; index < argc; ++index)
  {
    if (std::strcmp(argv[index], "--set") == 0 && index + 1 < argc)
    {
      settings.emplace_back(argv[++index]);
      continue;
    }
    PrintUsage();
    return 2;
  }

  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  IGraphics* graphics = plugin->EditorGraphics();
  for (const std::string& setting : settings)
    if (!ApplySetting(*plugin, setting))
      return 1;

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
