// The audio routine through the kit's processing entry, per stereo frame,
// beside the cheapest possible plug-in: copying the two inputs to the outputs.
//
// Every benchmark reports the time per stereo frame (per_frame); compare the routine's figures with
// CopyBaseline of the same run, not across machines or runs.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "processor/MorvekLintora.h"

namespace
{
struct StereoBuffers
{
  explicit StereoBuffers(int frames)
    : left(static_cast<size_t>(frames)), right(left.size()), outLeft(left.size()), outRight(left.size())
  {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> sample(-0.5, 0.5);
    for (size_t i = 0; i < left.size(); ++i)
    {
      left[i] = sample(random);
      right[i] = 0.5 * left[i] + 0.5 * sample(random);
    }
  }
  std::vector<double> left, right, outLeft, outRight;
};

void ReportPerFrame(benchmark::State& state, int frames)
{
  state.SetItemsProcessed(state.iterations() * frames);
  // The inverted rate of frames: seconds per stereo frame, shown as ns.
  state.counters["per_frame"] =
    benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CopyBaseline(benchmark::State& state)
{
  const int frames = static_cast<int>(state.range(0));
  StereoBuffers buffers(frames);
  for (auto _ : state)
  {
    std::copy(buffers.left.begin(), buffers.left.end(), buffers.outLeft.begin());
    std::copy(buffers.right.begin(), buffers.right.end(), buffers.outRight.begin());
    benchmark::DoNotOptimize(buffers.outLeft.data());
    benchmark::DoNotOptimize(buffers.outRight.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}

enum class Settings
{
  kNeutral,
  kEveryStage,
};

void Process(benchmark::State& state, Settings settings)
{
  const int frames = static_cast<int>(state.range(0));
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(44100.0, frames);
  if (settings == Settings::kEveryStage)
  {
    const struct
    {
      int index;
      double value;
    } changes[] = {{kDcBlock, 1}, {kGainLevel, 3}, {kPan, 30}, {kStereoWidth, 150}, {kClip, 1}, {kLimit, 1}, {kAutoGainOn, 1}};
    for (const auto& change : changes)
    {
      plugin->ParamAt(change.index)->SetValue(change.value);
      plugin->ParameterChanged(change.index, false);
    }
    plugin->SetHostTempo(120.0);
  }

  StereoBuffers buffers(frames);
  double* inputs[2] = {buffers.left.data(), buffers.right.data()};
  double* outputs[2] = {buffers.outLeft.data(), buffers.outRight.data()};
  for (auto _ : state)
  {
    plugin->ProcessDoubleBuffers(inputs, 2, outputs, 2, frames);
    benchmark::DoNotOptimize(buffers.outLeft.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}

void ProcessNeutral(benchmark::State& state) { Process(state, Settings::kNeutral); }
void ProcessEveryStage(benchmark::State& state) { Process(state, Settings::kEveryStage); }
}

BENCHMARK(CopyBaseline)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ProcessNeutral)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ProcessEveryStage)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);

BENCHMARK_MAIN();
