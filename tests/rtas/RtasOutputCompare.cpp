// The comparison of the Windows RTAS module with the Linux one: both runs of
// rtas-host --write-audio, one under Wine, sample for sample.
//
//   rtas_output_compare LINUX_AUDIO WINDOWS_AUDIO WINDOWS_MATH_PROBE
//
// The RTAS path hands the host 32-bit samples, rounded from the processor's
// doubles. As for the VST3 module (vst3_scenario_compare), the math
// library's probe of the Windows runtime decides what may differ: when it
// gives glibc's bits everywhere, the files must be the same bit for bit;
// when it does not, two doubles within 1e-12 of each other may still round
// to neighbouring floats, so a sample may differ by one unit in the last
// place of a float and no more. The report says how many samples differ.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/vst3/HostScenario.h"

namespace
{
std::vector<float> ReadFloats(const std::string& path)
{
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  std::vector<float> samples;
  unsigned char bytes[4];
  while (std::fread(bytes, 1, sizeof(bytes), file.get()) == sizeof(bytes))
  {
    const uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    float sample = 0.0f;
    std::memcpy(&sample, &bits, sizeof(sample));
    samples.push_back(sample);
  }
  return samples;
}

bool SameBits(float first, float second)
{
  return std::memcmp(&first, &second, sizeof(float)) == 0;
}

bool Neighbours(float first, float second)
{
  return std::isfinite(first) && std::isfinite(second) && std::nextafter(first, second) == second;
}
}

int main(int argc, char** argv)
{
  if (argc != 4)
  {
    std::fprintf(stderr, "usage: rtas_output_compare LINUX_AUDIO WINDOWS_AUDIO WINDOWS_MATH_PROBE\n");
    return 2;
  }
  try
  {
    const std::vector<float> linuxAudio = ReadFloats(argv[1]);
    const std::vector<float> windowsAudio = ReadFloats(argv[2]);
    std::vector<double> windowsProbe;
    if (!vst3_host::ReadDoubles(argv[3], windowsProbe))
      throw std::runtime_error(std::string("cannot read ") + argv[3]);
    const std::vector<double> linuxProbe = vst3_host::MathLibraryProbe();
    if (windowsProbe.size() != linuxProbe.size())
      throw std::runtime_error("the math probes differ in length");
    size_t probeDiffering = 0;
    for (size_t index = 0; index < linuxProbe.size(); ++index)
      if (std::memcmp(&linuxProbe[index], &windowsProbe[index], sizeof(double)) != 0)
        ++probeDiffering;

    if (linuxAudio.empty() || linuxAudio.size() != windowsAudio.size())
    {
      std::printf("RTAS module: %zu samples from Windows, %zu from Linux - FAILED\n", windowsAudio.size(),
                  linuxAudio.size());
      return 1;
    }
    size_t differing = 0;
    size_t beyondOneStep = 0;
    size_t firstDifference = 0;
    for (size_t index = 0; index < linuxAudio.size(); ++index)
    {
      if (SameBits(linuxAudio[index], windowsAudio[index]))
        continue;
      if (differing++ == 0)
        firstDifference = index;
      if (!Neighbours(linuxAudio[index], windowsAudio[index]))
        ++beyondOneStep;
    }
    const bool passed = probeDiffering == 0 ? differing == 0 : beyondOneStep == 0;
    std::printf("RTAS module (math probe: %zu values differ from glibc's): %zu of %zu samples differ", probeDiffering,
                differing, linuxAudio.size());
    if (differing > 0)
      std::printf(" (first at sample %zu, %zu by more than one float step)", firstDifference, beyondOneStep);
    std::printf(" - %s\n", passed ? "ok" : "FAILED");
    return passed ? 0 : 1;
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "rtas_output_compare: %s\n", error.what());
    return 1;
  }
}
