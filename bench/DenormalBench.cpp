// What digital silence after a loud passage costs. With every stage on, the
// strip plays white noise until it has settled, then one second of a
// full-scale sine, then 200 seconds of silence; every second of it is timed
// (the sum of its blocks' process calls). The benchmark reports the worst
// ratio of a second of silence to a second of noise (worst_ratio) and which
// second of the silence it was (worst_second). Feedback stages that decay
// into numbers below the normal range would make silence the expensive case.
//
// Each second's time is the least of several independent runs, since other
// work on the machine only ever adds time.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/StripHost.h"

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kFrames = 512;
constexpr int kRuns = 5;
constexpr int kSettleSeconds = 30;
constexpr int kNoiseSeconds = 10;
constexpr int kSineSeconds = 1;
constexpr int kSilenceSeconds = 200;
constexpr double kSineHz = 1000.0;

const int kBlocksPerSecond = static_cast<int>(std::lround(kSampleRate / kFrames));

double TimedBlock(bench::StripHost& host)
{
  const auto start = std::chrono::steady_clock::now();
  host.Process();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count();
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void DenormalRecovery(benchmark::State& state)
{
  std::vector<double> noise(kNoiseSeconds, 1e300);
  std::vector<double> silence(kSilenceSeconds, 1e300);
  for (auto _ : state)
  {
    for (int run = 0; run < kRuns; ++run)
    {
      bench::StripHost host(bench::StripSettings::kEveryStage, false, kFrames, kSampleRate);
      for (int block = 0; block < kSettleSeconds * kBlocksPerSecond; ++block)
      {
        host.FillNoise();
        host.Process();
      }
      for (int second = 0; second < kNoiseSeconds; ++second)
      {
        double time = 0.0;
        for (int block = 0; block < kBlocksPerSecond; ++block)
        {
          host.FillNoise();
          time += TimedBlock(host);
        }
        noise[second] = std::min(noise[second], time);
      }
      long position = 0;
      for (int block = 0; block < kSineSeconds * kBlocksPerSecond; ++block)
      {
        for (int frame = 0; frame < kFrames; ++frame, ++position)
          host.Left()[frame] = host.Right()[frame] = std::sin(2.0 * M_PI * kSineHz * position / kSampleRate);
        host.StoreInput();
        host.Process();
      }
      std::fill(host.Left().begin(), host.Left().end(), 0.0);
      std::fill(host.Right().begin(), host.Right().end(), 0.0);
      host.StoreInput();
      for (int second = 0; second < kSilenceSeconds; ++second)
      {
        double time = 0.0;
        for (int block = 0; block < kBlocksPerSecond; ++block)
          time += TimedBlock(host);
        silence[second] = std::min(silence[second], time);
      }
    }
  }
  const double noiseSecond = Median(noise);
  const auto worst = std::max_element(silence.begin(), silence.end());
  state.counters["worst_ratio"] = *worst / noiseSecond;
  state.counters["worst_second"] = static_cast<double>(worst - silence.begin() + 1);
  state.counters["noise_ns_per_frame"] = noiseSecond / (kBlocksPerSecond * kFrames);
}
}

BENCHMARK(DenormalRecovery)->Iterations(1)->Unit(benchmark::kMillisecond);
