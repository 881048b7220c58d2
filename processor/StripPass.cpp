#include "processor/StripPass.h"

#include <array>
#include <utility>

#include "processor/Clip.h"
#include "processor/DoublePair.h"

// A pass is one loop with every stage inlined into it, whatever the
// compiler's inlining budget makes of so many instances.
#if defined(__GNUC__)
#define MORVEK_ONE_LOOP __attribute__((flatten))
#else
#define MORVEK_ONE_LOOP
#endif

namespace
{
// Two frames of both channels: left holds frames i and i + 1 of the left
// channel, right those of the right one. A block's odd last frame runs alone
// (kFrames 1), its value in both halves.
struct TwoFrames
{
  DoublePair left;
  DoublePair right;
};

template <int kFrames, typename Sample>
DoublePair LoadFrames(const Sample* source)
{
  if constexpr (kFrames == 2)
    return LoadPair(source);
  else
    return Both(static_cast<double>(*source));
}

template <int kFrames, typename Sample>
void StoreFrames(Sample* destination, DoublePair frames)
{
  if constexpr (kFrames == 2)
    StorePair(destination, frames);
  else
    *destination = static_cast<Sample>(Low(frames));
}

// A feedback stage steps frame by frame, left and right in the halves of a
// pair: the two frames are turned into two such pairs and back.
template <int kFrames, typename Step>
void StepFrames(TwoFrames& frames, Step step)
{
  const DoublePair first = step(Lows(frames.left, frames.right));
  const DoublePair second = kFrames == 2 ? step(Highs(frames.left, frames.right)) : first;
  frames.left = Lows(first, second);
  frames.right = Highs(first, second);
}

// A block's peaks and sums of squares. A peak may be taken in any order (the
// largest of the values is the same whichever comes first), so each channel
// keeps one for its even and one for its odd frames; the sums add frame
// after frame, left and right in the halves of a pair.
class Measure
{
public:
  template <int kFrames>
  void Add(TwoFrames values, TwoFrames peakValues)
  {
    mPeak[0] = Max(peakValues.left, mPeak[0]);
    mPeak[1] = Max(peakValues.right, mPeak[1]);
    const DoublePair leftSquares = values.left * values.left;
    const DoublePair rightSquares = values.right * values.right;
    mSums = mSums + Lows(leftSquares, rightSquares);
    if constexpr (kFrames == 2)
      mSums = mSums + Highs(leftSquares, rightSquares);
  }

  BlockMeasure Result() const
  {
    return {{Max(High(mPeak[0]), Low(mPeak[0])), Max(High(mPeak[1]), Low(mPeak[1]))}, {Low(mSums), High(mSums)}};
  }

private:
  DoublePair mPeak[2] = {Both(0.0), Both(0.0)};
  DoublePair mSums = Both(0.0);
};

// Stand-ins for the records of a stage that is off, so that its run always
// has some; they are only read.
DcBlocker gIdleBlockers[2];
EnvelopeFollower gIdleFollowers[2];

// ---- The front stages ----
// kDcBlock: the DC blockers run. kRoute: the channel selector, polarity or
// mute change what goes on (otherwise left stays left and right right).
template <typename Sample, bool kDcBlock, bool kRoute>
class FrontPass
{
public:
  explicit FrontPass(const FrontStages<Sample>& stages)
    : mSource{stages.source[0], stages.source[1]},
      mBlockers{kDcBlock ? &stages.dcBlockers[0] : &gIdleBlockers[0], kDcBlock ? &stages.dcBlockers[1] : &gIdleBlockers[1]},
      mDcBlock(mBlockers), mMute(stages.mute),
      mFromRight{BothMask(stages.channels.left != 0), BothMask(stages.channels.right != 0)},
      mPolarity{Both(stages.reversed[0] ? stages.polarity[0] : 1.0), Both(stages.reversed[1] ? stages.polarity[1] : 1.0)},
      mMuted{Both(0.0) * mPolarity[0], Both(0.0) * mPolarity[1]}
  {
  }

  template <int kFrames>
  TwoFrames Step(int frame)
  {
    TwoFrames frames{LoadFrames<kFrames>(mSource[0] + frame), LoadFrames<kFrames>(mSource[1] + frame)};
    if constexpr (kDcBlock)
      StepFrames<kFrames>(frames, [this](DoublePair sample) { return mDcBlock.Step(sample); });
    if constexpr (kRoute)
    {
      // Muted after the DC blockers, so that they keep following the input;
      // the polarity applies to the silence as well. A channel that is not
      // reversed is multiplied by 1.0, which changes no number.
      if (mMute)
        return mMuted;
      frames = {Select(mFromRight[0], frames.right, frames.left), Select(mFromRight[1], frames.right, frames.left)};
      frames = {frames.left * mPolarity[0], frames.right * mPolarity[1]};
    }
    return frames;
  }

  void Finish()
  {
    if constexpr (kDcBlock)
      mDcBlock.StoreInto(mBlockers);
  }

private:
  const Sample* const mSource[2];
  DcBlocker* const mBlockers[2];
  DcBlockerRun<DoublePair> mDcBlock;
  const bool mMute;
  const PairMask mFromRight[2];
  const DoublePair mPolarity[2];
  const TwoFrames mMuted;
};

// ---- The back stages ----
// kScale: gain or pan scale the channels (a factor of 1.0 changes no
// number). kClip, kLimit: those stages run.
template <typename Sample, bool kScale, bool kClip, bool kLimit>
class BackPass
{
public:
  explicit BackPass(const BackStages<Sample>& stages)
    : mOutput{stages.output[0], stages.output[1]}, mGain(Both(stages.gain)),
      mPan{Both(stages.pan.active ? stages.pan.left : 1.0), Both(stages.pan.active ? stages.pan.right : 1.0)},
      mWidth(stages.width),
      mFollowers{kLimit ? &stages.limiters[0] : &gIdleFollowers[0], kLimit ? &stages.limiters[1] : &gIdleFollowers[1]},
      mLimiter(mFollowers)
  {
  }

  template <int kFrames>
  void Step(TwoFrames frames, int frame)
  {
    if constexpr (kScale)
      frames = {(frames.left * mGain) * mPan[0], (frames.right * mGain) * mPan[1]};
    ApplyWidth(frames.left, frames.right, mWidth);
    if constexpr (kClip)
      frames = {ClipSample(frames.left), ClipSample(frames.right)};
    if constexpr (kLimit)
    {
      // After the clip stage every sample is finite; otherwise only frames
      // that hold a sample that is not take the limiter's slower step.
      if (kClip || AllTrue(IsFinite(frames.left) && IsFinite(frames.right)))
        StepFrames<kFrames>(frames, [this](DoublePair sample) { return mLimiter.StepFinite(sample); });
      else
        StepFrames<kFrames>(frames, [this](DoublePair sample) { return mLimiter.Step(sample); });
    }
    mMeasure.Add<kFrames>(frames, frames);
    StoreFrames<kFrames>(mOutput[0] + frame, frames.left);
    StoreFrames<kFrames>(mOutput[1] + frame, frames.right);
  }

  BlockMeasure Finish()
  {
    if constexpr (kLimit)
      mLimiter.StoreInto(mFollowers);
    return mMeasure.Result();
  }

private:
  Sample* const mOutput[2];
  const DoublePair mGain;
  const DoublePair mPan[2];
  const WidthFactors mWidth;
  EnvelopeFollower* const mFollowers[2];
  LimiterRun<DoublePair> mLimiter;
  Measure mMeasure;
};

// ---- The passes, one instance for each set of stages ----

constexpr unsigned kFrontKinds = 4;
constexpr unsigned kBackKinds = 8;

template <typename Sample>
unsigned FrontKind(const FrontStages<Sample>& front)
{
  const bool route = front.mute || front.channels.left != 0 || front.channels.right != 1 || front.reversed[0]
                     || front.reversed[1];
  return (front.dcBlockers ? 1u : 0u) | (route ? 2u : 0u);
}

template <typename Sample>
unsigned BackKind(const BackStages<Sample>& back)
{
  const bool scale = back.gain != 1.0 || back.pan.active;
  return (scale ? 1u : 0u) | (back.clip ? 2u : 0u) | (back.limiters ? 4u : 0u);
}

template <typename Sample, unsigned kKind>
using FrontPassOf = FrontPass<Sample, (kKind & 1) != 0, (kKind & 2) != 0>;
template <typename Sample, unsigned kKind>
using BackPassOf = BackPass<Sample, (kKind & 1) != 0, (kKind & 2) != 0, (kKind & 4) != 0>;

template <typename Sample, unsigned kKind>
MORVEK_ONE_LOOP BlockMeasure FrontPassFor(const FrontStages<Sample>& front, double* left, double* right, int frames)
{
  FrontPassOf<Sample, kKind> pass(front);
  Measure measure;
  int frame = 0;
  for (; frame + 2 <= frames; frame += 2)
  {
    const TwoFrames values = pass.template Step<2>(frame);
    measure.Add<2>(values, {Abs(values.left), Abs(values.right)});
    StoreFrames<2>(left + frame, values.left);
    StoreFrames<2>(right + frame, values.right);
  }
  if (frame < frames)
  {
    const TwoFrames values = pass.template Step<1>(frame);
    measure.Add<1>(values, {Abs(values.left), Abs(values.right)});
    StoreFrames<1>(left + frame, values.left);
    StoreFrames<1>(right + frame, values.right);
  }
  pass.Finish();
  return measure.Result();
}

template <typename Sample, unsigned kKind>
MORVEK_ONE_LOOP BlockMeasure BackPassFor(const BackStages<Sample>& back, const double* left, const double* right, int frames)
{
  BackPassOf<Sample, kKind> pass(back);
  int frame = 0;
  for (; frame + 2 <= frames; frame += 2)
    pass.template Step<2>({LoadFrames<2>(left + frame), LoadFrames<2>(right + frame)}, frame);
  if (frame < frames)
    pass.template Step<1>({LoadFrames<1>(left + frame), LoadFrames<1>(right + frame)}, frame);
  return pass.Finish();
}

template <typename Sample, unsigned kKind>
MORVEK_ONE_LOOP BlockMeasure StripPassFor(const FrontStages<Sample>& front, const BackStages<Sample>& back, int frames)
{
  FrontPassOf<Sample, kKind % kFrontKinds> frontPass(front);
  BackPassOf<Sample, kKind / kFrontKinds> backPass(back);
  int frame = 0;
  for (; frame + 2 <= frames; frame += 2)
    backPass.template Step<2>(frontPass.template Step<2>(frame), frame);
  if (frame < frames)
    backPass.template Step<1>(frontPass.template Step<1>(frame), frame);
  frontPass.Finish();
  return backPass.Finish();
}

template <typename Function, template <unsigned> class Make, unsigned... kKinds>
constexpr std::array<Function, sizeof...(kKinds)> TableOf(std::integer_sequence<unsigned, kKinds...>)
{
  return {Make<kKinds>::kFunction...};
}

template <typename Sample>
struct Passes
{
  using FrontFunction = BlockMeasure (*)(const FrontStages<Sample>&, double*, double*, int);
  using BackFunction = BlockMeasure (*)(const BackStages<Sample>&, const double*, const double*, int);
  using StripFunction = BlockMeasure (*)(const FrontStages<Sample>&, const BackStages<Sample>&, int);

  template <unsigned kKind>
  struct MakeFront
  {
    static constexpr FrontFunction kFunction = &FrontPassFor<Sample, kKind>;
  };
  template <unsigned kKind>
  struct MakeBack
  {
    static constexpr BackFunction kFunction = &BackPassFor<Sample, kKind>;
  };
  template <unsigned kKind>
  struct MakeStrip
  {
    static constexpr StripFunction kFunction = &StripPassFor<Sample, kKind>;
  };

  static constexpr auto kFront = TableOf<FrontFunction, MakeFront>(std::make_integer_sequence<unsigned, kFrontKinds>());
  static constexpr auto kBack = TableOf<BackFunction, MakeBack>(std::make_integer_sequence<unsigned, kBackKinds>());
  static constexpr auto kStrip =
    TableOf<StripFunction, MakeStrip>(std::make_integer_sequence<unsigned, kFrontKinds * kBackKinds>());
};
}

template <typename Sample>
BlockMeasure RunFrontPass(const FrontStages<Sample>& front, double* left, double* right, int frames)
{
  return Passes<Sample>::kFront[FrontKind(front)](front, left, right, frames);
}

template <typename Sample>
BlockMeasure RunBackPass(const BackStages<Sample>& back, const double* left, const double* right, int frames)
{
  return Passes<Sample>::kBack[BackKind(back)](back, left, right, frames);
}

template <typename Sample>
BlockMeasure RunStripPass(const FrontStages<Sample>& front, const BackStages<Sample>& back, int frames)
{
  return Passes<Sample>::kStrip[FrontKind(front) + kFrontKinds * BackKind(back)](front, back, frames);
}

template BlockMeasure RunFrontPass(const FrontStages<double>&, double*, double*, int);
template BlockMeasure RunFrontPass(const FrontStages<float>&, double*, double*, int);
template BlockMeasure RunBackPass(const BackStages<double>&, const double*, const double*, int);
template BlockMeasure RunBackPass(const BackStages<float>&, const double*, const double*, int);
template BlockMeasure RunStripPass(const FrontStages<double>&, const BackStages<double>&, int);
template BlockMeasure RunStripPass(const FrontStages<float>&, const BackStages<float>&, int);
