#pragma once

#include "QLXTanh.h"

// tanhf() eight lanes at a time, for the saturators' block loops. GCC and
// Clang have vector types of their own; other compilers take the one-sample
// code.
#if defined(__GNUC__) || defined(__clang__)
#define QLX_TANH_LANES 1
#else
#define QLX_TANH_LANES 0
#endif

#if QLX_TANH_LANES

// Passing these vectors by value outside an AVX function would use another
// calling convention than inside one. Every function here is always inlined,
// so no call ever crosses that line, and the compilers' note about it is off
// for the files that include this (GCC reports it at the end of the file, so
// it cannot be switched back on after the last use).
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace juce
{
namespace QLXTanh
{
/** Eight floats, or eight 32-bit integers, side by side. The compiler maps
    their arithmetic to the vector registers of the function they end up in:
    two SSE registers in a plain build, one AVX register in a function built
    for AVX2. The lane functions below are always inlined, so each caller
    gets the code for its own instruction set. */
typedef float Floats8 __attribute__ ((vector_size (32)));
typedef std::int32_t Ints8 __attribute__ ((vector_size (32)));
typedef std::uint32_t Bits8 __attribute__ ((vector_size (32)));

/** Per lane: mask ? yes : no, for masks of all ones or all zeros. */
inline __attribute__ ((always_inline)) Floats8 select (Ints8 mask, Floats8 yes, Floats8 no)
{
    return (Floats8) ((mask & (Ints8) yes) | (~mask & (Ints8) no));
}

/** y with k added to each lane's exponent field, as withExponentAdded(). */
inline __attribute__ ((always_inline)) Floats8 withExponentAdded (Floats8 y, Ints8 k)
{
    return (Floats8) ((Bits8) y + ((Bits8) k << 23));
}

/** tanhf() of eight finite lanes at once, each exactly as tanhf() computes
    it: every path of the scalar code runs and each lane takes its own. */
inline __attribute__ ((always_inline)) Floats8 tanhf8 (Floats8 x)
{
    const Floats8 zero = {};
    const Ints8 noBits = {};
    const Ints8 signMask = noBits + (std::int32_t) 0x80000000u;
    const Floats8 one = zero + 1.0f, two = zero + 2.0f, half = zero + 0.5f;
    const Ints8 jx = (Ints8) x;
    const Ints8 ix = jx & ~signMask;
    const Floats8 a = (Floats8) ix;

    // |x| >= 1: expm1 (2|x|); else expm1 (-2|x|). From 22 on the result is
    // +-1 whatever expm1 gives, so those lanes reduce a harmless 0 instead.
    const Ints8 atLeastOne = ix > 0x3f7fffff;
    const Ints8 saturated = ix > 0x41afffff;
    const Floats8 twoA = two * a;
    const Floats8 v = (Floats8) ((Ints8) twoA | (~atLeastOne & signMask)); // -2a exactly

    // expm1f (v): argument reduction.
    const Ints8 hv = (Ints8) twoA; // |v| bits (v = +-2a)
    const Ints8 aboveHalfLn2 = hv > 0x3eb17218;
    const Ints8 belowOneAndHalfLn2 = hv < 0x3F851592;
    const Ints8 tinyV = hv < 0x33000000;
    const Floats8 roundHalf = (Floats8) ((Ints8) half | (~atLeastOne & signMask));
    Ints8 k = __builtin_convertvector(1.4426950216e+00f * select (saturated, zero, v) + roundHalf, Ints8);
    // |v| in (0.5 ln2, 1.5 ln2): k = +-1 (only -1 happens here); |v| <= 0.5 ln2: k = 0.
    const Ints8 kMinusOneCase = aboveHalfLn2 & belowOneAndHalfLn2;
    k = (~kMinusOneCase & k) | kMinusOneCase;
    k = k & aboveHalfLn2;
    const Floats8 kf = __builtin_convertvector(k, Floats8);
    const Floats8 hi = v - kf * 6.9313812256e-01f;
    const Floats8 lo = kf * 9.0580006145e-06f;
    const Floats8 r = hi - lo;
    const Floats8 c = (hi - r) - lo;

    const Floats8 hfx = half * r;
    const Floats8 hxs = r * hfx;
    Floats8 q = zero + -2.0109921195e-07f;
    q = 4.0082177293e-06f + hxs * q;
    q = -7.9365076090e-05f + hxs * q;
    q = 1.5873016091e-03f + hxs * q;
    q = -3.3333335072e-02f + hxs * q;
    const Floats8 r1 = one + hxs * q;
    const Floats8 t = 3.0f - r1 * hfx;
    const Floats8 e = hxs * ((r1 - t) / (6.0f - r * t));

    // k = 0
    const Floats8 resultK0 = r - (r * e - hxs);
    // k != 0
    const Floats8 e2 = (r * (e - c) - c) - hxs;
    const Floats8 resultKMinusOne = half * (r - e2) - half;
    const Floats8 resultA = withExponentAdded (one - (e2 - r), k) - one;
    const Floats8 twoToMinusK = (Floats8) ((Bits8) (0x7f - k) << 23);
    const Floats8 oneMinus = one - twoToMinusK; // 1 - 2^-k, exact for k < 24
    const Floats8 resultB = withExponentAdded (oneMinus - (e2 - r), k);
    const Floats8 resultC = withExponentAdded ((r - (e2 + twoToMinusK)) + one, k);

    Floats8 expm1 = select (k < 23, resultB, resultC);
    expm1 = select ((k < -1) | (k > 56), resultA, expm1);
    expm1 = select (k == -1, resultKMinusOne, expm1);
    expm1 = select (k == 0, resultK0, expm1);
    expm1 = select (tinyV, v, expm1);

    // tanh from it: 1 - 2 / (t + 2) from 1 on, -t / (t + 2) below, with one
    // division for both.
    const Floats8 quotient = select (atLeastOne, two, -expm1) / (expm1 + two);
    Floats8 z = select (atLeastOne, one - quotient, quotient);
    z = select (saturated, one, z);
    z = (Floats8) ((Ints8) z | (jx & signMask));
    return select (ix < 0x24000000, x * (one + x), z);
}
} // namespace QLXTanh
} // namespace juce

#endif
