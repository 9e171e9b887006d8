#include "QLXParametricTanhProcessor.h"

namespace juce
{

void QLXParametricTanhProcessor::setShape (float newUpperThreshold, float newLowerThreshold, float newUpperKnee, float newLowerKnee) noexcept
{
    upperThreshold = newUpperThreshold;
    lowerThreshold = newLowerThreshold;
    upperKnee = newUpperKnee;
    lowerKnee = newLowerKnee;
    upperTanh = QLXTanh::tanhf (upperThreshold);
    lowerTanh = QLXTanh::tanhf (lowerThreshold);
}

void QLXParametricTanhProcessor::processBlock (float* data, int numSamples, float gain) const noexcept
{
    int i = 0;

#if JUCE_USE_SSE_INTRINSICS
    // processValue() lane by lane: the same operations, each lane taking its branch.
    const auto upperScale = (upperTanh * upperTanh - 1.0f) / upperKnee;
    const auto lowerScale = (lowerTanh * lowerTanh - 1.0f) / lowerKnee;
    const auto select = [] (__m128 mask, __m128 yes, __m128 no)
    { return _mm_or_ps (_mm_and_ps (mask, yes), _mm_andnot_ps (mask, no)); };

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto u = _mm_mul_ps (_mm_set1_ps (gain), _mm_loadu_ps (data + i));

        // A lane that is not a number takes the one-sample path.
        if (_mm_movemask_ps (_mm_cmpunord_ps (u, u)) != 0)
        {
            for (int j = i; j < i + 4; ++j)
                data[j] = processValue (gain * data[j]);

            continue;
        }

        const auto above = _mm_cmpgt_ps (u, _mm_set1_ps (upperThreshold));
        const auto below = _mm_cmplt_ps (u, _mm_set1_ps (-lowerThreshold));
        const auto aboveArgument = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (upperKnee), u), _mm_set1_ps (upperThreshold));
        const auto belowArgument = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (lowerKnee), u), _mm_set1_ps (lowerThreshold));
        const auto t = QLXTanh::tanhf4 (select (above, aboveArgument, select (below, belowArgument, u)));
        const auto aboveValue = _mm_sub_ps (_mm_set1_ps (upperTanh), _mm_mul_ps (_mm_set1_ps (upperScale), t));
        const auto belowValue = _mm_sub_ps (_mm_set1_ps (-lowerTanh), _mm_mul_ps (_mm_set1_ps (lowerScale), t));
        _mm_storeu_ps (data + i, select (above, aboveValue, select (below, belowValue, t)));
    }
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
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            output[c][i] = processValue (output[c][i]);
}

} // namespace juce
