#pragma once
// Two doubles handled as one value: the left and right channel of one frame,
// or two frames of one channel. With SSE2 (every x86-64 build, and 32-bit x86
// builds with SSE2 doubles) a pair is one register and every operation one or
// a few instructions; elsewhere it is two plain doubles.
//
// Each operation gives, half for half, exactly the bits of the operation on
// double of the same name below: a stage written once over a value type
// (double or DoublePair) keeps its bits whether it runs on one sample or on a
// pair. Min and Max are the comparison forms (a < b ? a : b, a > b ? a : b),
// so a NaN in a keeps b, as the instructions do.

#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define MORVEK_DOUBLE_PAIR_SSE2 1
#include <emmintrin.h>
#endif

// ---- The one-value forms ----

inline double Min(double a, double b)
{
  return a < b ? a : b;
}
inline double Max(double a, double b)
{
  return a > b ? a : b;
}
inline double Abs(double a)
{
  return std::fabs(a);
}
inline double Select(bool condition, double whenTrue, double whenFalse)
{
  return condition ? whenTrue : whenFalse;
}
// Finite: neither infinite nor NaN.
inline bool IsFinite(double a)
{
  return std::isfinite(a);
}
inline bool IsNumber(double a)
{
  return a == a;
}
inline double CopySign(double magnitude, double sign)
{
  return std::copysign(magnitude, sign);
}
inline bool AllEqual(double a, double b)
{
  return a == b;
}
inline bool AnyTrue(bool condition)
{
  return condition;
}

// ---- Pairs ----

#if MORVEK_DOUBLE_PAIR_SSE2

struct DoublePair
{
  __m128d value;
};
// Which halves of a comparison held.
struct PairMask
{
  __m128d bits;
};

inline DoublePair Pair(double low, double high)
{
  return {_mm_set_pd(high, low)};
}
inline DoublePair Both(double value)
{
  return {_mm_set1_pd(value)};
}
inline double Low(DoublePair pair)
{
  return _mm_cvtsd_f64(pair.value);
}
inline double High(DoublePair pair)
{
  return _mm_cvtsd_f64(_mm_unpackhi_pd(pair.value, pair.value));
}
// Two consecutive doubles, at any alignment.
inline DoublePair LoadPair(const double* source)
{
  return {_mm_loadu_pd(source)};
}
inline void StorePair(double* destination, DoublePair pair)
{
  _mm_storeu_pd(destination, pair.value);
}
// Two consecutive floats, widened (exactly); and two doubles rounded to
// floats as a conversion of each would round them.
inline DoublePair LoadPair(const float* source)
{
  return {_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source))))};
}
inline void StorePair(float* destination, DoublePair pair)
{
  _mm_storel_epi64(reinterpret_cast<__m128i*>(destination), _mm_castps_si128(_mm_cvtpd_ps(pair.value)));
}
// The lows of two pairs, and their highs: what turns two frames of two
// channels into two channels of two frames, and back.
inline DoublePair Lows(DoublePair a, DoublePair b)
{
  return {_mm_unpacklo_pd(a.value, b.value)};
}
inline DoublePair Highs(DoublePair a, DoublePair b)
{
  return {_mm_unpackhi_pd(a.value, b.value)};
}

// When both operands of a sum or a product are NaN, the instruction passes
// on the first one's. A compiler takes both operations as commutative and
// may swap their operands, so with GCC they are written as the instruction
// itself: every NaN that leaves a stage is then the one its source names.
inline DoublePair operator+(DoublePair a, DoublePair b)
{
#if defined(__GNUC__)
  __asm__("addpd %1, %0" : "+x"(a.value) : "x"(b.value));
  return a;
#else
  return {_mm_add_pd(a.value, b.value)};
#endif
}
inline DoublePair operator-(DoublePair a, DoublePair b)
{
  return {_mm_sub_pd(a.value, b.value)};
}
inline DoublePair operator*(DoublePair a, DoublePair b)
{
#if defined(__GNUC__)
  __asm__("mulpd %1, %0" : "+x"(a.value) : "x"(b.value));
  return a;
#else
  return {_mm_mul_pd(a.value, b.value)};
#endif
}
inline DoublePair operator/(DoublePair a, DoublePair b)
{
  return {_mm_div_pd(a.value, b.value)};
}
inline DoublePair Min(DoublePair a, DoublePair b)
{
  return {_mm_min_pd(a.value, b.value)};
}
inline DoublePair Max(DoublePair a, DoublePair b)
{
  return {_mm_max_pd(a.value, b.value)};
}
inline DoublePair Abs(DoublePair a)
{
  return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.value)};
}

inline PairMask operator>(DoublePair a, DoublePair b)
{
  return {_mm_cmpgt_pd(a.value, b.value)};
}
inline PairMask operator<(DoublePair a, DoublePair b)
{
  return {_mm_cmplt_pd(a.value, b.value)};
}
inline PairMask operator&&(PairMask a, PairMask b)
{
  return {_mm_and_pd(a.bits, b.bits)};
}
inline PairMask IsFinite(DoublePair a)
{
  // Ordered and below infinity: infinities and NaNs fail.
  return {_mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), a.value), _mm_set1_pd(INFINITY))};
}
inline PairMask IsNumber(DoublePair a)
{
  return {_mm_cmpord_pd(a.value, a.value)};
}
inline DoublePair CopySign(DoublePair magnitude, DoublePair sign)
{
  const __m128d signBit = _mm_set1_pd(-0.0);
  return {_mm_or_pd(_mm_andnot_pd(signBit, magnitude.value), _mm_and_pd(signBit, sign.value))};
}
inline DoublePair Select(PairMask condition, DoublePair whenTrue, DoublePair whenFalse)
{
  return {_mm_or_pd(_mm_and_pd(condition.bits, whenTrue.value), _mm_andnot_pd(condition.bits, whenFalse.value))};
}
// Both halves compare equal (==).
inline bool AllEqual(DoublePair a, DoublePair b)
{
  return _mm_movemask_pd(_mm_cmpeq_pd(a.value, b.value)) == 3;
}
inline bool AllTrue(PairMask mask)
{
  return _mm_movemask_pd(mask.bits) == 3;
}
inline bool AnyTrue(PairMask mask)
{
  return _mm_movemask_pd(mask.bits) != 0;
}
// A mask whose two halves say `condition`.
inline PairMask BothMask(bool condition)
{
  return {_mm_castsi128_pd(_mm_set1_epi64x(condition ? -1 : 0))};
}

#else  // two plain doubles

struct DoublePair
{
  double low;
  double high;
};
struct PairMask
{
  bool low;
  bool high;
};

inline DoublePair Pair(double low, double high)
{
  return {low, high};
}
inline DoublePair Both(double value)
{
  return {value, value};
}
inline double Low(DoublePair pair)
{
  return pair.low;
}
inline double High(DoublePair pair)
{
  return pair.high;
}
inline DoublePair LoadPair(const double* source)
{
  return {source[0], source[1]};
}
inline void StorePair(double* destination, DoublePair pair)
{
  destination[0] = pair.low;
  destination[1] = pair.high;
}
inline DoublePair LoadPair(const float* source)
{
  return {static_cast<double>(source[0]), static_cast<double>(source[1])};
}
inline void StorePair(float* destination, DoublePair pair)
{
  destination[0] = static_cast<float>(pair.low);
  destination[1] = static_cast<float>(pair.high);
}
inline DoublePair Lows(DoublePair a, DoublePair b)
{
  return {a.low, b.low};
}
inline DoublePair Highs(DoublePair a, DoublePair b)
{
  return {a.high, b.high};
}

inline DoublePair operator+(DoublePair a, DoublePair b)
{
  return {a.low + b.low, a.high + b.high};
}
inline DoublePair operator-(DoublePair a, DoublePair b)
{
  return {a.low - b.low, a.high - b.high};
}
inline DoublePair operator*(DoublePair a, DoublePair b)
{
  return {a.low * b.low, a.high * b.high};
}
inline DoublePair operator/(DoublePair a, DoublePair b)
{
  return {a.low / b.low, a.high / b.high};
}
inline DoublePair Min(DoublePair a, DoublePair b)
{
  return {Min(a.low, b.low), Min(a.high, b.high)};
}
inline DoublePair Max(DoublePair a, DoublePair b)
{
  return {Max(a.low, b.low), Max(a.high, b.high)};
}
inline DoublePair Abs(DoublePair a)
{
  return {Abs(a.low), Abs(a.high)};
}

inline PairMask operator>(DoublePair a, DoublePair b)
{
  return {a.low > b.low, a.high > b.high};
}
inline PairMask operator<(DoublePair a, DoublePair b)
{
  return {a.low < b.low, a.high < b.high};
}
inline PairMask operator&&(PairMask a, PairMask b)
{
  return {a.low && b.low, a.high && b.high};
}
inline PairMask IsFinite(DoublePair a)
{
  return {IsFinite(a.low), IsFinite(a.high)};
}
inline PairMask IsNumber(DoublePair a)
{
  return {IsNumber(a.low), IsNumber(a.high)};
}
inline DoublePair CopySign(DoublePair magnitude, DoublePair sign)
{
  return {CopySign(magnitude.low, sign.low), CopySign(magnitude.high, sign.high)};
}
inline DoublePair Select(PairMask condition, DoublePair whenTrue, DoublePair whenFalse)
{
  return {Select(condition.low, whenTrue.low, whenFalse.low), Select(condition.high, whenTrue.high, whenFalse.high)};
}
inline bool AllEqual(DoublePair a, DoublePair b)
{
  return AllEqual(a.low, b.low) && AllEqual(a.high, b.high);
}
inline bool AllTrue(PairMask mask)
{
  return mask.low && mask.high;
}
inline bool AnyTrue(PairMask mask)
{
  return mask.low || mask.high;
}
inline PairMask BothMask(bool condition)
{
  return {condition, condition};
}

#endif

// ---- For stages written once over the value type ----

// How many channels (or frames) one value carries: 1 for double, 2 for a pair.
template <typename Value>
inline constexpr int kLanes = sizeof(Value) / sizeof(double);

// A value with every half set to `value`.
template <typename Value>
inline Value Splat(double value)
{
  if constexpr (kLanes<Value> == 1)
    return value;
  else
    return Both(value);
}

// One half of a value: lane 0 is the low (left) one.
template <typename Value>
inline double LaneOf(Value value, int lane)
{
  if constexpr (kLanes<Value> == 1)
    return value;
  else
    return lane == 0 ? Low(value) : High(value);
}

// A field of kLanes records as one value, and back: a stage's state held in
// registers for a block and written back at its end.
template <typename Value, typename Record>
inline Value Gather(Record* const* records, double Record::*field)
{
  if constexpr (kLanes<Value> == 1)
    return records[0]->*field;
  else
    return Pair(records[0]->*field, records[1]->*field);
}
template <typename Value, typename Record>
inline void Scatter(Value value, Record* const* records, double Record::*field)
{
  for (int lane = 0; lane < kLanes<Value>; ++lane)
    records[lane]->*field = LaneOf(value, lane);
}
