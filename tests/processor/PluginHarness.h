#pragma once
// Drives one plug-in object as a host would: set-up, parameter changes and
// blocks through the kit's processing entry.

#include <memory>
#include <vector>

#include "processor/MorvekLintora.h"

struct StereoBlock
{
  std::vector<double> left;
  std::vector<double> right;
};

class PluginHarness
{
public:
  explicit PluginHarness(double sampleRate = 44100.0, int maxBlockSize = 512)
    : mPlugin(CreatePluginInstance())
  {
    // As a host's wrapper initialises: the current preset is restored, which
    // carries every value into the processing state, then processing is set up.
    mPlugin->RestorePreset(0);
    mPlugin->PrepareToProcess(sampleRate, maxBlockSize);
  }

  MorvekLintora& Plugin() { return *mPlugin; }
  double Value(int paramIdx) const { return mPlugin->ParamAt(paramIdx)->Value(); }

  // A change from the host: the kit stores the value, then tells the plug-in.
  void Set(int paramIdx, double value)
  {
    mPlugin->ParamAt(paramIdx)->SetValue(value);
    mPlugin->ParameterChanged(paramIdx, false);
  }

  // One stereo block; the inputs are the host's buffers and may be changed.
  StereoBlock Run(std::vector<double> left, std::vector<double> right)
  {
    StereoBlock out{std::vector<double>(left.size(), -7.0), std::vector<double>(left.size(), -7.0)};
    double* inputs[2] = {left.data(), right.data()};
    double* outputs[2] = {out.left.data(), out.right.data()};
    mPlugin->ProcessDoubleBuffers(inputs, 2, outputs, 2, static_cast<int>(left.size()));
    return out;
  }

  // One block of a mono track: the host supplies input 0 only.
  StereoBlock RunMono(std::vector<double> input)
  {
    StereoBlock out{std::vector<double>(input.size(), -7.0), std::vector<double>(input.size(), -7.0)};
    double* inputs[1] = {input.data()};
    double* outputs[2] = {out.left.data(), out.right.data()};
    mPlugin->ProcessDoubleBuffers(inputs, 1, outputs, 2, static_cast<int>(input.size()));
    return out;
  }

  StereoBlock RunConstant(int frames, double left, double right)
  {
    return Run(std::vector<double>(static_cast<size_t>(frames), left), std::vector<double>(static_cast<size_t>(frames), right));
  }

private:
  std::unique_ptr<MorvekLintora> mPlugin;
};
