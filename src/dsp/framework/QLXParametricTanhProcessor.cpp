/*
 * Shapes audio with a tanh whose outer halves continue along a second, scaled tanh. setShape()
 * caches the tanh of both thresholds, and the block path and the one-sample path both build on
 * those cached values. processBlock() applies a gain, lets a vector routine take whole groups of
 * eight, then finishes the remainder through processValue(). The overrides at the end work without
 * a gain, one sample at a time. No state is carried between samples, so blocks may be split
 * anywhere.
 */
#include "QLXParametricTanhProcessor.h"
#include "QLXTanhLanes.h"

#include <cstring>

namespace juce
{

// Both knees are used as divisors later, so neither may be zero. The cached tanh values must
// change together with the thresholds, or the outer pieces would start from the wrong level.
void QLXParametricTanhProcessor::setShape (float newUpperThreshold, float newLowerThreshold, float newUpperKnee, float newLowerKnee) noexcept
{
    upperThreshold = newUpperThreshold;
    lowerThreshold = newLowerThreshold;
    upperKnee = newUpperKnee;
    lowerKnee = newLowerKnee;
    upperTanh = QLXTanh::tanhf (upperThreshold);
    lowerTanh = QLXTanh::tanhf (lowerThreshold);
}

#if QLX_TANH_LANES
namespace
{
using QLXTanh::Floats8;
using QLXTanh::Ints8;

// A vector comparison fills a true lane with ones and a false lane with zeros, so OR-ing the 32
// bytes as four words is non-zero as soon as one lane is true.
inline __attribute__ ((always_inline)) bool anyLane (Ints8 mask) noexcept
{
    std::uint64_t words[4];
    std::memcpy (words, &mask, sizeof (words));
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

/** processValue() on eight lanes: the same operations, each lane taking its
    branch. Returns how many samples it did; the caller does the tail. */
inline __attribute__ ((always_inline)) int processLanes (const QLXParametricTanhProcessor& shaper,
                                                         float upperThreshold, float lowerThreshold, float upperKnee, float lowerKnee,
                                                         float upperTanh, float lowerTanh,
                                                         float* data, int numSamples, float gain) noexcept
{
    // The scales depend on the shape alone, so they are worked out once per call. As tanh squared
    // stays below 1 they are negative for a positive knee, and subtracting scale * t raises the
    // upper piece. With threshold 0.1 and knee 1, upperTanh is about 0.0997 and the scale about
    // -0.990, so u = 0.2 gives 0.0997 + 0.990 * 0.0997, about 0.198.
    const auto upperScale = (upperTanh * upperTanh - 1.0f) / upperKnee;
    const auto lowerScale = (lowerTanh * lowerTanh - 1.0f) / lowerKnee;
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
    {
        Floats8 x;
        std::memcpy (&x, data + i, sizeof (x));
        const Floats8 u = gain * x;

        // A lane that is not a number takes the one-sample path.
        if (anyLane (u != u))
        {
            // The whole group of eight goes this way, not just the odd lane. Data still holds the
            // input here, because u is a separate copy, so the gain is applied once.
            for (int j = i; j < i + 8; ++j)
                data[j] = shaper.processValue (gain * data[j]);

            continue;
        }

        // The comparisons are strict, as in processValue(), so a sample exactly on a threshold
        // stays on the inner tanh.
        const Ints8 above = u > upperThreshold;
        const Ints8 below = u < -lowerThreshold;
        const Floats8 aboveArgument = upperKnee * u - upperThreshold;
        const Floats8 belowArgument = lowerKnee * u + lowerThreshold;
        // The argument is chosen before the tanh, so one evaluation serves all three branches.
        // Above is tested first, in the same order as the ifs in processValue().
        const Floats8 t = QLXTanh::tanhf8 (QLXTanh::select (above, aboveArgument, QLXTanh::select (below, belowArgument, u)));
        const Floats8 aboveValue = upperTanh - upperScale * t;
        const Floats8 belowValue = -lowerTanh - lowerScale * t;
        const Floats8 y = QLXTanh::select (above, aboveValue, QLXTanh::select (below, belowValue, t));
        std::memcpy (data + i, &y, sizeof (y));
    }

    // A multiple of eight: for 20 samples this is 16, and the caller handles the last four.
    return i;
}
} // namespace

#if defined(__x86_64__) || defined(__i386__)
// The same lanes in AVX registers, on processors that have them: eight
// samples per instruction instead of four, the same operations and results
// (no fused multiply-add, which would round differently).
__attribute__ ((target ("avx2"))) int QLXParametricTanhProcessor::processLanesAvx2 (float* data, int numSamples, float gain) const noexcept
{
    // processLanes() is forced inline, so its body is compiled here with AVX2 instructions. Call
    // this only after checking hasAvx2.
    return processLanes (*this, upperThreshold, lowerThreshold, upperKnee, lowerKnee, upperTanh, lowerTanh, data, numSamples, gain);
}

#endif

int QLXParametricTanhProcessor::processLanesPlain (float* data, int numSamples, float gain) const noexcept
{
    return processLanes (*this, upperThreshold, lowerThreshold, upperKnee, lowerKnee, upperTanh, lowerTanh, data, numSamples, gain);
}
#endif

void QLXParametricTanhProcessor::processBlock (float* data, int numSamples, float gain, Lanes lanes) const noexcept
{
    int i = 0;

#if QLX_TANH_LANES
#if defined(__x86_64__) || defined(__i386__)
    // The else before the #endif binds to the if below it, so a processor without AVX2 falls back
    // to the plain lanes. Lanes::none leaves i at 0 and the scalar loop does the whole block.
    if (lanes == Lanes::widest && QLXTanh::hasAvx2)
        i = processLanesAvx2 (data, numSamples, gain);
    else
#endif
        if (lanes != Lanes::none)
        i = processLanesPlain (data, numSamples, gain);
#else
    juce::ignoreUnused (lanes);
#endif

    for (; i < numSamples; ++i)
        data[i] = processValue (gain * data[i]);
}

void QLXParametricTanhProcessor::processSample (float& sample, int)
{
    sample = processValue (sample);
}

void QLXParametricTanhProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    // The input pointers are ignored: the samples are read from output, so the caller must have
    // put them there first.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            output[c][i] = processValue (output[c][i]);
}

} // namespace juce
