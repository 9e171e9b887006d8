#pragma once

// JUCE's audio module decides whether SSE is used. It must come first, or two
// files could see different definitions of the same inline functions (the
// same arguments, different results), and the linker would keep only one.
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace juce::FourLanes
{

#if JUCE_USE_SSE_INTRINSICS
/** Four floats side by side in one SSE register. Each lane does exactly the
    scalar arithmetic (no fused multiply-add). */
constexpr bool inOneRegister = true;
using Vector = __m128;

inline Vector lanesOf (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
inline Vector everyLane (float value) noexcept { return _mm_set1_ps (value); }
inline Vector add (Vector x, Vector y) noexcept { return _mm_add_ps (x, y); }
inline Vector subtract (Vector x, Vector y) noexcept { return _mm_sub_ps (x, y); }
inline Vector multiply (Vector x, Vector y) noexcept { return _mm_mul_ps (x, y); }
inline Vector load (const float* values) noexcept { return _mm_loadu_ps (values); }
inline void store (Vector x, float* values) noexcept { _mm_storeu_ps (values, x); }
#else
/** Elsewhere, four floats in a plain array. */
constexpr bool inOneRegister = false;

struct Vector
{
    float lane[4];
};

inline Vector lanesOf (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
inline Vector everyLane (float value) noexcept { return { { value, value, value, value } }; }
inline Vector add (Vector x, Vector y) noexcept { return { { x.lane[0] + y.lane[0], x.lane[1] + y.lane[1], x.lane[2] + y.lane[2], x.lane[3] + y.lane[3] } }; }
inline Vector subtract (Vector x, Vector y) noexcept { return { { x.lane[0] - y.lane[0], x.lane[1] - y.lane[1], x.lane[2] - y.lane[2], x.lane[3] - y.lane[3] } }; }
inline Vector multiply (Vector x, Vector y) noexcept { return { { x.lane[0] * y.lane[0], x.lane[1] * y.lane[1], x.lane[2] * y.lane[2], x.lane[3] * y.lane[3] } }; }
inline Vector load (const float* values) noexcept { return { { values[0], values[1], values[2], values[3] } }; }
inline void store (Vector x, float* values) noexcept { std::copy (x.lane, x.lane + 4, values); }
#endif

} // namespace juce::FourLanes
