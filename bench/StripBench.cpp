// The channel strip through the VST3 ABI, per stereo frame, beside the
// cheapest possible plug-in: copying the two inputs to the outputs.
//
// Every benchmark reports the time per stereo frame (per_frame). After the
// runs a summary gives, per benchmark, the median over the repetitions, the
// ratio to the copy of the same sample size and block size in the same run
// and the least time of the repetitions (what a busy machine cannot inflate),
// and the fit t = fixed + frames x per_frame of each strip family over the
// block sizes it ran (the fixed cost per block). Compare ratios, not
// nanoseconds across machines or runs.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/StripHost.h"

namespace
{
constexpr double kSampleRate = 48000.0;
// Seconds of audio run before timing, so that the automatic gain has settled
// as it has on a track that plays: its smoothed gain no longer moves.
constexpr double kSettleSeconds = 30.0;

void ReportPerFrame(benchmark::State& state, int frames)
{
  state.SetItemsProcessed(state.iterations() * frames);
  // The inverted rate of frames: seconds per stereo frame, shown as ns.
  state.counters["per_frame"] =
    benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Sample>
void Copy(benchmark::State& state)
{
  const int frames = static_cast<int>(state.range(0));
  std::vector<Sample> left(static_cast<size_t>(frames), Sample(0.25)), right(left), outLeft(left), outRight(left);
  for (auto _ : state)
  {
    std::copy(left.begin(), left.end(), outLeft.begin());
    std::copy(right.begin(), right.end(), outRight.begin());
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
    benchmark::ClobberMemory();
  }
  ReportPerFrame(state, frames);
}

void Strip(benchmark::State& state, bench::StripSettings settings, bool doubles)
{
  const int frames = static_cast<int>(state.range(0));
  bench::StripHost host(settings, doubles, frames, kSampleRate);
  const long settleBlocks = static_cast<long>(kSettleSeconds * kSampleRate / frames);
  for (long block = 0; block < settleBlocks; ++block)
    host.Process();
  for (auto _ : state)
    host.Process();
  ReportPerFrame(state, frames);
}

const char* BitsName(bool doubles)
{
  return doubles ? "64-bit" : "32-bit";
}

// ---- Summary ----

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Collects the time per iteration of every repetition, by family and block size.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.run_name.args.empty())
        continue;
      const double nanoseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      mTimes[run.run_name.function_name][std::stoi(run.run_name.args)].push_back(nanoseconds);
    }
  }

  void PrintSummary() const
  {
    if (mTimes.empty())
      return;
    std::printf("\n%-36s %10s %12s %9s %12s\n", "median of the repetitions", "ns/block", "ns/frame", "x copy",
                "least/frame");
    for (const auto& [family, sizes] : mTimes)
    {
      const bool isCopy = family.rfind("Copy/", 0) == 0;
      const std::string bits = family.substr(family.rfind('/') + 1);
      for (const auto& [frames, times] : sizes)
      {
        const double block = Median(times);
        std::printf("%-36s %10.1f %12.3f", (family + "/" + std::to_string(frames)).c_str(), block, block / frames);
        const double copy = CopyTime(bits, frames);
        if (!isCopy && copy > 0.0)
          std::printf(" %9.1f", block / copy);
        else
          std::printf(" %9s", "");
        std::printf(" %12.3f\n", *std::min_element(times.begin(), times.end()) / frames);
      }
    }
    for (const auto& [family, sizes] : mTimes)
      if (family.rfind("Copy/", 0) != 0 && sizes.size() >= 3)
        PrintFit(family, sizes);
  }

private:
  double CopyTime(const std::string& bits, int frames) const
  {
    const auto family = mTimes.find("Copy/" + bits);
    if (family == mTimes.end())
      return 0.0;
    const auto size = family->second.find(frames);
    return size == family->second.end() ? 0.0 : Median(size->second);
  }

  // Weighted least squares of t = fixed + frames x perFrame with weights
  // 1 / t^2, so that every block size counts by its relative error and the
  // long blocks' noise does not swamp the fixed cost.
  static void PrintFit(const std::string& family, const std::map<int, std::vector<double>>& sizes)
  {
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [frames, times] : sizes)
    {
      const double t = Median(times);
      const double w = 1.0 / (t * t);
      sw += w;
      sx += w * frames;
      sy += w * t;
      sxx += w * frames * frames;
      sxy += w * frames * t;
    }
    const double perFrame = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
    const double fixed = (sy - perFrame * sx) / sw;
    std::printf("fit %-32s fixed %.1f ns per block + %.3f ns per frame (block sizes %d to %d)\n", family.c_str(),
                fixed, perFrame, sizes.begin()->first, sizes.rbegin()->first);
  }

  std::map<std::string, std::map<int, std::vector<double>>> mTimes;
};

void RegisterStripBenchmarks()
{
  for (const bool doubles : {false, true})
  {
    const std::string bits = BitsName(doubles);
    auto* copy = doubles ? benchmark::RegisterBenchmark(("Copy/" + bits).c_str(), Copy<double>)
                         : benchmark::RegisterBenchmark(("Copy/" + bits).c_str(), Copy<float>);
    copy->RangeMultiplier(2)->Range(32, 4096);
    for (const bench::StripSettings settings : {bench::StripSettings::kNeutral, bench::StripSettings::kEveryStage})
    {
      const std::string name = std::string("Strip/") + bench::SettingsName(settings) + "/" + bits;
      benchmark::RegisterBenchmark(name.c_str(), Strip, settings, doubles)->RangeMultiplier(2)->Range(32, 4096);
    }
  }
}
}

// The denormal benchmark registers itself (DenormalBench.cpp).
int main(int argc, char** argv)
{
  RegisterStripBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
