/*
 * Turns audio samples into saturated ones with less aliasing, by giving out the mean of a curve
 * over the path between neighbouring inputs instead of the curve at one point. Blaze, Flame and
 * Pyro share one first-order loop, which takes the curve as a template argument; Demon has a
 * second-order loop in double precision. A matching linear filter delays the dry copy by the same
 * whole sample. What a channel keeps between blocks is its last two raw inputs, and each loop
 * rebuilds its other running values from them. The loops are compiled for the baseline processor
 * and for AVX2, and the choice is made per call.
 */
#include "RavlokHeatAntialiasing.h"
#include "RavlokHeatProcessor.h"
// Last, so that its note about vector arguments stays off to the end of the file.
#include "../framework/QLXTanhLanes.h"

namespace
{
using namespace RavlokHeatAntiderivatives;
using Curve = RavlokHeatAntialiasing::Curve;

// The first-order curves: the single-precision mean of each, and the curve
// and antiderivative in double for the steps that mean leaves to the
// quotient. Carried is what a sample hands on to the next besides itself.
template <typename T>
struct Nothing
{
};

// Shape passed to firstOrderLoop. A shape has to supply Carried, curve, integral, carried, mean
// and mayBeTooLong under these names, for float, Floats8 and the double types, since the loops
// know the curve by nothing else.
struct Blaze
{
    // mean may flag lanes in tooLong; meansOf then replaces those lanes with the double-precision
    // quotient.
    static constexpr bool mayBeTooLong = true;

    template <typename T>
    using Carried = Nothing<T>;

    template <typename T>
    static inline __attribute__ ((always_inline)) T curve (const Curve& c, T x) noexcept
    {
        return blazeCurve (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) T integral (const Curve& c, T x) noexcept
    {
        return blazeIntegral (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) Nothing<T> carried (const Curve&, T) noexcept
    {
        return {};
    }

    template <typename T, typename Mask>
    static inline __attribute__ ((always_inline)) T mean (const Curve& c, T x, T previous, Nothing<T>, Nothing<T>, Mask& tooLong) noexcept
    {
        return blazeMean (c, x, previous, tooLong);
    }
};

// Same interface as Blaze, but with work worth sharing between neighbours: each sample's
// exponentials and integral are computed once and serve two steps, first as the new end and then
// as the old end.
struct Flame
{
    // mean ignores its mask, so nothing is ever flagged. The constant lets the compiler drop the
    // quotient branch from the lane loop.
    static constexpr bool mayBeTooLong = false;

    template <typename T>
    using Carried = FlameCarried<T>;

    template <typename T>
    static inline __attribute__ ((always_inline)) T curve (const Curve& c, T x) noexcept
    {
        return flameCurve (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) T integral (const Curve& c, T x) noexcept
    {
        return flameIntegral (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) FlameCarried<T> carried (const Curve& c, T x) noexcept
    {
        return flameCarried (c, x);
    }

    // Both ends' carried values must belong to x and previous respectively; the loops keep them in
    // step by shifting them together with the samples.
    template <typename T, typename Mask>
    static inline __attribute__ ((always_inline)) T mean (const Curve& c, T x, T previous, FlameCarried<T> carried,
                                                          FlameCarried<T> previousCarried, Mask&) noexcept
    {
        return flameMean (c, x, previous, carried, previousCarried);
    }
};

// Carries nothing between samples, like Blaze, and likewise hands flagged steps to the quotient.
struct Pyro
{
    static constexpr bool mayBeTooLong = true;

    template <typename T>
    using Carried = Nothing<T>;

    template <typename T>
    static inline __attribute__ ((always_inline)) T curve (const Curve& c, T x) noexcept
    {
        return pyroCurve (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) T integral (const Curve& c, T x) noexcept
    {
        return pyroIntegral (c, x);
    }

    template <typename T>
    static inline __attribute__ ((always_inline)) Nothing<T> carried (const Curve&, T) noexcept
    {
        return {};
    }

    template <typename T, typename Mask>
    static inline __attribute__ ((always_inline)) T mean (const Curve& c, T x, T previous, Nothing<T>, Nothing<T>, Mask& tooLong) noexcept
    {
        return pyroMean (c, x, previous, tooLong);
    }
};

#if QLX_TANH_LANES
/** Each lane's predecessor: lane 7 of last, then lanes 0 to 6 of now. */
inline __attribute__ ((always_inline)) Floats8 previousLanes (Floats8 last, Floats8 now) noexcept
{
    return __builtin_shufflevector (last, now, 7, 8, 9, 10, 11, 12, 13, 14);
}

// Lets firstOrderLoop shift the carried values with one call, whether or not the shape has any.
inline __attribute__ ((always_inline)) Nothing<Floats8> previousLanes (Nothing<Floats8>, Nothing<Floats8>) noexcept { return {}; }

inline __attribute__ ((always_inline)) FlameCarried<Floats8> previousLanes (FlameCarried<Floats8> last, FlameCarried<Floats8> now) noexcept
{
    // Each field is shifted just as the samples are, so lane k of the result describes the sample
    // that lane k of the previous inputs holds.
    return { previousLanes (last.halfExponential, now.halfExponential), previousLanes (last.exponential, now.exponential),
             previousLanes (last.integral, now.integral) };
}

#endif

/** The double-precision difference quotient of F over the step, or the
    curve at the midpoint where the step is too short for it. */
template <typename Shape, typename T>
inline __attribute__ ((always_inline)) T quotientMean (const Curve& c, T x, T previous) noexcept
{
    // T is double or a vector of doubles. The integrals at both ends of a small step are nearly
    // equal, so their difference loses digits; hence the double precision and the separate case
    // for short steps.
    const T step = x - previous;
    const auto isShort = magnitudeOf (step) < RavlokHeatAntialiasing::shortestStep;
    // Short steps divide by 1 instead, which keeps a repeated sample from dividing by zero; that
    // quotient is discarded below. Example with the line y = x, whose integral is x^2 / 2: from 1
    // to 3 the quotient is (4.5 - 0.5) / 2 = 2, the mean of the line over the step.
    const T quotient = (Shape::integral (c, x) - Shape::integral (c, previous)) / choose (isShort, splat (step, 1.0), step);

    // The curve itself is evaluated just when some lane needs it; lanes with a long enough step
    // keep their quotient.
    if (anyOf (isShort))
        return choose (isShort, Shape::curve (c, 0.5 * (x + previous)), quotient);

    return quotient;
}

// One step in single precision, redone in double where the shape flags it. This is the scalar
// counterpart of meansOf.
template <typename Shape>
inline __attribute__ ((always_inline)) float firstMean (const Curve& c, float x, float previous, typename Shape::template Carried<float> carried,
                                                        typename Shape::template Carried<float> previousCarried) noexcept
{
    bool tooLong = false;
    const auto mean = Shape::mean (c, x, previous, carried, previousCarried, tooLong);
    return tooLong ? (float) quotientMean<Shape> (c, (double) x, (double) previous) : mean;
}

#if QLX_TANH_LANES
// Half of a Floats8, with as many lanes as a Doubles4, so the two convert lane for lane.
typedef float Floats4 __attribute__ ((vector_size (16)));

// Eight doubles do not fit one Doubles4, so the lower and upper four lanes are widened, worked out
// and narrowed separately, then joined in their old order.
template <typename Shape>
inline __attribute__ ((always_inline)) Floats8 quotientMeans (const Curve& c, Floats8 x, Floats8 previous) noexcept
{
    const auto low = quotientMean<Shape> (c, __builtin_convertvector(__builtin_shufflevector (x, x, 0, 1, 2, 3), Doubles4),
                                          __builtin_convertvector(__builtin_shufflevector (previous, previous, 0, 1, 2, 3), Doubles4));
    const auto high = quotientMean<Shape> (c, __builtin_convertvector(__builtin_shufflevector (x, x, 4, 5, 6, 7), Doubles4),
                                           __builtin_convertvector(__builtin_shufflevector (previous, previous, 4, 5, 6, 7), Doubles4));
    return __builtin_shufflevector (__builtin_convertvector(low, Floats4), __builtin_convertvector(high, Floats4), 0, 1, 2, 3, 4, 5, 6, 7);
}

template <typename Shape, typename Carried>
inline __attribute__ ((always_inline)) Floats8 meansOf (const Curve& c, Floats8 x, Floats8 previous, Carried carried, Carried previousCarried) noexcept
{
    // Starts with no lane flagged; a shape only has to mark the exceptions.
    Ints8 tooLong = {};
    const auto mean = Shape::mean (c, x, previous, carried, previousCarried, tooLong);

    // The quotient is worked out for all eight lanes but taken only in the flagged ones, so a
    // sample's result does not depend on which neighbours happen to share its vector.
    if (Shape::mayBeTooLong && anyOf (tooLong))
        return choose (tooLong, quotientMeans<Shape> (c, x, previous), mean);

    return mean;
}

/** Hides from the optimiser that every lane of v holds the same value, so
    that it computes the block's start with the lanes' own instructions, not
    as one value: where products and sums are fused the two might round
    differently, and the start would show the block edge. */
template <typename Vector>
inline __attribute__ ((always_inline)) void asLanes (Vector& v) noexcept
{
    // The empty instruction claims to read and rewrite v in memory, so the compiler has to drop
    // what it knew of the contents. No value changes.
    asm volatile(""
                 : "+m"(v));
}

/** count (1 to 8) samples into lanes, the last of them repeated in the lanes beyond. */
inline __attribute__ ((always_inline)) Floats8 loadLanes (const float* samples, int count) noexcept
{
    // With count 3 the lanes become s0, s1, s2, s2, s2, s2, s2, s2. Repeating the last sample
    // avoids reading past the block and makes the surplus steps zero, which the short-step cases
    // can handle.
    Floats8 x;

    if (count == 8)
    {
        // Copying bytes asks nothing of the alignment of samples, which a direct vector load
        // would.
        std::memcpy (&x, samples, sizeof (x));
        return x;
    }

    for (int k = 0; k < 8; ++k)
        x[k] = samples[juce::jmin (k, count - 1)];

    return x;
}

// Writes the first count lanes only, so the repeats that loadLanes added never reach memory beyond
// the block.
inline __attribute__ ((always_inline)) void storeLanes (Floats8 x, float* samples, int count) noexcept
{
    if (count == 8)
    {
        std::memcpy (samples, &x, sizeof (x));
        return;
    }

    for (int k = 0; k < count; ++k)
        samples[k] = x[k];
}
#endif

/** First order, then the mean of each two outputs: a whole sample's delay.
    In lanes, the block's start and its last few samples go through the same
    lanes as the rest, so that every sample comes out the same wherever the
    blocks begin and end. */
template <typename Shape>
inline __attribute__ ((always_inline)) void firstOrderLoop (const Curve& c, float* samples, int numSamples, float& last, float& beforeLast,
                                                            bool lanes) noexcept
{
    // An empty block must leave the memory as it is; below, samples[numSamples - 1] would read
    // before the buffer.
    if (numSamples <= 0)
        return;

    // Taken before the loop because the output overwrites the input in place, while the memory has
    // to hold raw inputs. For a block of one sample, the sample before it is the old last.
    const auto newLast = samples[numSamples - 1];
    const auto newBeforeLast = numSamples >= 2 ? samples[numSamples - 2] : last;

#if QLX_TANH_LANES
    if (lanes)
    {
        // Only lane 7 of these vectors is read later, as the predecessor of the first new lane.
        // Filling all lanes alike is the simplest way to put the value there.
        auto lastX = splat (Floats8 {}, last);
        auto before = splat (Floats8 {}, beforeLast);
        asLanes (lastX);
        asLanes (before);
        auto lastCarried = Shape::carried (c, lastX);
        // The mean of the step that ended the previous block, worked out again from its two
        // inputs. Without it the first output would have nothing to be averaged with.
        auto lastMean = meansOf<Shape> (c, lastX, before, lastCarried, Shape::carried (c, before));

        // A block of 20 samples runs as groups of 8, 8 and 4; the group of 4 still goes through
        // eight lanes.
        for (int i = 0; i < numSamples; i += 8)
        {
            const auto count = juce::jmin (8, numSamples - i);
            const auto x = loadLanes (samples + i, count);
            const auto carried = Shape::carried (c, x);
            const auto mean = meansOf<Shape> (c, x, previousLanes (lastX, x), carried, previousLanes (lastCarried, carried));
            // Each mean lies half a sample late, and averaging it with the one before adds another
            // half, giving the whole sample. For a straight line, inputs 1, 0, 0 come out as 0.25,
            // 0.5, 0.25.
            storeLanes (0.5f * (mean + previousLanes (lastMean, mean)), samples + i, count);
            lastX = x;
            lastCarried = carried;
            lastMean = mean;
        }

        // Set from the values saved at the start, not from lastX, whose upper lanes hold repeats
        // after a short final group.
        last = newLast;
        beforeLast = newBeforeLast;
        return;
    }
#else
    juce::ignoreUnused (lanes);
#endif

    // Scalar route, for callers that want no lanes and for builds without them. It sets up the
    // same three values as the lanes do: last input, its carried values and the last step's mean.
    auto x1 = last;
    auto carried1 = Shape::carried (c, x1);
    auto mean1 = firstMean<Shape> (c, x1, beforeLast, carried1, Shape::carried (c, beforeLast));

    for (int i = 0; i < numSamples; ++i)
    {
        // Read before samples[i] is overwritten; x1 then carries the raw input to the next step.
        const auto x = samples[i];
        const auto carried = Shape::carried (c, x);
        const auto mean = firstMean<Shape> (c, x, x1, carried, carried1);
        samples[i] = 0.5f * (mean + mean1);
        x1 = x;
        carried1 = carried;
        mean1 = mean;
    }

    last = newLast;
    beforeLast = newBeforeLast;
}

//==============================================================================
// Demon at second order, in double precision.

/** The quotient of F2 over the step from b to a: F1's mean over it. */
template <typename T>
inline __attribute__ ((always_inline)) T demonStepQuotient (const Curve& c, T a, T b, T secondIntegralA, T secondIntegralB) noexcept
{
    // The two second integrals are passed in because each one serves two neighbouring steps. As in
    // quotientMean, a short step divides by 1 and its quotient is thrown away.
    const T step = a - b;
    const auto isShort = magnitudeOf (step) < RavlokHeatAntialiasing::shortestSecondOrderStep;
    const T quotient = (secondIntegralA - secondIntegralB) / choose (isShort, splat (step, 1.0), step);

    // The mean of F1 over a step h is close to F1 (m) + F1'' (m) h^2 / 24, and the second
    // derivative of F1 is the curve's slope, hence demonSlope.
    if (anyOf (isShort))
    {
        // F1 at the midpoint plus its curvature's share, curve' step^2 / 24.
        const T m = 0.5 * (a + b);
        return choose (isShort, demonIntegral (c, m) + demonSlope (c, m) * (step * step * (1.0 / 24.0)), quotient);
    }

    return quotient;
}

// Mean of the curve weighted by a triangle over the three inputs, from two neighbouring step
// quotients. Check with the line y = x, where F2 is x^3 / 6: inputs 2, 1, 0 give quotients 7/6 and
// 1/6, and 2 * (7/6 - 1/6) / 2 = 1, which is (2 + 1 + 0) / 3. On a line the result is the plain
// average of three, which is why Demon's dry filter uses thirds.
template <typename T>
inline __attribute__ ((always_inline)) T demonHatMean (const Curve& c, T x0, T x1, T x2, T quotient, T previousQuotient, T secondIntegral1) noexcept
{
    const T span = x0 - x2;
    const auto isShort = magnitudeOf (span) < RavlokHeatAntialiasing::shortestSecondOrderStep;
    const T mean = 2.0 * (quotient - previousQuotient) / choose (isShort, splat (span, 1.0), span);

    // A small span does not mean a quiet signal: at a peak x0 and x2 can meet while x1 lies far
    // away. So two substitutes are needed, one for that case and one for three inputs close
    // together.
    if (anyOf (isShort))
    {
        // The outer points almost meet: the hat from their midpoint to x1 and
        // back, 2 / delta^2 (delta F1 (mid) - (F2 (mid) - F2 (x1))); or, where
        // all three are close, the curve at their centre.
        const T middle = 0.5 * (x0 + x2);
        const T delta = middle - x1;
        const auto close = magnitudeOf (delta) < RavlokHeatAntialiasing::shortestSecondOrderStep;
        const T centre = demonCurve (c, (x0 + x1 + x2) * (1.0 / 3.0));

        // All close together (silence, or the top of a slow wave): nothing else to work out.
        if (! anyOf (isShort != close))
            return choose (isShort, centre, mean);

        // Where delta is tiny, 1 stands in as the divisor; those lanes take centre or mean below,
        // never hat.
        const T safeDelta = choose (close, splat (delta, 1.0), delta);
        // With y = x and inputs 1, 0, 1, middle and delta are both 1, so hat is 2 * (1/2 - 1/6) =
        // 2/3, again the average of the three.
        const T hat = 2.0 / (safeDelta * safeDelta)
                      * (safeDelta * demonIntegral (c, middle) - (demonSecondIntegral (c, middle) - secondIntegral1));
        // Lanes with a wide span keep mean; the others take centre when x1 is close as well, else
        // hat.
        return choose (isShort, choose (close, centre, hat), mean);
    }

    return mean;
}

// Runs Demon over one channel in place. Samples are widened to double for the work and narrowed on
// output, since second-order differences lose more digits than first-order ones. No averaging
// follows, because the triangle is already centred on the middle input, one sample late.
inline __attribute__ ((always_inline)) void secondOrderLoop (const Curve& c, float* samples, int numSamples, float& last, float& beforeLast,
                                                             bool lanes) noexcept
{
    if (numSamples <= 0)
        return;

    // Saved before the output overwrites the inputs, as in firstOrderLoop.
    const auto newLast = samples[numSamples - 1];
    const auto newBeforeLast = numSamples >= 2 ? samples[numSamples - 2] : last;

#if QLX_TANH_LANES
    if (lanes)
    {
        // As in the first order, the start and the tail in the same lanes as the rest.
        auto before = splat (Doubles4 {}, (double) beforeLast);
        auto lastX = splat (Doubles4 {}, (double) last);
        asLanes (before);
        asLanes (lastX);
        auto lastSecondIntegral = demonSecondIntegral (c, lastX);
        auto lastQuotient = demonStepQuotient (c, lastX, before, lastSecondIntegral, demonSecondIntegral (c, before));
        // beforePrevious below takes lanes 2 and 3 of lastX, so lane 2 has to hold the sample
        // before last. Lane 3 already holds the last one.
        lastX[2] = (double) beforeLast;

        for (int i = 0; i < numSamples; i += 4)
        {
            // A short final group repeats its last sample in the unused lanes, as loadLanes does,
            // and only count results are written back.
            const auto count = juce::jmin (4, numSamples - i);
            Floats4 in;

            if (count == 4)
                std::memcpy (&in, samples + i, sizeof (in));
            else
                for (int k = 0; k < 4; ++k)
                    in[k] = samples[i + juce::jmin (k, count - 1)];

            const auto x = __builtin_convertvector(in, Doubles4);
            const auto secondIntegral = demonSecondIntegral (c, x);
            // Indices 0 to 3 pick from lastX and 4 to 7 from x. For inputs s4 to s7 this gives s3,
            // s4, s5, s6, and the next line gives s2, s3, s4, s5.
            const Doubles4 previous = __builtin_shufflevector (lastX, x, 3, 4, 5, 6);
            const Doubles4 beforePrevious = __builtin_shufflevector (lastX, x, 2, 3, 4, 5);
            const Doubles4 previousSecondIntegral = __builtin_shufflevector (lastSecondIntegral, secondIntegral, 3, 4, 5, 6);
            const auto quotient = demonStepQuotient (c, x, previous, secondIntegral, previousSecondIntegral);
            const Doubles4 previousQuotient = __builtin_shufflevector (lastQuotient, quotient, 3, 4, 5, 6);
            const auto mean = demonHatMean (c, x, previous, beforePrevious, quotient, previousQuotient, previousSecondIntegral);
            const auto out = __builtin_convertvector(mean, Floats4);

            if (count == 4)
                std::memcpy (samples + i, &out, sizeof (out));
            else
                for (int k = 0; k < count; ++k)
                    samples[i + k] = out[k];
            // These three must move on together: the next group reads the inputs, second integrals
            // and quotients of the same samples.
            lastX = x;
            lastSecondIntegral = secondIntegral;
            lastQuotient = quotient;
        }

        last = newLast;
        beforeLast = newBeforeLast;
        return;
    }
#else
    juce::ignoreUnused (lanes);
#endif

    // Scalar route. The quotient of the step that ended the previous block is rebuilt from the two
    // remembered inputs.
    auto x1 = (double) last, x2 = (double) beforeLast;
    auto secondIntegral1 = demonSecondIntegral (c, x1);
    auto quotient1 = demonStepQuotient (c, x1, x2, secondIntegral1, demonSecondIntegral (c, x2));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (double) samples[i];
        const auto secondIntegral = demonSecondIntegral (c, x);
        const auto quotient = demonStepQuotient (c, x, x1, secondIntegral, secondIntegral1);
        // Uses the quotient and second integral of the previous sample, so it has to come before
        // the updates below; likewise x2 must take x1 before x1 is replaced.
        samples[i] = (float) demonHatMean (c, x, x1, x2, quotient, quotient1, secondIntegral1);
        x2 = x1;
        x1 = x;
        secondIntegral1 = secondIntegral;
        quotient1 = quotient;
    }

    last = newLast;
    beforeLast = newBeforeLast;
}

//==============================================================================
/** The identity curve's filter in each mode: the quarter-half-quarter of the
    first-order mean and the half step after it, or the second order's thirds. */
template <typename T>
inline __attribute__ ((always_inline)) T dryFilter (bool thirds, T x, T x1, T x2) noexcept
{
    // Both forms are symmetrical about x1 and so delay by one sample. The nested halves are kept
    // unsimplified because they repeat the order of operations, and so the rounding, of two means
    // and their average.
    return thirds ? (x + x1 + x2) / 3.0f : 0.5f * (0.5f * (x + x1) + 0.5f * (x1 + x2));
}

// Runs in place like the wet loops, but keeps nothing besides the inputs, so whole groups of eight
// go through the lanes and the rest through the scalar loop.
inline __attribute__ ((always_inline)) void dryLoop (bool thirds, float* samples, int numSamples, float& last, float& beforeLast, bool lanes) noexcept
{
    auto x1 = last, x2 = beforeLast;
    int i = 0;

#if QLX_TANH_LANES
    if (lanes && numSamples >= 8)
    {
        Floats8 lastX = splat (Floats8 {}, x1);
        // Lane 7 is the last sample and lane 6 the one before it, the places the two shuffles
        // below read for the first new lanes.
        lastX[6] = x2;

        for (; i + 8 <= numSamples; i += 8)
        {
            Floats8 x;
            std::memcpy (&x, samples + i, sizeof (x));
            const Floats8 previous = __builtin_shufflevector (lastX, x, 7, 8, 9, 10, 11, 12, 13, 14);
            const Floats8 beforePrevious = __builtin_shufflevector (lastX, x, 6, 7, 8, 9, 10, 11, 12, 13);
            const auto out = dryFilter (thirds, x, previous, beforePrevious);
            std::memcpy (samples + i, &out, sizeof (out));
            lastX = x;
        }

        // Hands the two latest raw inputs to the scalar loop, which finishes the remaining 0 to 7
        // samples.
        x1 = lastX[7];
        x2 = lastX[6];
    }
#else
    juce::ignoreUnused (lanes);
#endif

    // Starts where the lanes stopped, or at 0 if they did not run. With no samples at all, the
    // memory is written back unchanged.
    for (; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = dryFilter (thirds, x, x1, x2);
        x2 = x1;
        x1 = x;
    }

    last = x1;
    beforeLast = x2;
}

// dryLoop is forced inline, so this function and dryAvx2 each get their own copy, built for their
// own instruction set.
void dryPlain (bool thirds, float* samples, int numSamples, float& last, float& beforeLast, bool lanes) noexcept
{
    dryLoop (thirds, samples, numSamples, last, beforeLast, lanes);
}

#if QLX_TANH_LANES && (defined(__x86_64__) || defined(__i386__))
// Asks for AVX2 but not for fused multiply-add, so the caller has to check for AVX2 alone.
__attribute__ ((target ("avx2"))) void dryAvx2 (bool thirds, float* samples, int numSamples, float& last, float& beforeLast) noexcept
{
    dryLoop (thirds, samples, numSamples, last, beforeLast, true);
}
#endif

//==============================================================================
inline __attribute__ ((always_inline)) void channelOfMode (const Curve& c, float* samples, int numSamples, float& last, float& beforeLast,
                                                           bool lanes) noexcept
{
    // c.mode is read once per block, outside the sample loops. An unknown mode leaves both samples
    // and memory untouched.
    switch (c.mode)
    {
        case RavlokHeatProcessor::blaze:
            firstOrderLoop<Blaze> (c, samples, numSamples, last, beforeLast, lanes);
            break;
        case RavlokHeatProcessor::demon:
            secondOrderLoop (c, samples, numSamples, last, beforeLast, lanes);
            break;
        case RavlokHeatProcessor::flame:
            firstOrderLoop<Flame> (c, samples, numSamples, last, beforeLast, lanes);
            break;
        case RavlokHeatProcessor::pyro:
            firstOrderLoop<Pyro> (c, samples, numSamples, last, beforeLast, lanes);
            break;
        default:
            break;
    }
}

// Built for the baseline processor. lanes still selects the vector loop, which the compiler then
// maps to whatever registers the baseline has.
void channelPlain (const Curve& c, float* samples, int numSamples, float& last, float& beforeLast, bool lanes) noexcept
{
    channelOfMode (c, samples, numSamples, last, beforeLast, lanes);
}

#if QLX_TANH_LANES && (defined(__x86_64__) || defined(__i386__))
/** Whether this processor has fused multiply-add, asked once when the plug-in loads. */
const bool hasFma = []
{
    // Fills in the processor data that the next call reads; it comes first because this runs
    // during static initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") != 0;
}();

// The same operations in AVX registers, with the products and sums fused
// where the compiler finds them: a quarter less work for the series, and
// values that differ from the plain build's by a rounding, which nothing
// here needs to match (the standard path, which must, keeps its own curves).
__attribute__ ((target ("avx2,fma"))) void channelAvx2 (const Curve& c, float* samples, int numSamples, float& last, float& beforeLast) noexcept
{
    // May be called only on a processor with both AVX2 and fused multiply-add; on others its
    // instructions would fault.
    channelOfMode (c, samples, numSamples, last, beforeLast, true);
}
#endif
} // namespace

// Sets the remembered inputs to silence, for the wet and dry paths alike. Nothing else needs
// clearing, as the loops derive their other running values from these inputs.
void RavlokHeatAntialiasing::reset() noexcept
{
    for (auto* memory : { wetLast, wetBeforeLast, dryLast, dryBeforeLast })
        std::fill (memory, memory + maximumChannels, 0.0f);
}

void RavlokHeatAntialiasing::processChannel (const Curve& curve, float* samples, int numSamples, float& last, float& beforeLast,
                                             Lanes lanes) noexcept
{
    // Blaze at nothing is the identity, which gets the dry copy's filter: the
    // same operations, so the two stay equal bit for bit.
    if (curve.mode == RavlokHeatProcessor::blaze && curve.k <= 0.0)
    {
        // The dry filter remembers the same two raw inputs as the wet loops, so the curve can move
        // between identity and saturation from block to block with its history intact.
        alignDryChannel (curve.mode, samples, numSamples, last, beforeLast, lanes);
        return;
    }

#if QLX_TANH_LANES && (defined(__x86_64__) || defined(__i386__))
    // Both processor checks are needed because channelAvx2 is built for both features. If either
    // is missing, the call falls through to the baseline build, still in lanes.
    if (lanes == Lanes::widest && juce::QLXTanh::hasAvx2 && hasFma)
    {
        channelAvx2 (curve, samples, numSamples, last, beforeLast);
        return;
    }
#endif

    channelPlain (curve, samples, numSamples, last, beforeLast, lanes != Lanes::none);
}

void RavlokHeatAntialiasing::alignDryChannel (int mode, float* samples, int numSamples, float& last, float& beforeLast, Lanes lanes) noexcept
{
    // Must follow the wet path's order: thirds match Demon's triangle, the quarter-half-quarter
    // matches the first-order curves.
    const auto thirds = mode == RavlokHeatProcessor::demon;

#if QLX_TANH_LANES && (defined(__x86_64__) || defined(__i386__))
    if (lanes == Lanes::widest && juce::QLXTanh::hasAvx2)
    {
        dryAvx2 (thirds, samples, numSamples, last, beforeLast);
        return;
    }
#endif

    dryPlain (thirds, samples, numSamples, last, beforeLast, lanes != Lanes::none);
}

// The mean over a single step, without the second averaging that firstOrderLoop adds, so it lies
// half a sample late and not a whole one. Demon has no first-order form here and gets the default,
// the mean of a straight line.
float RavlokHeatAntialiasing::firstOrderMean (const Curve& curve, float x, float previous) noexcept
{
    switch (curve.mode)
    {
        case RavlokHeatProcessor::blaze:
            // For the identity the mean over a step is its midpoint: from 0 to 1 it is 0.5.
            if (curve.k <= 0.0)
                return 0.5f * (x + previous);

            return firstMean<Blaze> (curve, x, previous, {}, {});
        case RavlokHeatProcessor::flame:
            return firstMean<Flame> (curve, x, previous, Flame::carried (curve, x), Flame::carried (curve, previous));
        case RavlokHeatProcessor::pyro:
            return firstMean<Pyro> (curve, x, previous, {}, {});
        default:
            return 0.5f * (x + previous);
    }
}

// One Demon output from its three inputs, newest first, with nothing remembered between calls. It
// takes the same steps as the scalar loop, but works out every second integral afresh and returns
// the result before narrowing to float. curve.mode is not consulted.
double RavlokHeatAntialiasing::secondOrderMean (const Curve& curve, double x, double previous, double beforePrevious) noexcept
{
    const auto secondIntegral = demonSecondIntegral (curve, x);
    const auto previousSecondIntegral = demonSecondIntegral (curve, previous);
    const auto quotient = demonStepQuotient (curve, x, previous, secondIntegral, previousSecondIntegral);
    const auto previousQuotient = demonStepQuotient (curve, previous, beforePrevious, previousSecondIntegral,
                                                     demonSecondIntegral (curve, beforePrevious));
    return demonHatMean (curve, x, previous, beforePrevious, quotient, previousQuotient, previousSecondIntegral);
}

// Processes the block in place. Channels beyond maximumChannels have no memory and are left as
// they are.
void RavlokHeatAntialiasing::processWet (const Curve& curve, juce::dsp::AudioBlock<float>& block, Lanes lanes) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    for (size_t c = 0; c < juce::jmin ((size_t) maximumChannels, block.getNumChannels()); ++c)
        processChannel (curve, block.getChannelPointer (c), numSamples, wetLast[c], wetBeforeLast[c], lanes);
}

// Uses its own memory, apart from the wet path's, so the two may run in either order within a
// block. To stay aligned, both have to be given the same stretch of the signal.
void RavlokHeatAntialiasing::processDry (int mode, juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    for (size_t c = 0; c < juce::jmin ((size_t) maximumChannels, block.getNumChannels()); ++c)
        alignDryChannel (mode, block.getChannelPointer (c), numSamples, dryLast[c], dryBeforeLast[c]);
}
