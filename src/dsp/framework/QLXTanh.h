#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The single-precision expm1 and tanh of the classic freely distributable
// math library, operation for operation: they return what the C library of
// this platform (glibc) returns, bit for bit (checked over every finite
// float), give the same sound on every other platform, and can be inlined
// (QLXTanhLanes.h has them eight lanes at a time). Of that library's notice:
//
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely
//   granted, provided that this notice is preserved.

namespace juce
{
namespace QLXTanh
{
/** How many samples a block loop may take at once: the widest vector
    registers the processor has (the default), the plain build's, or one at
    a time. The tests run each. */
enum class Lanes
{
    widest,
    plain,
    none
};

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
/** Whether this processor has AVX2, asked once when the plug-in loads. */
inline const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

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

} // namespace QLXTanh
} // namespace juce
