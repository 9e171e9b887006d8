#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

// The single-precision expm1 and tanh of the classic freely distributable
// math library, operation for operation: they return what the C library of
// this platform (glibc) returns, bit for bit (checked over every finite
// float), give the same sound on every other platform, and can be inlined,
// four lanes at a time where SSE is there. Of that library's notice:
//
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely
//   granted, provided that this notice is preserved.

namespace juce
{
namespace QLXTanh
{
inline std::int32_t bitsOf (float x)
{
    std::int32_t i;
    std::memcpy (&i, &x, 4);
    return i;
}

inline float floatOf (std::int32_t i)
{
    float x;
    std::memcpy (&x, &i, 4);
    return x;
}

/** y with k added to its exponent field (two's complement, without the
    undefined shift of a negative number). */
inline float withExponentAdded (float y, std::int32_t k)
{
    return floatOf ((std::int32_t) ((std::uint32_t) bitsOf (y) + ((std::uint32_t) k << 23)));
}

/** e^x - 1. */
inline float expm1f (float x)
{
    const float one = 1.0f, huge = 1.0e+30f, tiny = 1.0e-30f, o_threshold = 8.8721679688e+01f,
                ln2_hi = 6.9313812256e-01f, ln2_lo = 9.0580006145e-06f, invln2 = 1.4426950216e+00f,
                Q1 = -3.3333335072e-02f, Q2 = 1.5873016091e-03f, Q3 = -7.9365076090e-05f, Q4 = 4.0082177293e-06f, Q5 = -2.0109921195e-07f;
    float y, hi, lo, c = 0, t, e, hxs, hfx, r1;
    std::int32_t k;
    std::uint32_t hx = (std::uint32_t) bitsOf (x);
    const std::uint32_t xsb = hx & 0x80000000u;
    hx &= 0x7fffffffu;
    if (hx >= 0x4195b844u)
    {
        if (hx >= 0x42b17218u)
        {
            if (hx > 0x7f800000u)
                return x + x;
            if (hx == 0x7f800000u)
                return (xsb == 0) ? x : -1.0f;
            if (x > o_threshold)
                return huge * huge;
        }
        if (xsb != 0)
            return tiny - one;
    }
    if (hx > 0x3eb17218u)
    {
        if (hx < 0x3F851592u)
        {
            if (xsb == 0)
            {
                hi = x - ln2_hi;
                lo = ln2_lo;
                k = 1;
            }
            else
            {
                hi = x + ln2_hi;
                lo = -ln2_lo;
                k = -1;
            }
        }
        else
        {
            k = (std::int32_t) (invln2 * x + ((xsb == 0) ? 0.5f : -0.5f));
            t = (float) k;
            hi = x - t * ln2_hi;
            lo = t * ln2_lo;
        }
        x = hi - lo;
        c = (hi - x) - lo;
    }
    else if (hx < 0x33000000u)
    {
        t = huge + x;
        return x - (t - (huge + x));
    }
    else
        k = 0;
    hfx = 0.5f * x;
    hxs = x * hfx;
    r1 = one + hxs * (Q1 + hxs * (Q2 + hxs * (Q3 + hxs * (Q4 + hxs * Q5))));
    t = 3.0f - r1 * hfx;
    e = hxs * ((r1 - t) / (6.0f - x * t));
    if (k == 0)
        return x - (x * e - hxs);
    e = (x * (e - c) - c);
    e -= hxs;
    if (k == -1)
        return 0.5f * (x - e) - 0.5f;
    if (k == 1)
    {
        if (x < -0.25f)
            return -2.0f * (e - (x + 0.5f));
        return one + 2.0f * (x - e);
    }
    if (k <= -2 || k > 56)
    {
        y = one - (e - x);
        y = withExponentAdded (y, k);
        return y - one;
    }
    if (k < 23)
    {
        t = floatOf (0x3f800000 - (0x1000000 >> k));
        y = t - (e - x);
        y = withExponentAdded (y, k);
    }
    else
    {
        t = floatOf ((std::int32_t) ((std::uint32_t) (0x7f - k) << 23));
        y = x - (e + t);
        y += one;
        y = withExponentAdded (y, k);
    }
    return y;
}
/** tanh (x). */
inline float tanhf (float x)
{
    const float one = 1.0f, two = 2.0f, tiny = 1.0e-30f;
    float t, z;
    const std::int32_t jx = bitsOf (x);
    const std::int32_t ix = jx & 0x7fffffff;
    if (ix >= 0x7f800000)
    {
        if (jx >= 0)
            return one / x + one;
        else
            return one / x - one;
    }
    if (ix < 0x41b00000)
    {
        if (ix == 0)
            return x;
        if (ix < 0x24000000)
            return x * (one + x);
        if (ix >= 0x3f800000)
        {
            t = expm1f (two * std::fabs (x));
            z = one - two / (t + two);
        }
        else
        {
            t = expm1f (-two * std::fabs (x));
            z = -t / (t + two);
        }
    }
    else
        z = one - tiny;
    return (jx >= 0) ? z : -z;
}

#if JUCE_USE_SSE_INTRINSICS
/** tanhf() of four finite lanes at once, each exactly as tanhf() computes it:
    every path of the scalar code runs and each lane takes its own. */
inline __m128 tanhf4 (__m128 x)
{
    const __m128i signMask = _mm_set1_epi32 ((int) 0x80000000u);
    const __m128 one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f), half = _mm_set1_ps (0.5f);
    const __m128i jx = _mm_castps_si128 (x);
    const __m128i ix = _mm_andnot_si128 (signMask, jx);
    const __m128 a = _mm_castsi128_ps (ix);

    // |x| >= 1: expm1 (2|x|); else expm1 (-2|x|).
    const __m128i atLeastOne = _mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x3f7fffff));
    const __m128 twoA = _mm_mul_ps (two, a);
    const __m128 v = _mm_or_ps (twoA, _mm_andnot_ps (_mm_castsi128_ps (atLeastOne), _mm_castsi128_ps (signMask))); // -2a exactly

    // expm1f (v): argument reduction.
    const __m128i hv = _mm_castps_si128 (_mm_mul_ps (two, a)); // |v| bits (v = +-2a)
    const __m128i vNegative = _mm_andnot_si128 (atLeastOne, _mm_set1_epi32 (-1));
    const __m128i aboveHalfLn2 = _mm_cmpgt_epi32 (hv, _mm_set1_epi32 (0x3eb17218));
    const __m128i belowOneAndHalfLn2 = _mm_cmplt_epi32 (hv, _mm_set1_epi32 (0x3F851592));
    const __m128i tinyV = _mm_cmplt_epi32 (hv, _mm_set1_epi32 (0x33000000));
    const __m128 roundHalf = _mm_or_ps (half, _mm_and_ps (_mm_castsi128_ps (vNegative), _mm_castsi128_ps (signMask)));
    __m128i k = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.4426950216e+00f), v), roundHalf));
    // |v| in (0.5 ln2, 1.5 ln2): k = +-1 (only -1 happens here); |v| <= 0.5 ln2: k = 0.
    const __m128i kMinusOneCase = _mm_and_si128 (aboveHalfLn2, belowOneAndHalfLn2);
    k = _mm_or_si128 (_mm_andnot_si128 (kMinusOneCase, k), _mm_and_si128 (kMinusOneCase, _mm_set1_epi32 (-1)));
    k = _mm_and_si128 (k, aboveHalfLn2);
    const __m128 kf = _mm_cvtepi32_ps (k);
    const __m128 hi = _mm_sub_ps (v, _mm_mul_ps (kf, _mm_set1_ps (6.9313812256e-01f)));
    const __m128 lo = _mm_mul_ps (kf, _mm_set1_ps (9.0580006145e-06f));
    const __m128 r = _mm_sub_ps (hi, lo);
    const __m128 c = _mm_sub_ps (_mm_sub_ps (hi, r), lo);

    const __m128 hfx = _mm_mul_ps (half, r);
    const __m128 hxs = _mm_mul_ps (r, hfx);
    __m128 q = _mm_set1_ps (-2.0109921195e-07f);
    q = _mm_add_ps (_mm_set1_ps (4.0082177293e-06f), _mm_mul_ps (hxs, q));
    q = _mm_add_ps (_mm_set1_ps (-7.9365076090e-05f), _mm_mul_ps (hxs, q));
    q = _mm_add_ps (_mm_set1_ps (1.5873016091e-03f), _mm_mul_ps (hxs, q));
    q = _mm_add_ps (_mm_set1_ps (-3.3333335072e-02f), _mm_mul_ps (hxs, q));
    const __m128 r1 = _mm_add_ps (one, _mm_mul_ps (hxs, q));
    const __m128 t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
    const __m128 e = _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (r, t))));

    // k = 0
    const __m128 resultK0 = _mm_sub_ps (r, _mm_sub_ps (_mm_mul_ps (r, e), hxs));
    // k != 0
    const __m128 e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (r, _mm_sub_ps (e, c)), c), hxs);
    const __m128 resultKMinusOne = _mm_sub_ps (_mm_mul_ps (half, _mm_sub_ps (r, e2)), half);
    const __m128i kShift = _mm_slli_epi32 (k, 23);
    const __m128 yA = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (_mm_sub_ps (one, _mm_sub_ps (e2, r))), kShift));
    const __m128 resultA = _mm_sub_ps (yA, one);
    const __m128 twoToMinusK = _mm_castsi128_ps (_mm_slli_epi32 (_mm_sub_epi32 (_mm_set1_epi32 (0x7f), k), 23));
    const __m128 oneMinus = _mm_sub_ps (one, twoToMinusK); // 1 - 2^-k, exact for k < 24
    const __m128 resultB = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (_mm_sub_ps (oneMinus, _mm_sub_ps (e2, r))), kShift));
    const __m128 yC = _mm_add_ps (_mm_sub_ps (r, _mm_add_ps (e2, twoToMinusK)), one);
    const __m128 resultC = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (yC), kShift));

    auto select = [] (__m128i mask, __m128 yes, __m128 no)
    { return _mm_or_ps (_mm_and_ps (_mm_castsi128_ps (mask), yes), _mm_andnot_ps (_mm_castsi128_ps (mask), no)); };
    const __m128i kIsZero = _mm_cmpeq_epi32 (k, _mm_setzero_si128());
    const __m128i kIsMinusOne = _mm_cmpeq_epi32 (k, _mm_set1_epi32 (-1));
    const __m128i pathA = _mm_or_si128 (_mm_cmplt_epi32 (k, _mm_set1_epi32 (-1)), _mm_cmpgt_epi32 (k, _mm_set1_epi32 (56)));
    const __m128i pathB = _mm_cmplt_epi32 (k, _mm_set1_epi32 (23));
    __m128 expm1 = select (pathB, resultB, resultC);
    expm1 = select (pathA, resultA, expm1);
    expm1 = select (kIsMinusOne, resultKMinusOne, expm1);
    expm1 = select (kIsZero, resultK0, expm1);
    expm1 = select (tinyV, v, expm1);

    // tanh from it.
    const __m128 zLarge = _mm_sub_ps (one, _mm_div_ps (two, _mm_add_ps (expm1, two)));
    const __m128 zSmall = _mm_div_ps (_mm_xor_ps (expm1, _mm_castsi128_ps (signMask)), _mm_add_ps (expm1, two));
    __m128 z = select (atLeastOne, zLarge, zSmall);
    z = select (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x41afffff)), one, z);
    z = _mm_or_ps (z, _mm_and_ps (x, _mm_castsi128_ps (signMask)));
    const __m128i tinyX = _mm_cmplt_epi32 (ix, _mm_set1_epi32 (0x24000000));
    return select (tinyX, _mm_mul_ps (x, _mm_add_ps (one, x)), z);
}
#endif

} // namespace QLXTanh
} // namespace juce
