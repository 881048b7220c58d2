#pragma once
// What the host's two runs share: the check log, finding parameters by
// name, and making an instance as the host's tests use it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_checks
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;

extern int gFailures;
// Counts and prints a failed check.
void Check(bool condition, const juce::String& what);
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& plugin, const juce::String& name);
// Runs the message loop for a moment, so that the host's asynchronous
// reactions take place.
void Dispatch();
// An instance in stereo, prepared to play.
std::unique_ptr<juce::AudioPluginInstance> Instantiate(juce::VST3PluginFormat& format,
                                                       const juce::PluginDescription& description);
// The description of the bundle's one class, or null (a failed check).
std::unique_ptr<juce::PluginDescription> FindTheOneClass(juce::VST3PluginFormat& format, const juce::String& bundle);

// The editor run: opens the editor in a window and drives it as a user
// would (EditorCheck.cpp). Answers the exit status.
int CheckEditor(juce::VST3PluginFormat& format, const juce::PluginDescription& description,
                const juce::File& reference, const juce::File& screenshots);
}  // namespace host_checks
