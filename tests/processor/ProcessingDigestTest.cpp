// A regression guard for every bit the audio routine gives. Seeded random
// sessions drive the plug-in as hosts do: random settings and changes from
// the host, the editor, presets and restored state; fixed, alternating and
// varying block sizes (empty ones and ones beyond the announced size
// included); sample rates from 100 Hz up, tempi, resets, bypass, readout
// presses; mono and stereo, 32- and 64-bit buffers, in place or not; and
// signals from silence to noise, sines, offsets, overs, infinities, NaNs and
// values near the ends of the double range. After every block the session's
// digest takes in every output sample, the inputs as the host sees them
// again, every parameter value (the automatic gain's "Gain Level" among them)
// and every editor control's value and text (meters, hold marks, readouts).
//
// The expected digests (fixtures/processing-digests.txt) were recorded from
// the processor as it was before its stages were rewritten for speed; how is
// said in that file. Values below the normal range (and what the gain stages
// make of them, up to 2^-1000) count as zeros of their sign.
//
// Every session runs twice. With flushing to zero turned off it must give
// the recorded digest. As shipped, with results below the normal range
// flushed to zero during each processing call, it must give the same as
// that run once every value below 2^-1000 (zeros of either sign included)
// counts as +0: the flush may change only such values.
//
// The digests hold for x86-64 with glibc's mathematics library, whose
// logarithms and exponentials they include; elsewhere the test is skipped.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/core/ByteChunk.h"
#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"

namespace
{
const char* const kFixturePath = MORVEK_SOURCE_DIR "/tests/processor/fixtures/processing-digests.txt";
constexpr int kRandomSessions = 72;
// Sessions of the second kind: a loud passage, then silence long enough for
// every feedback stage to decay below the normal range.
constexpr int kDecaySessions = 3;

// splitmix64: the same numbers on every platform and standard library.
class Random
{
public:
  explicit Random(uint64_t seed) : mState(seed) {}
  uint64_t Next()
  {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double low, double high) { return low + (high - low) * Unit(); }
  int Below(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }
  bool Chance(double probability) { return Unit() < probability; }
  template <typename T, size_t N>
  T Pick(const T (&choices)[N])
  {
    return choices[Below(static_cast<int>(N))];
  }

private:
  uint64_t mState;
};

// FNV-1a over little-endian words. Values below 2^-1000 count as zeros of
// their sign or, with `tinyAsZero`, as +0.
class Digest
{
public:
  explicit Digest(bool tinyAsZero = false) : mTinyAsZero(tinyAsZero) {}

  void Word(uint64_t word)
  {
    for (int byte = 0; byte < 8; ++byte)
    {
      mHash ^= (word >> (8 * byte)) & 0xFF;
      mHash *= 0x100000001B3ull;
    }
  }
  void Double(double value)
  {
    if (std::fabs(value) < 0x1.0p-1000)
      value = mTinyAsZero ? 0.0 : std::copysign(0.0, value);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Word(bits);
  }
  void Float(float value)
  {
    if (std::fabs(value) < FLT_MIN)
      value = mTinyAsZero ? 0.0f : std::copysign(0.0f, value);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Word(bits);
  }
  void Sample(double value) { Double(value); }
  void Sample(float value) { Float(value); }
  void Text(const std::string& text)
  {
    Word(text.size());
    for (char character : text)
      Word(static_cast<unsigned char>(character));
  }
  uint64_t Value() const { return mHash; }

private:
  bool mTinyAsZero;
  uint64_t mHash = 0xCBF29CE484222325ull;
};

// Two digests of the same values: zeros of their sign, and all as +0.
class Digests
{
public:
  void Word(uint64_t word)
  {
    mSigned.Word(word);
    mTinyAsZero.Word(word);
  }
  template <typename Value>
  void Sample(Value value)
  {
    mSigned.Sample(value);
    mTinyAsZero.Sample(value);
  }
  void Double(double value)
  {
    mSigned.Double(value);
    mTinyAsZero.Double(value);
  }
  void Text(const std::string& text)
  {
    mSigned.Text(text);
    mTinyAsZero.Text(text);
  }
  uint64_t Signed() const { return mSigned.Value(); }
  uint64_t TinyAsZero() const { return mTinyAsZero.Value(); }

private:
  Digest mSigned;
  Digest mTinyAsZero{true};
};

bool IsSwitch(int paramIdx)
{
  switch (paramIdx)
  {
  case kDcBlock:
  case kMute:
  case kPhaseRevL:
  case kPhaseRevR:
  case kAutoGainMode:
  case kAutoGainOn:
  case kClip:
  case kLimit:
    return true;
  default:
    return false;
  }
}

// A plain value for a parameter: mostly ordinary ones, some at the edges.
double RandomValue(Random& random, int paramIdx)
{
  if (random.Chance(0.02))
    return std::nan("");
  if (IsSwitch(paramIdx))
  {
    const double switches[] = {0.0, 1.0, 1.0, 0.0, 0.5, 0.4999};
    // Mute rarely: a muted strip shows little.
    return paramIdx == kMute && random.Chance(0.8) ? 0.0 : random.Pick(switches);
  }
  switch (paramIdx)
  {
  case kChannelSelector:
  {
    const double selectors[] = {0.0, 1.0, 2.0, 3.0, 0.0, 2.9, 0.7};
    return random.Pick(selectors);
  }
  case kGainLevel:
  {
    const double gains[] = {0.0, -0.0, -60.0, 60.0, 3.0, -6.0, 1e-310};
    return random.Chance(0.3) ? random.Pick(gains) : random.Range(-60.0, 60.0);
  }
  case kAutoGainLevel:
  {
    const double targets[] = {0.0, -60.0, -6.0};
    return random.Chance(0.3) ? random.Pick(targets) : random.Range(-60.0, 0.0);
  }
  case kPan:
  {
    const double pans[] = {0.0, 100.0, -100.0, 30.0, -1e-300};
    return random.Chance(0.3) ? random.Pick(pans) : random.Range(-100.0, 100.0);
  }
  case kStereoWidth:
  {
    const double widths[] = {0.0, 100.0, 200.0, 150.0, 100.0000001};
    return random.Chance(0.3) ? random.Pick(widths) : random.Range(0.0, 200.0);
  }
  default:
    return 0.0;
  }
}

// Values that stages must survive: specials, overs, the ends of the range.
double AwkwardSample(Random& random)
{
  const double specials[] = {std::nan(""),
                             -std::nan(""),
                             INFINITY,
                             -INFINITY,
                             -0.0,
                             0.0,
                             1.0,
                             -1.0,
                             1e300,
                             -1e306,
                             DBL_MAX,
                             -DBL_MAX,
                             5e-324,
                             -1e-310,
                             DBL_MIN,
                             3.4e38,
                             1e-40,
                             1.0000000000000002,
                             -0.9999999999999999};
  return random.Pick(specials);
}

enum class Signal
{
  kSilence,
  kNoise,
  kSine,
  kOffset,
  kAwkward,
  kTiny,
};

struct SignalState
{
  Signal kind = Signal::kSine;
  double amplitude = 0.5;
  double frequency = 0.01;  // radians per frame
  double offset = 0.0;
  double phase = 0.0;
};

void ChooseSignal(Random& random, SignalState& signal)
{
  const Signal kinds[] = {Signal::kSilence, Signal::kNoise,   Signal::kNoise, Signal::kSine,
                          Signal::kSine,    Signal::kOffset,  Signal::kAwkward, Signal::kTiny};
  const double amplitudes[] = {0.001, 0.1, 0.5, 0.9, 1.0, 3.0, 40.0};
  signal.kind = random.Pick(kinds);
  signal.amplitude = random.Pick(amplitudes);
  signal.frequency = random.Range(0.001, 1.5);
  signal.offset = random.Chance(0.3) ? random.Range(-0.5, 0.5) : 0.0;
}

double NextSample(Random& random, SignalState& signal, int channel)
{
  switch (signal.kind)
  {
  case Signal::kSilence:
    return 0.0;
  case Signal::kNoise:
    return signal.amplitude * random.Range(-1.0, 1.0) + signal.offset;
  case Signal::kSine:
    return signal.amplitude * std::sin(signal.phase + channel) + signal.offset;
  case Signal::kOffset:
    return signal.offset + (channel ? 0.25 : -0.125);
  case Signal::kAwkward:
    return random.Chance(0.05) ? AwkwardSample(random) : random.Range(-1.0, 1.0);
  case Signal::kTiny:
    return random.Range(-1.0, 1.0) * 1e-305;
  }
  return 0.0;
}

struct SessionShape
{
  bool doubles;
  int inputs;
  int outputs;
  bool inPlace;
  double rate;
  int maxBlock;
  int totalFrames;
};

SessionShape RandomShape(Random& random)
{
  const double rates[] = {44100.0, 48000.0, 96000.0, 22050.5, 8000.0, 1000.0, 100.0, 192000.0};
  const int maxBlocks[] = {32, 64, 512, 4096};
  SessionShape shape;
  shape.doubles = random.Chance(0.5);
  shape.inputs = random.Chance(0.25) ? 1 : (random.Chance(0.03) ? 0 : 2);
  shape.outputs = random.Chance(0.1) ? 1 : 2;
  shape.inPlace = shape.inputs == shape.outputs && random.Chance(0.3);
  shape.rate = random.Pick(rates);
  shape.maxBlock = random.Pick(maxBlocks);
  shape.totalFrames = 4000 + random.Below(26000);
  return shape;
}

class Session
{
public:
  Session(uint64_t seed, bool decay, bool flushToZero) : mRandom(seed), mDecay(decay)
  {
    mShape = RandomShape(mRandom);
    if (decay)
    {
      // Low rates decay quickly: the stages reach numbers below the normal
      // range within a few hundred thousand frames.
      mShape.rate = 1000.0 + 500.0 * static_cast<double>(seed % 3);
      mShape.maxBlock = 512;
      mShape.totalFrames = 260000;
    }
    mPlugin.reset(CreatePluginInstance());
    mPlugin->SetFlushToZero(flushToZero);
    mPlugin->RestorePreset(0);
    mPlugin->PrepareToProcess(mShape.rate, mShape.maxBlock);
    for (int paramIdx = 0; paramIdx < kNumParams; ++paramIdx)
      if (mRandom.Chance(0.5))
        Set(paramIdx, RandomValue(mRandom, paramIdx));
    if (decay)
    {
      for (const int paramIdx : {kDcBlock, kLimit})
        Set(paramIdx, 1.0);
      Set(kMute, 0.0);
      Set(kGainLevel, 60.0);
      Set(kAutoGainOn, mRandom.Chance(0.5) ? 1.0 : 0.0);
      mSignal = SignalState{Signal::kSine, 1.0, 0.2, 0.0, 0.0};
    }
    else
    {
      ChooseSignal(mRandom, mSignal);
    }
    const int sizeModes = 3;
    mSizeMode = decay ? 0 : mRandom.Below(sizeModes);
    const int sizes[] = {1, 2, 3, 7, 32, 64, 100, 441, 512, 1024};
    mSizes[0] = decay ? 256 : mRandom.Pick(sizes);
    mSizes[1] = mRandom.Pick(sizes);
  }

  const Digests& Run()
  {
    int frames = 0;
    for (int block = 0; frames < mShape.totalFrames; ++block)
    {
      if (!mDecay)
        Events();
      else if (frames > 3000)
        mSignal.kind = Signal::kSilence;
      const int blockFrames = NextBlockSize(block);
      if (mShape.doubles)
        Process<double>(blockFrames);
      else
        Process<float>(blockFrames);
      frames += blockFrames > 0 ? blockFrames : 1;
      TakeState();
    }
    return mDigest;
  }

private:
  void Set(int paramIdx, double value)
  {
    mPlugin->ParamAt(paramIdx)->SetValue(value);
    mPlugin->ParameterChanged(paramIdx, false);
  }

  // What can happen between two blocks.
  void Events()
  {
    if (mRandom.Chance(0.15))
    {
      const int count = 1 + mRandom.Below(3);
      for (int change = 0; change < count; ++change)
      {
        const int paramIdx = mRandom.Below(kNumParams);
        if (mRandom.Chance(0.2))
          mPlugin->SetParameterFromGUI(paramIdx, mRandom.Unit());
        else if (mRandom.Chance(0.2))
        {
          mPlugin->ParamAt(paramIdx)->SetNormalized(mRandom.Unit());
          mPlugin->ParameterChanged(paramIdx, false);
        }
        else
          Set(paramIdx, RandomValue(mRandom, paramIdx));
      }
    }
    if (mRandom.Chance(0.1))
      ChooseSignal(mRandom, mSignal);
    if (mRandom.Chance(0.05))
    {
      const double tempi[] = {0.0, 120.0, 90.0, 60.0, 1e-300, -5.0, INFINITY, 333.3};
      mPlugin->SetHostTempo(mRandom.Pick(tempi));
    }
    if (mRandom.Chance(0.01))
      mPlugin->RestorePreset(0);
    if (mRandom.Chance(0.01))
    {
      ByteChunk state;
      for (int paramIdx = 0; paramIdx < kNumParams; ++paramIdx)
        state.PutDouble(RandomValue(mRandom, paramIdx));
      mPlugin->UnserializeParams(state, 0);
    }
    if (mRandom.Chance(0.01))
    {
      const double rates[] = {44100.0, 48000.0, 1000.0};
      mPlugin->PrepareToProcess(mRandom.Chance(0.5) ? mShape.rate : mRandom.Pick(rates), mShape.maxBlock);
    }
    if (mRandom.Chance(0.02))
      mPlugin->SetBypassed(!mPlugin->IsBypassed());
    if (mRandom.Chance(0.03))
      mPlugin->PeakReadout()->mResetRequested.store(true);
    if (mRandom.Chance(0.03))
      mPlugin->RmsReadout()->mResetRequested.store(true);
  }

  int NextBlockSize(int block)
  {
    if (!mDecay && mRandom.Chance(0.01))
      return mRandom.Chance(0.5) ? 0 : 2 * mShape.maxBlock + 3;  // empty, or beyond the announced size
    switch (mSizeMode)
    {
    case 0:
      return mSizes[0];
    case 1:
      return mSizes[block % 2];
    default:
      return 1 + mRandom.Below(mShape.maxBlock);
    }
  }

  template <typename Sample>
  void Process(int frames)
  {
    const size_t count = static_cast<size_t>(frames > 0 ? frames : 0);
    std::vector<Sample> input[2], output[2];
    Sample* inputs[2] = {};
    Sample* outputs[2] = {};
    for (int channel = 0; channel < 2; ++channel)
    {
      input[channel].resize(count);
      output[channel].assign(count, Sample(7));
      inputs[channel] = input[channel].data();
      outputs[channel] = mShape.inPlace ? input[channel].data() : output[channel].data();
    }
    for (size_t frame = 0; frame < count; ++frame)
    {
      for (int channel = 0; channel < 2; ++channel)
        input[channel][frame] = static_cast<Sample>(NextSample(mRandom, mSignal, channel));
      mSignal.phase += mSignal.frequency;
    }
    if constexpr (sizeof(Sample) == sizeof(double))
      mPlugin->ProcessDoubleBuffers(inputs, mShape.inputs, outputs, mShape.outputs, frames);
    else
      mPlugin->ProcessFloatBuffers(inputs, mShape.inputs, outputs, mShape.outputs, frames);

    mDigest.Word(count);
    for (int channel = 0; channel < mShape.outputs; ++channel)
      for (size_t frame = 0; frame < count; ++frame)
        mDigest.Sample(outputs[channel][frame]);
    // The inputs as the host reads them again.
    if (!mShape.inPlace)
      for (int channel = 0; channel < mShape.inputs; ++channel)
        for (size_t frame = 0; frame < count; ++frame)
          mDigest.Sample(input[channel][frame]);
  }

  void TakeState()
  {
    for (int paramIdx = 0; paramIdx < kNumParams; ++paramIdx)
      mDigest.Double(mPlugin->ParamAt(paramIdx)->Value());
    IGraphics* graphics = mPlugin->EditorGraphics();
    for (int controlIdx = 0; controlIdx < graphics->NControls(); ++controlIdx)
    {
      const IControl* control = graphics->ControlAt(controlIdx);
      mDigest.Double(control->Value());
      if (const auto* text = dynamic_cast<const ITextControl*>(control))
        mDigest.Text(text->ShownText());
    }
  }

  Random mRandom;
  bool mDecay;
  SessionShape mShape;
  std::unique_ptr<MorvekLintora> mPlugin;
  SignalState mSignal;
  int mSizeMode = 0;
  int mSizes[2] = {};
  Digests mDigest;
};

struct SessionId
{
  uint64_t seed;
  bool decay;
  std::string Name() const { return (decay ? "decay-" : "session-") + std::to_string(seed); }
};

std::vector<SessionId> AllSessions()
{
  std::vector<SessionId> sessions;
  for (uint64_t seed = 1; seed <= kRandomSessions; ++seed)
    sessions.push_back({seed, false});
  for (uint64_t seed = 1; seed <= kDecaySessions; ++seed)
    sessions.push_back({seed, true});
  return sessions;
}

std::string Hex(uint64_t value)
{
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::map<std::string, std::string> ReadFixture()
{
  std::map<std::string, std::string> digests;
  std::ifstream file(kFixturePath);
  std::string line;
  while (std::getline(file, line))
  {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string name, digest;
    fields >> name >> digest;
    digests[name] = digest;
  }
  return digests;
}
}

TEST(ProcessingDigest, EverySessionGivesTheRecordedBits)
{
#if !(defined(__x86_64__) && defined(__GLIBC__))
  GTEST_SKIP() << "the digests hold for x86-64 with glibc's mathematics library";
#endif
  // MORVEK_RECORD_DIGESTS=FILE writes the digests of the code under test to
  // FILE instead of comparing them (see the fixture's header).
  const char* recordPath = std::getenv("MORVEK_RECORD_DIGESTS");
  const std::map<std::string, std::string> expected = recordPath ? std::map<std::string, std::string>() : ReadFixture();
  if (!recordPath)
  {
    ASSERT_EQ(expected.size(), AllSessions().size()) << "fixture " << kFixturePath;
  }
  std::ostringstream recorded;
  for (const SessionId& session : AllSessions())
  {
    const Digests exact = Session(session.seed, session.decay, false).Run();
    const Digests flushed = Session(session.seed, session.decay, true).Run();
    const std::string digest = Hex(exact.Signed());
    recorded << session.Name() << " " << digest << "\n";
    if (!recordPath)
    {
      const auto found = expected.find(session.Name());
      ASSERT_NE(found, expected.end()) << session.Name();
      EXPECT_EQ(digest, found->second) << session.Name() << ", flushing to zero turned off";
    }
    EXPECT_EQ(Hex(flushed.TinyAsZero()), Hex(exact.TinyAsZero()))
      << session.Name() << ": flushing to zero changed values above 2^-1000";
  }
  if (recordPath)
  {
    std::ofstream file(recordPath, std::ios::app);
    file << recorded.str();
  }
}
