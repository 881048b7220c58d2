// A console VST3 host on JUCE that checks the built MorvekLintora bundle as a
// host sees it: it loads the bundle from disk, lists the parameters with
// their texts, processes a generated stereo signal with known settings and
// compares the output with what those settings must give, saves the state,
// restores it into a second instance and expects the same output sample for
// sample. Any non-finite sample fails the run.
//
// With --editor it opens the plug-in's editor in a window instead and
// checks it as a user sees it (EditorCheck.cpp).
//
// Usage: morvek-juce-host <path to MorvekLintora.vst3>
//        morvek-juce-host --editor <path to MorvekLintora.vst3> <reference PNG> <folder for screenshots>
// Exit status 0 when every check held, 1 otherwise.

#include "HostChecks.h"
#include "XWindowTree.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace host_checks
{
// Drives one plug-in bundle through a fixed series of checks, with a single failure count that
// both runs share and turn into the exit status. The helpers in host_checks also serve the editor
// run, while the rest belongs to the audio run in main. There the first instance is configured and
// rendered, and its saved state feeds a second one, whose render is compared with the first. The
// preset and bypass checks alter the second instance, so they have to stay after that comparison.
int gFailures = 0;

// A failure is counted and the run goes on, so one run can report several. Callers that cannot
// continue, for instance without an instance, have to return by themselves.
void Check(bool condition, const juce::String& what)
{
  if (!condition)
  {
    ++gFailures;
    std::cout << "  FAILED: " << what << std::endl;
  }
}

// The match is exact, on at most 64 characters of the name, and the first hit wins. The pointer
// belongs to the plug-in instance and dies with it; null means that no parameter has the name.
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& plugin, const juce::String& name)
{
  for (auto* param : plugin.getParameters())
    if (param->getName(64) == name)
      return param;
  return nullptr;
}

// Runs the message loop for a moment, so that the host's asynchronous
// reactions (parameter values read back after a restore) take place.
void Dispatch()
{
  // Blocks for about 100 ms and has to run on the message thread, which is the thread of main
  // here.
  juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
}

// Null comes back only when creation itself fails. A refused bus layout is counted as a failure,
// but the instance is still prepared and returned.
std::unique_ptr<juce::AudioPluginInstance> Instantiate(juce::VST3PluginFormat& format,
                                                       const juce::PluginDescription& description)
{
  juce::String error;
  auto plugin = format.createInstanceFromDescription(description, kSampleRate, kBlockSize, error);
  Check(plugin != nullptr, "instance created (" + error + ")");
  if (!plugin)
    return nullptr;
  auto layout = plugin->getBusesLayout();
  // The layout is a copy: the edits reach the plug-in only through setBusesLayout. Index 0
  // presumes at least one input and one output bus.
  layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
  layout.outputBuses.getReference(0) = juce::AudioChannelSet::stereo();
  Check(plugin->setBusesLayout(layout), "stereo in, stereo out accepted");
  // Asked while inactive, the host puts each layout to the plug-in itself.
  auto mono = layout;
  // These are queries only, so the instance keeps the stereo layout set above. The second query
  // changes just the output and so asks for mono in, stereo out.
  mono.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
  mono.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
  Check(plugin->checkBusesLayoutSupported(mono), "mono in, mono out supported");
  mono.outputBuses.getReference(0) = juce::AudioChannelSet::stereo();
  Check(!plugin->checkBusesLayoutSupported(mono), "mono in, stereo out refused");
  plugin->setRateAndBufferSizeDetails(kSampleRate, kBlockSize);
  plugin->prepareToPlay(kSampleRate, kBlockSize);
  Dispatch();
  return plugin;
}

std::unique_ptr<juce::PluginDescription> FindTheOneClass(juce::VST3PluginFormat& format, const juce::String& bundle)
{
  juce::OwnedArray<juce::PluginDescription> descriptions;
  format.findAllTypesForFile(descriptions, bundle);
  std::cout << "Loaded " << bundle << ": " << descriptions.size() << " plug-in class(es)" << std::endl;
  // Zero also lands here, as when the path holds no loadable VST3 bundle.
  if (descriptions.size() != 1)
  {
    Check(false, "the bundle offers exactly one class");
    return nullptr;
  }
  // The array deletes its descriptions when this function returns, so the caller gets a copy.
  return std::make_unique<juce::PluginDescription>(*descriptions[0]);
}
}  // namespace host_checks

using namespace host_checks;

namespace
{
constexpr int kBlocks = 120;  // about 1.4 s of audio
// Half a second at 44100 Hz. Of the 120 * 512 = 61440 frames rendered, 39390 remain for the
// comparison with the expected output.
constexpr int kSettleFrames = 22050;  // the parameter smoothers settle within this

// The test signal: two different tones with a little offset on the right.
float InputSample(int channel, int frame)
{
  // The value depends on channel and frame alone, so the checks can compute the input again
  // instead of keeping it. Different tones per channel make a swap visible in the output.
  const double time = frame / kSampleRate;
  return channel == 0 ? static_cast<float>(0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * time))
                      : static_cast<float>(0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 550.0 * time) + 0.05);
}

// Processes the whole test signal in blocks; the output of every channel.
std::vector<std::vector<float>> Render(juce::AudioPluginInstance& plugin)
{
  std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(kBlocks * kBlockSize)));
  // processBlock works in place: the buffer goes in as input and comes back as output, so it is
  // filled anew for every block. The frame number runs on across blocks (block 1 starts at frame
  // 512), which keeps the tones free of jumps.
  juce::AudioBuffer<float> buffer(2, kBlockSize);
  juce::MidiBuffer midi;
  for (int block = 0; block < kBlocks; ++block)
  {
    for (int channel = 0; channel < 2; ++channel)
      for (int frame = 0; frame < kBlockSize; ++frame)
        buffer.setSample(channel, frame, InputSample(channel, block * kBlockSize + frame));
    plugin.processBlock(buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
      for (int frame = 0; frame < kBlockSize; ++frame)
        output[static_cast<size_t>(channel)][static_cast<size_t>(block * kBlockSize + frame)] =
          buffer.getSample(channel, frame);
  }
  return output;
}

bool AllFinite(const std::vector<std::vector<float>>& output)
{
  for (const auto& channel : output)
    for (float sample : channel)
      if (!std::isfinite(sample))
        return false;
  return true;
}

void ListParameters(juce::AudioPluginInstance& plugin)
{
  std::cout << "Parameters (" << plugin.getParameters().size() << "):" << std::endl;
  for (auto* param : plugin.getParameters())
  {
    juce::String texts;
    const int steps = param->getNumSteps();
    // At least two steps are needed, or the division by steps - 1 would be by zero. Four steps are
    // asked for at 0, 1/3, 2/3 and 1; longer or continuous ranges show only their two ends.
    if (param->isDiscrete() && steps > 1 && steps <= 8)
      for (int step = 0; step < steps; ++step)
        texts << (step ? ", " : "") << param->getText(static_cast<float>(step) / static_cast<float>(steps - 1), 32);
    else
      texts << param->getText(0.0f, 32) << " .. " << param->getText(1.0f, 32);
    std::cout << "  " << param->getName(64) << " = " << param->getCurrentValueAsText() << " "
              << param->getLabel() << "  [" << texts << "]" << std::endl;
  }
}

void CheckParameters(juce::AudioPluginInstance& plugin)
{
  const char* names[] = {"DC Block", "Mute", "Channel Selector", "Phase Rev. L", "Phase Rev. R",
                         "Auto Gain Mode", "Auto Gain On/Off", "Gain Level", "Auto Gain Level", "Pan",
                         "Stereo Width", "Clip", "Limit"};
  for (const char* name : names)
    Check(FindParameter(plugin, name) != nullptr, juce::String("parameter \"") + name + "\" listed");
  auto* bypass = plugin.getBypassParameter();
  Check(bypass != nullptr && bypass->getName(64) == "Bypass", "the host found the plug-in's \"Bypass\"");

  if (auto* gain = FindParameter(plugin, "Gain Level"))
  {
    // The range is linear from -60 to 60 dB, so a normalized value is (dB + 60) / 120: 0.75 is 30
    // dB, 0.25 is -30 dB and 0.5 is 0 dB.
    Check(gain->getText(0.75f, 32) == "30.0", "\"Gain Level\" at 0.75 reads 30.0 (" + gain->getText(0.75f, 32) + ")");
    Check(gain->getLabel() == "dB", "\"Gain Level\" in dB");
    Check(std::abs(gain->getValueForText("-30.0") - 0.25f) < 1e-6f, "\"-30.0\" gives \"Gain Level\" 0.25");
    Check(std::abs(gain->getDefaultValue() - 0.5f) < 1e-6f, "\"Gain Level\" defaults to 0 dB");
  }
  if (auto* selector = FindParameter(plugin, "Channel Selector"))
  {
    Check(selector->getText(1.0f, 32) == "RL", "\"Channel Selector\" at 1 reads RL");
    Check(std::abs(selector->getValueForText("L") - 1.0f / 3.0f) < 1e-6f, "\"L\" gives \"Channel Selector\" 1/3");
  }
  if (auto* width = FindParameter(plugin, "Stereo Width"))
    Check(width->getText(0.5f, 32) == "100" && width->getLabel() == "%", "\"Stereo Width\" at 0.5 reads 100 %");
}

// Takes normalized values from 0 to 1. An unknown name is passed over without a message;
// CheckParameters has already reported missing names by then.
void SetValue(juce::AudioPluginInstance& plugin, const char* name, float normalized)
{
  if (auto* param = FindParameter(plugin, name))
    param->setValue(normalized);
}
}

int main(int argc, char* argv[])
{
  const bool editor = argc == 5 && juce::String(argv[1]) == "--editor";
  // A wrong argument count ends with status 2, apart from the 1 of a failed check.
  if (argc != 2 && !editor)
  {
    std::cerr << "usage: morvek-juce-host <path to MorvekLintora.vst3>\n"
              << "       morvek-juce-host --editor <path to MorvekLintora.vst3> <reference PNG> <folder for screenshots>"
              << std::endl;
    return 2;
  }
  if (editor)
    x_tree::PrepareLikeAJuceApplication();
  // Makes this thread JUCE's message thread. It is declared before the format and the instances so
  // that it is destroyed after them.
  juce::ScopedJuceInitialiser_GUI juce;
  // Relative paths count from the working directory; getChildFile leaves an absolute path as it
  // is.
  const juce::File here = juce::File::getCurrentWorkingDirectory();
  const juce::String bundle = here.getChildFile(argv[editor ? 2 : 1]).getFullPathName();

  juce::VST3PluginFormat format;
  const auto found = FindTheOneClass(format, bundle);
  if (!found)
    return 1;
  const juce::PluginDescription& description = *found;
  if (editor)
    return CheckEditor(format, description, here.getChildFile(argv[3]), here.getChildFile(argv[4]));
  std::cout << "  " << description.name << " by " << description.manufacturerName << ", version "
            << description.version << ", category " << description.category << ", " << description.numInputChannels
            << " in / " << description.numOutputChannels << " out" << std::endl;
  Check(description.name == "MorvekLintora", "class name");
  Check(description.manufacturerName == "Morvek", "maker");
  Check(description.version == "1.1.4", "version");
  Check(!description.isInstrument, "an effect");

  auto first = Instantiate(format, description);
  if (!first)
    return 1;
  // Listed and checked before any setting is changed, so the current values shown are those of a
  // new instance.
  ListParameters(*first);
  CheckParameters(*first);

  // Known settings: +6 dB, channels swapped, left polarity reversed.
  SetValue(*first, "Gain Level", 0.55f);
  SetValue(*first, "Channel Selector", 1.0f);
  SetValue(*first, "Phase Rev. L", 1.0f);
  std::cout << "Processing " << kBlocks << " blocks of " << kBlockSize
            << " frames: Gain Level +6 dB, Channel Selector RL, Phase Rev. L on" << std::endl;
  const auto output = Render(*first);
  // Needed beside the comparison below: std::max passes over a NaN that follows a number, so worst
  // alone would not reveal one.
  Check(AllFinite(output), "every output sample finite");
  // The factor is ln(10) / 20, which turns decibels into a natural exponent: 6 dB gives about
  // 1.9953.
  const double gain = std::exp(6.0 * 0.1151292546497);
  double worst = 0.0;
  for (int frame = kSettleFrames; frame < kBlocks * kBlockSize; ++frame)
  {
    // The polarity switch acts after the swap, on what leaves at the left. At frame 44100 both
    // tones are at zero and only the right input's 0.05 remains, so left should be about -0.0998
    // and right about 0.
    const double left = -InputSample(1, frame) * gain;
    const double right = InputSample(0, frame) * gain;
    worst = std::max({worst, std::abs(output[0][static_cast<size_t>(frame)] - left),
                      std::abs(output[1][static_cast<size_t>(frame)] - right)});
  }
  std::cout << "  after " << kSettleFrames << " frames the output is the swapped input, left negated, +6 dB: "
            << "largest difference " << worst << std::endl;
  Check(worst < 1e-5, "output follows the settings");

  juce::MemoryBlock state;
  first->getStateInformation(state);
  std::cout << "Saved the state: " << state.getSize() << " bytes" << std::endl;
  Check(state.getSize() > 0, "the host saved a state");

  auto second = Instantiate(format, description);
  if (!second)
    return 1;
  second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
  // Without this wait the loop below could still read the values from before the restore.
  Dispatch();
  for (auto* param : first->getParameters())
  {
    auto* restored = FindParameter(*second, param->getName(64));
    Check(restored && std::abs(restored->getValue() - param->getValue()) < 1e-6f,
          "restored \"" + param->getName(64) + "\" shows " + param->getCurrentValueAsText());
  }
  juce::MemoryBlock secondState;
  second->getStateInformation(secondState);
  // The two states are compared byte for byte, so a value that shifts slightly on its way through
  // save and restore fails here even within the tolerance above.
  Check(secondState == state, "the restored instance saves the same state");

  // A fresh instance with the saved state must sound exactly as the first did.
  const auto restoredOutput = Render(*second);
  Check(AllFinite(restoredOutput), "every restored output sample finite");
  // Exact equality over all frames, the settling ones included, so the second instance must also
  // start its smoothers as the first did.
  Check(restoredOutput == output, "restored instance matches sample for sample");
  std::cout << "Restored the state into a second instance: "
            << (restoredOutput == output ? "same output sample for sample" : "DIFFERENT output") << std::endl;

  // The plug-in's one preset, "-", chosen during processing: the plug-in
  // returns to its defaults and the host must show them.
  if (auto* preset = FindParameter(*second, "Preset"))
  {
    preset->setValue(0.0f);
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    // Silence is enough, since the block serves only to carry the parameter change to the plug-in.
    buffer.clear();
    juce::MidiBuffer midi;
    second->processBlock(buffer, midi);
    Dispatch();
    // The preset selector and the host's bypass are left out of the comparison with the defaults.
    for (auto* param : second->getParameters())
      if (param->getName(64) != "Preset" && param != second->getBypassParameter())
        Check(std::abs(param->getValue() - param->getDefaultValue()) < 1e-6f,
              "after the preset \"" + param->getName(64) + "\" shows its default (shows "
                + param->getCurrentValueAsText() + ")");
    std::cout << "Chose the preset \"-\" while processing: the host shows "
              << FindParameter(*second, "Gain Level")->getCurrentValueAsText() << " dB, "
              << FindParameter(*second, "Channel Selector")->getCurrentValueAsText() << std::endl;
  }

  // The host's bypass: the input comes back unchanged.
  if (auto* bypass = second->getBypassParameter())
  {
    // Only one block is run and its first sample already has to match exactly, so bypass must take
    // hold at once, without a fade.
    bypass->setValue(1.0f);
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    juce::MidiBuffer midi;
    for (int channel = 0; channel < 2; ++channel)
      for (int frame = 0; frame < kBlockSize; ++frame)
        buffer.setSample(channel, frame, InputSample(channel, frame));
    second->processBlock(buffer, midi);
    bool same = true;
    for (int channel = 0; channel < 2; ++channel)
      for (int frame = 0; frame < kBlockSize; ++frame)
        same = same && buffer.getSample(channel, frame) == InputSample(channel, frame);
    Check(same, "bypassed, the output is the input");
  }

  // Both instances are torn down before the result is printed, so a crash while closing cannot
  // follow a reported success.
  first->releaseResources();
  second->releaseResources();
  first.reset();
  second.reset();

  if (gFailures)
  {
    std::cout << "JUCE host: " << gFailures << " check(s) FAILED" << std::endl;
    return 1;
  }
  std::cout << "JUCE host: every check held" << std::endl;
  return 0;
}
