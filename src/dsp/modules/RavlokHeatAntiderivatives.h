#pragma once

#include "../framework/QLXParametricTanhProcessor.h"
#include "../framework/QLXTanhLanes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

/** Heat's four curves, their antiderivatives, and their means over a step
    from one input sample to the next, for the high-quality path's
    anti-aliasing.

    The antiderivatives are in double precision: integral (x) has the slope
    curve (x), Demon's secondIntegral (x) the slope integral (x); those of the
    odd curves are even and zero at zero (the second one odd), so that the
    values stay small where the signal is small. Their difference quotient
    over a step, (F (x) - F (x')) / (x - x'), loses as many digits as the step
    is short against F, which double precision can afford.

    The means of Blaze, Flame and Pyro are also written out in single
    precision in a form that loses nothing to a short step: the curve at the
    step's midpoint, or the mean of log cosh's slope as tanh products, with
    corrections that are small where the step is, so that a short step costs
    no digits and float arithmetic is enough. A step that crosses a point where
    the curve changes its formula is split there, and the two parts' means are
    weighted by their lengths. Where a step is too long for those series, the
    function says so, and the caller takes the double-precision quotient.

    Each function is written once, for one value and for lanes of them (four
    doubles or eight floats): the same operations in the same order, so a
    sample gives the same result whether it falls in a run of lanes or in a
    block's tail.
*/
namespace RavlokHeatAntiderivatives
{
#if QLX_TANH_LANES
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef std::int64_t Masks4 __attribute__ ((vector_size (32)));
typedef std::uint64_t Bits4 __attribute__ ((vector_size (32)));
using juce::QLXTanh::Bits8;
using juce::QLXTanh::Floats8;
using juce::QLXTanh::Ints8;
#endif

//==============================================================================
// The few operations on which one value and lanes differ.
inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline double fromBits (std::uint64_t bits) noexcept
{
    double x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float fromBits (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

inline double choose (bool condition, double yes, double no) noexcept { return condition ? yes : no; }
inline float choose (bool condition, float yes, float no) noexcept { return condition ? yes : no; }
inline bool anyOf (bool condition) noexcept { return condition; }

/** value, as the type of the first argument. */
inline double splat (double, double value) noexcept { return value; }
inline float splat (float, float value) noexcept { return value; }

inline double magnitudeOf (double x) noexcept { return fromBits (bitsOf (x) & std::uint64_t (0x7fffffffffffffff)); }
inline float magnitudeOf (float x) noexcept { return fromBits (bitsOf (x) & 0x7fffffffu); }

/** magnitude (not negative) with the sign of x. */
inline double withSignOf (double x, double magnitude) noexcept
{
    return fromBits (bitsOf (magnitude) | (bitsOf (x) & std::uint64_t (0x8000000000000000)));
}

inline float withSignOf (float x, float magnitude) noexcept { return fromBits (bitsOf (magnitude) | (bitsOf (x) & 0x80000000u)); }

#if QLX_TANH_LANES
inline __attribute__ ((always_inline)) Bits4 bitsOf (Doubles4 x) noexcept
{
    return (Bits4) x;
}
inline __attribute__ ((always_inline)) Doubles4 fromBits (Bits4 bits) noexcept { return (Doubles4) bits; }
inline __attribute__ ((always_inline)) Bits8 bitsOf (Floats8 x) noexcept { return (Bits8) x; }
inline __attribute__ ((always_inline)) Floats8 fromBits (Bits8 bits) noexcept { return (Floats8) bits; }

inline __attribute__ ((always_inline)) Doubles4 choose (Masks4 condition, Doubles4 yes, Doubles4 no) noexcept
{
    return (Doubles4) ((condition & (Masks4) yes) | (~condition & (Masks4) no));
}

inline __attribute__ ((always_inline)) Floats8 choose (Ints8 condition, Floats8 yes, Floats8 no) noexcept
{
    return (Floats8) ((condition & (Ints8) yes) | (~condition & (Ints8) no));
}

// One for every mask of four doubles or eight floats: clang converts
// between vectors of one size, so two overloads would be ambiguous there.
template <typename Mask, std::enable_if_t<sizeof (Mask) == 4 * sizeof (std::uint64_t), int> = 0>
inline __attribute__ ((always_inline)) bool anyOf (Mask condition) noexcept
{
    std::uint64_t words[4];
    std::memcpy (words, &condition, sizeof (words));
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

inline __attribute__ ((always_inline)) Doubles4 splat (Doubles4, double value) noexcept { return Doubles4 {} + value; }
inline __attribute__ ((always_inline)) Floats8 splat (Floats8, float value) noexcept { return Floats8 {} + value; }

inline __attribute__ ((always_inline)) Doubles4 magnitudeOf (Doubles4 x) noexcept { return fromBits (bitsOf (x) & std::uint64_t (0x7fffffffffffffff)); }
inline __attribute__ ((always_inline)) Floats8 magnitudeOf (Floats8 x) noexcept { return fromBits (bitsOf (x) & 0x7fffffffu); }

inline __attribute__ ((always_inline)) Doubles4 withSignOf (Doubles4 x, Doubles4 magnitude) noexcept
{
    return fromBits (bitsOf (magnitude) | (bitsOf (x) & std::uint64_t (0x8000000000000000)));
}

inline __attribute__ ((always_inline)) Floats8 withSignOf (Floats8 x, Floats8 magnitude) noexcept
{
    return fromBits (bitsOf (magnitude) | (bitsOf (x) & 0x80000000u));
}
#endif

constexpr double ln2 = 0.693147180559945309417;

//==============================================================================
// Double precision.

/** e^-a for a >= 0, to within a few units in the last place: a power of two
    times the Taylor polynomial of degree 12 on [-ln2/2, ln2/2]. Beyond 700
    it gives e^-700, which beside the terms it is added to is nothing. */
template <typename T>
inline __attribute__ ((always_inline)) T expOfMinus (T a) noexcept
{
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to a whole number
    const T x = -choose (a > 700.0, splat (a, 700.0), a);
    const T t = x * 1.44269504088896338700 + shifter;
    const T n = t - shifter;
    const T r = (x - n * 6.93147180369123816490e-01) - n * 1.90821492927058770002e-10;

    T p = r * (1.0 / 479001600.0) + (1.0 / 39916800.0);
    p = p * r + (1.0 / 3628800.0);
    p = p * r + (1.0 / 362880.0);
    p = p * r + (1.0 / 40320.0);
    p = p * r + (1.0 / 5040.0);
    p = p * r + (1.0 / 720.0);
    p = p * r + (1.0 / 120.0);
    p = p * r + (1.0 / 24.0);
    p = p * r + (1.0 / 6.0);
    p = p * r + 0.5;
    p = p * (r * r) + r + 1.0;

    // n sits in the low bits of t; shifted into the exponent field it scales p by 2^n.
    return fromBits (bitsOf (p) + ((bitsOf (t) - bitsOf (shifter)) << 52));
}

/** The classic library's log (1 + f) - f for f in [sqrt(1/2) - 1, sqrt(2) - 1],
    as -hfsq + s (hfsq + R) with hfsq = f^2 / 2: without the f, so that the
    caller can subtract it exactly. */
template <typename T>
inline __attribute__ ((always_inline)) T logOnePlusMinusItself (T f) noexcept
{
    const T hfsq = 0.5 * f * f;
    const T s = f / (2.0 + f);
    const T z = s * s;
    const T w = z * z;
    const T t1 = w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const T t2 = z * (6.666666666666735130e-01 + w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    return s * (hfsq + t2 + t1) - hfsq;
}

/** z - log (1 + z) for z >= 0, to a few units in the last place of the
    result, also where z is so small that it is about z^2 / 2. */
template <typename T>
inline __attribute__ ((always_inline)) T minusLogOnePlus (T z) noexcept
{
    const T limited = choose (z > 1.0e300, splat (z, 1.0e300), z);
    const T y = 1.0 + limited;

    // y = 2^n m with m in [sqrt(1/2), sqrt(2)), read from its bits.
    const auto bits = bitsOf (y) + (std::uint64_t (0x3ff0000000000000) - std::uint64_t (0x3fe6a09e667f3bcd));
    const auto nBits = (bits >> 52) - 0x3ff;
    const T m = fromBits ((bits & std::uint64_t (0x000fffffffffffff)) + std::uint64_t (0x3fe6a09e667f3bcd));

    // Below sqrt(2) - 1 there is no power of two to take out, and z itself is
    // the exact f (1 + z would round it).
    const auto small = limited < 0.41421356237309503;
    const T f = choose (small, limited, m - 1.0);
    constexpr double shifter = 6755399441055744.0;
    const T n = fromBits (bitsOf (splat (z, shifter)) + nBits) - shifter;
    const T tail = logOnePlusMinusItself (f);

    // Small: z - (f + tail) with f = z. Else z - (n ln2 + f + tail).
    return choose (small, -tail, limited - ((f + tail) + n * ln2));
}

/** log cosh (v) = |v| + log (1 + e^-2|v|) - log 2, with 1 + e^-2|v| in (1, 2]. */
template <typename T>
inline __attribute__ ((always_inline)) T logCosh (T v) noexcept
{
    const T a = magnitudeOf (v);
    const T y = 1.0 + expOfMinus (2.0 * a);
    const auto upper = y > 1.41421356237309503;
    const T m = choose (upper, 0.5 * y, y);
    const T f = m - 1.0;
    return (a + choose (upper, splat (a, 0.0), splat (a, -ln2))) + (f + logOnePlusMinusItself (f));
}

/** tanh (v), to within an ulp or so of its magnitude. */
template <typename T>
inline __attribute__ ((always_inline)) T tanhOf (T v) noexcept
{
    const T e = expOfMinus (2.0 * magnitudeOf (v));
    return withSignOf (v, (1.0 - e) / (1.0 + e));
}

//==============================================================================
/** One block's curve, as the one-sample curves of RavlokHeatProcessor take
    it, in double precision and, for the single-precision means, in float. */
struct Curve
{
    int mode = 0;

    // Blaze: (1 + k) x / (1 + k |x|).
    double k = 0.0, onePlusK = 1.0;

    // Demon, Flame and Pyro: the drive.
    double gain = 1.0, inverseGain = 1.0;

    // Pyro: each side's threshold, knee, tanh of the threshold, scale of its
    // outer tanh, and the constant of its antiderivative.
    double upperThreshold = 1.0, upperKnee = 1.0, upperTanh = 0.0, upperScale = 0.0, upperOffset = 0.0;
    double lowerThreshold = 1.0, lowerKnee = 1.0, lowerTanh = 0.0, lowerScale = 0.0, lowerOffset = 0.0;

    // The same in float, for the means.
    float kFloat = 0.0f, onePlusKFloat = 1.0f, gainFloat = 1.0f;
    float upperThresholdFloat = 1.0f, upperKneeFloat = 1.0f, upperTanhFloat = 0.0f, upperScaleFloat = 0.0f;
    float lowerThresholdFloat = 1.0f, lowerKneeFloat = 1.0f, lowerTanhFloat = 0.0f, lowerScaleFloat = 0.0f;
};

/** Pyro's pieces from its shaper: the part of a curve that does not change
    with the settings, worked out once. */
Curve shapeFor (const juce::QLXParametricTanhProcessor& shaper) noexcept;

/** The curve of a block: shape with the float settings the one-sample curves
    use (Blaze's k from its amount exactly as blazeCurve() computes it). */
Curve withSettings (Curve shape, int mode, float blazeAmount, float gain) noexcept;

/** shapeFor() and withSettings() in one. */
Curve curveFor (int mode, float blazeAmount, float gain, const juce::QLXParametricTanhProcessor& shaper) noexcept;

//==============================================================================
// Blaze: F1 = (1 + k) / k^2 * (z - log (1 + z)) with z = k |x|, for k > 0.
template <typename T>
inline __attribute__ ((always_inline)) T blazeCurve (const Curve& c, T x) noexcept
{
    return c.onePlusK * x / (1.0 + c.k * magnitudeOf (x));
}

template <typename T>
inline __attribute__ ((always_inline)) T blazeIntegral (const Curve& c, T x) noexcept
{
    return c.onePlusK / (c.k * c.k) * minusLogOnePlus (c.k * magnitudeOf (x));
}

// Demon: u = gain x, the curve v (u) / 2 with v = 2u up to a third,
// 1 - (2 - 3|u|)^2 / 3 up to two thirds and 1 beyond (odd).
template <typename T>
inline __attribute__ ((always_inline)) T demonCurve (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gain * x);
    const T bend = 2.0 - 3.0 * a;
    const T knee = choose (bend > 0.0, 0.5 - bend * bend * (1.0 / 6.0), splat (a, 0.5));
    return withSignOf (x, choose (a <= 1.0 / 3.0, a, knee));
}

/** Its slope: the drive up to a third, drive (2 - 3|u|) up to two thirds, 0 beyond. */
template <typename T>
inline __attribute__ ((always_inline)) T demonSlope (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gain * x);
    const T bend = choose (a < 2.0 / 3.0, 2.0 - 3.0 * a, splat (a, 0.0));
    return c.gain * choose (a <= 1.0 / 3.0, splat (a, 1.0), bend);
}

/** Its antiderivative in u, V1 / 2: u^2 up to a third, then
    |u| - 7/27 + max (0, 2 - 3|u|)^3 / 27, halved. */
template <typename T>
inline __attribute__ ((always_inline)) T demonIntegral (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gain * x);
    const T bend = choose (a < 2.0 / 3.0, 2.0 - 3.0 * a, splat (a, 0.0));
    const T outer = a - 7.0 / 27.0 + bend * bend * bend * (1.0 / 27.0);
    return 0.5 * c.inverseGain * choose (a <= 1.0 / 3.0, a * a, outer);
}

/** And its second, W / 2 in u: |u|^3 / 3 up to a third, then
    u^2 / 2 - 7|u|/27 + 5/108 - max (0, 2 - 3|u|)^4 / 324 (odd). */
template <typename T>
inline __attribute__ ((always_inline)) T demonSecondIntegral (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gain * x);
    const T bend = choose (a < 2.0 / 3.0, 2.0 - 3.0 * a, splat (a, 0.0));
    const T bend2 = bend * bend;
    const T outer = (0.5 * a - 7.0 / 27.0) * a + 5.0 / 108.0 - bend2 * bend2 * (1.0 / 324.0);
    const T inner = a * a * a * (1.0 / 3.0);
    return withSignOf (x, 0.5 * c.inverseGain * c.inverseGain * choose (a <= 1.0 / 3.0, inner, outer));
}

// Flame: 1 - e^-u above zero, e^u - 1 below; its antiderivative in u is
// |u| + e^-|u| - 1.
template <typename T>
inline __attribute__ ((always_inline)) T flameCurve (const Curve& c, T x) noexcept
{
    const T u = c.gain * x;
    return withSignOf (u, 1.0 - expOfMinus (magnitudeOf (u)));
}

template <typename T>
inline __attribute__ ((always_inline)) T flameIntegral (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gain * x);
    return c.inverseGain * (a + (expOfMinus (a) - 1.0));
}

// Pyro: tanh (u) between -lowerThreshold and upperThreshold; beyond, each side
// goes on as a tanh of its own, t + scale tanh (knee u -+ threshold), whose
// antiderivative is t u + scale / knee log cosh (knee u -+ threshold).
template <typename T>
inline __attribute__ ((always_inline)) T pyroCurve (const Curve& c, T x) noexcept
{
    const T u = c.gain * x;
    const auto above = u > c.upperThreshold;
    const auto below = u < -c.lowerThreshold;
    const T t = tanhOf (choose (above, c.upperKnee * u - c.upperThreshold, choose (below, c.lowerKnee * u + c.lowerThreshold, u)));
    return choose (above, c.upperTanh + c.upperScale * t, choose (below, c.lowerScale * t - c.lowerTanh, t));
}

template <typename T>
inline __attribute__ ((always_inline)) T pyroIntegral (const Curve& c, T x) noexcept
{
    const T u = c.gain * x;
    const auto above = u > c.upperThreshold;
    const auto below = u < -c.lowerThreshold;
    const T l = logCosh (choose (above, c.upperKnee * u - c.upperThreshold, choose (below, c.lowerKnee * u + c.lowerThreshold, u)));
    const T outerAbove = c.upperOffset + c.upperTanh * u + (c.upperScale / c.upperKnee) * l;
    const T outerBelow = c.lowerOffset - c.lowerTanh * u + (c.lowerScale / c.lowerKnee) * l;
    return c.inverseGain * choose (above, outerAbove, choose (below, outerBelow, l));
}

//==============================================================================
// Single precision: the means over a step.

/** e^-a for a >= 0 in float, to within a unit or two in the last place (the
    polynomial of RavlokHeatProcessor::flameBlock(), here with the power of
    two taken by rounding with a shifter). Beyond 80 it gives e^-80. */
template <typename T>
inline __attribute__ ((always_inline)) T expOfMinusFloat (T a) noexcept
{
    constexpr float shifter = 12582912.0f; // 1.5 * 2^23
    const T x = -choose (a > 80.0f, splat (a, 80.0f), a);
    const T t = x * 1.44269504088896341f + shifter;
    const T n = t - shifter;
    const T r = (x - n * 0.693359375f) - n * -2.12194440e-4f;

    T p = r * 1.9875691500e-4f + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * (r * r) + r + 1.0f;

    return fromBits (bitsOf (p) + ((bitsOf (t) - bitsOf (shifter)) << 23));
}

/** The mean of tanh over [m - d, m + d] for |d| up to a third or so:
    tanh (m) (tanh (d) / d) (atanh (p) / p) with p = tanh (m) tanh (d), since
    log cosh (m + d) - log cosh (m - d) = 2 atanh (p). Each factor to within
    about 2e-8 of its value up to |d| = 0.35; the first only to within that of
    1, where the mean is as large. */
template <typename T>
inline __attribute__ ((always_inline)) T tanhMean (T m, T d) noexcept
{
    const T e = expOfMinusFloat (2.0f * magnitudeOf (m));
    const T t = withSignOf (m, (1.0f - e) / (1.0f + e));

    // tanh (d) / d: its Taylor series through d^10.
    const T d2 = d * d;
    T tanhOverD = d2 * (-1382.0f / 155925.0f) + 62.0f / 2835.0f;
    tanhOverD = tanhOverD * d2 - 17.0f / 315.0f;
    tanhOverD = tanhOverD * d2 + 2.0f / 15.0f;
    tanhOverD = tanhOverD * d2 - 1.0f / 3.0f;
    tanhOverD = tanhOverD * d2 + 1.0f;

    // atanh (p) / p: 1 + p^2 / 3 + p^4 / 5 + ... through p^12.
    const T p = t * d * tanhOverD;
    const T p2 = p * p;
    T atanhOverP = p2 * (1.0f / 13.0f) + 1.0f / 11.0f;
    atanhOverP = atanhOverP * p2 + 1.0f / 9.0f;
    atanhOverP = atanhOverP * p2 + 1.0f / 7.0f;
    atanhOverP = atanhOverP * p2 + 1.0f / 5.0f;
    atanhOverP = atanhOverP * p2 + 1.0f / 3.0f;
    atanhOverP = atanhOverP * p2 + 1.0f;

    return t * tanhOverD * atanhOverP;
}

/** The longest half step (in the units of the tanh's argument) tanhMean()
    and Blaze's series are good for. */
constexpr float longestHalfStep = 0.35f;

/** Blaze's mean over [a', a] for a, a' >= 0: with m and d the midpoint and
    half the step, mu = 1 + k m and r = k d / mu,
      (1 + k) m / mu - (1 + k) k d^2 B (r) / mu^3,
    B (r) = (atanh (r) / r - 1) / r^2 = 1/3 + r^2 / 5 + ..., which is the
    curve at the midpoint less a correction of the order of the step squared.
    Sets tooLong where |r| is beyond the series' reach. */
template <typename T, typename Mask>
inline __attribute__ ((always_inline)) T blazeMeanOfMagnitudes (const Curve& c, T a, T previous, Mask& tooLong) noexcept
{
    const T m = 0.5f * (a + previous);
    const T d = 0.5f * (a - previous);
    const T inverse = 1.0f / (1.0f + c.kFloat * m);
    const T r = c.kFloat * d * inverse;
    const T r2 = r * r;

    T b = r2 * (1.0f / 15.0f) + 1.0f / 13.0f;
    b = b * r2 + 1.0f / 11.0f;
    b = b * r2 + 1.0f / 9.0f;
    b = b * r2 + 1.0f / 7.0f;
    b = b * r2 + 1.0f / 5.0f;
    b = b * r2 + 1.0f / 3.0f;

    tooLong = tooLong | (magnitudeOf (r) > longestHalfStep);
    return c.onePlusKFloat * inverse * (m - c.kFloat * d * d * b * inverse * inverse);
}

/** Blaze's mean over the step from previous to x. A step across zero is
    split there: the mean over [0, |x|] is the one above with a' = 0. */
template <typename T, typename Mask>
inline __attribute__ ((always_inline)) T blazeMean (const Curve& c, T x, T previous, Mask& tooLong) noexcept
{
    const auto positive = x >= 0.0f;
    const auto across = positive != (previous >= 0.0f);
    const T a = magnitudeOf (x), ap = magnitudeOf (previous);
    Mask sameTooLong = tooLong;
    const T same = blazeMeanOfMagnitudes (c, a, ap, sameTooLong);

    if (! anyOf (across))
    {
        tooLong = sameTooLong;
        return choose (positive, same, -same);
    }

    // The two parts' integrals from zero, F (a) = a mean (0, a).
    Mask acrossTooLong = tooLong;
    const T zero = splat (a, 0.0f);
    const T toX = a * blazeMeanOfMagnitudes (c, a, zero, acrossTooLong);
    const T toPrevious = ap * blazeMeanOfMagnitudes (c, ap, zero, acrossTooLong);
    const T mean = choose (across, (toX - toPrevious) / choose (across, a + ap, splat (a, 1.0f)), same);
    tooLong = (acrossTooLong & across) | (sameTooLong & (across == 0));
    return choose (positive, mean, -mean);
}

/** What each sample of Flame hands on to the next: h = e^-|u|/2 of its
    u = gain x, h^2 = e^-|u|, and the curve's integral from zero to |u| in u,
    |u| (1 - h sinh (|u| / 2) / (|u| / 2)), or beyond |u| = 2, where it has
    digits to spare, |u| - 1 + h^2. (h^2 is worked out once, here, so that
    no product of it is rounded one way in one place and fused in another.) */
template <typename T>
struct FlameCarried
{
    T halfExponential, exponential, integral;
};

template <typename T>
inline __attribute__ ((always_inline)) FlameCarried<T> flameCarried (const Curve& c, T x) noexcept
{
    const T a = magnitudeOf (c.gainFloat * x);
    const T h = expOfMinusFloat (0.5f * a);
    const T e = h * h;
    const T d2 = 0.25f * a * a;
    T sinhOverD = d2 * (1.0f / 362880.0f) + 1.0f / 5040.0f;
    sinhOverD = sinhOverD * d2 + 1.0f / 120.0f;
    sinhOverD = sinhOverD * d2 + 1.0f / 6.0f;
    sinhOverD = sinhOverD * d2 + 1.0f;
    return { h, e, choose (a > 2.0f, a - (1.0f - e), a * (1.0f - h * sinhOverD)) };
}

/** Flame's mean over [a', a] for a, a' >= 0 in u, given what each carries:
    1 - e^-m sinh (d) / d with e^-m = h h', or for a half step beyond 1,
    1 - (e^-a' - e^-a) / (a - a'), where that quotient has digits to spare. */
template <typename T>
inline __attribute__ ((always_inline)) T flameMeanOfMagnitudes (T a, T previous, FlameCarried<T> carried, FlameCarried<T> previousCarried) noexcept
{
    const T d = 0.5f * (a - previous);
    const T d2 = d * d;
    T sinhOverD = d2 * (1.0f / 362880.0f) + 1.0f / 5040.0f;
    sinhOverD = sinhOverD * d2 + 1.0f / 120.0f;
    sinhOverD = sinhOverD * d2 + 1.0f / 6.0f;
    sinhOverD = sinhOverD * d2 + 1.0f;

    // Each lane's value whatever its neighbours do, also where products and
    // sums are fused: the short mean is worked out the same way on both paths.
    const auto isLong = magnitudeOf (d) > 1.0f;
    const T shortMean = 1.0f - carried.halfExponential * previousCarried.halfExponential * sinhOverD;

    if (! anyOf (isLong))
        return shortMean;

    const T longFraction = (previousCarried.exponential - carried.exponential) / choose (isLong, a - previous, splat (a, 1.0f));
    return choose (isLong, 1.0f - longFraction, shortMean);
}

/** Flame's mean over the step from previous to x, given what each carries.
    A step across zero is split there: the two integrals from zero, over the
    step's length. */
template <typename T>
inline __attribute__ ((always_inline)) T flameMean (const Curve& c, T x, T previous, FlameCarried<T> carried,
                                                    FlameCarried<T> previousCarried) noexcept
{
    const T u = c.gainFloat * x, up = c.gainFloat * previous;
    const auto positive = u >= 0.0f;
    const auto across = positive != (up >= 0.0f);
    const T a = magnitudeOf (u), ap = magnitudeOf (up);
    T mean = flameMeanOfMagnitudes (a, ap, carried, previousCarried);

    if (anyOf (across))
        mean = choose (across, (carried.integral - previousCarried.integral) / choose (across, a + ap, splat (a, 1.0f)), mean);

    return choose (positive, mean, -mean);
}

/** Pyro's mean over [from, to] (in u) within one of its three pieces:
    offset + scale tanhMean (knee midpoint + shift, knee half step). Sets
    tooLong where the half step is beyond tanhMean()'s reach. */
template <typename T, typename Mask>
inline __attribute__ ((always_inline)) T pyroPieceMean (T from, T to, T offset, T scale, T knee, T shift, Mask& tooLong) noexcept
{
    const T d = knee * (0.5f * (to - from));
    tooLong = tooLong | (magnitudeOf (d) > longestHalfStep);
    return offset + scale * tanhMean (knee * (0.5f * (to + from)) + shift, d);
}

/** Pyro's piece for each lane, as offset + scale tanh (knee u + shift): the
    upper one, the lower one, or the plain tanh between them. (A function of
    its own, not a lambda, so that it is always inlined into the lanes' code:
    a vector handed to a call that is not would change registers.) */
template <typename T, typename Mask>
inline __attribute__ ((always_inline)) void pyroPiece (const Curve& c, Mask isAbove, Mask isBelow, T& offset, T& scale, T& knee,
                                                       T& shift) noexcept
{
    const T zero = splat (offset, 0.0f), one = splat (offset, 1.0f);
    offset = choose (isAbove, splat (zero, c.upperTanhFloat), choose (isBelow, splat (zero, -c.lowerTanhFloat), zero));
    scale = choose (isAbove, splat (zero, c.upperScaleFloat), choose (isBelow, splat (zero, c.lowerScaleFloat), one));
    knee = choose (isAbove, splat (zero, c.upperKneeFloat), choose (isBelow, splat (zero, c.lowerKneeFloat), one));
    shift = choose (isAbove, splat (zero, -c.upperThresholdFloat), choose (isBelow, splat (zero, c.lowerThresholdFloat), zero));
}

/** Pyro's mean over the step from previous to x. A step from one piece into
    the next is split at the threshold between them; one that jumps over the
    middle piece is left to the caller (tooLong). */
template <typename T, typename Mask>
inline __attribute__ ((always_inline)) T pyroMean (const Curve& c, T x, T previous, Mask& tooLong) noexcept
{
    const T u = c.gainFloat * x, up = c.gainFloat * previous;
    const T zero = splat (u, 0.0f), one = splat (u, 1.0f);
    const auto above = u > c.upperThresholdFloat, below = u < -c.lowerThresholdFloat;
    const auto previousAbove = up > c.upperThresholdFloat, previousBelow = up < -c.lowerThresholdFloat;

    const auto outside = above | below | previousAbove | previousBelow;

    // Every step within the plain tanh: no pieces to choose.
    if (! anyOf (outside))
        return pyroPieceMean (up, u, zero, one, one, zero, tooLong);

    T offset = zero, scale = one, knee = one, shift = zero;
    pyroPiece (c, previousAbove, previousBelow, offset, scale, knee, shift);
    const auto across = (above != previousAbove) | (below != previousBelow);

    if (! anyOf (across))
        return pyroPieceMean (up, u, offset, scale, knee, shift, tooLong);

    // Across: from the previous sample to the threshold in its piece, then on in this one.
    tooLong = tooLong | (above & previousBelow) | (below & previousAbove);
    const T threshold = choose (above | previousAbove, splat (u, c.upperThresholdFloat), splat (u, -c.lowerThresholdFloat));
    const T end = choose (across, threshold, u);
    const T first = pyroPieceMean (up, end, offset, scale, knee, shift, tooLong);

    Mask secondTooLong = tooLong & across;
    pyroPiece (c, above, below, offset, scale, knee, shift);
    const T second = pyroPieceMean (end, u, offset, scale, knee, shift, secondTooLong);
    tooLong = tooLong | (secondTooLong & across);

    const T step = choose (across, u - up, one);
    const T firstShare = choose (across, (end - up) / step, one);
    return firstShare * first + (1.0f - firstShare) * second;
}

//==============================================================================
/** The curve and its antiderivatives for one value, for the tests and the
    block loops' first samples. */
double curveOf (const Curve& c, double x) noexcept;
double integralOf (const Curve& c, double x) noexcept;

/** Demon's second antiderivative (of anything else, that of the identity). */
double secondIntegralOf (const Curve& c, double x) noexcept;
} // namespace RavlokHeatAntiderivatives
