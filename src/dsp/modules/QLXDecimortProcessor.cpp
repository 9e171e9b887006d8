#include "QLXDecimortProcessor.h"

namespace QLX
{

const juce::NormalisableRange<float>& QLXDecimortProcessor::factorRange() noexcept
{
    static const juce::NormalisableRange<float> range { 1.0f, 450.0f, 0.1f, 0.2f };
    return range;
}

void QLXDecimortProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto factor = getDownsampleFactor();
    const auto step = std::exp2 (-bitDepth);

    // Above this size a float has no bits finer than the step, so the
    // quantiser leaves it alone; fmod with a tiny divisor is slow.
    const auto exactAbove = step * 8388608.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = output[c];
        int phase = 0;

        for (int j = 0; j < numSamples; ++j)
        {
            const auto x = data[j];
            auto q = std::abs (x) >= exactAbove ? x : x - std::fmod (x, step);

            if (factor >= 2 && phase != 0)
                q = data[j - phase];

            data[j] = q * mix + x * (1.0f - mix);

            if (++phase >= factor)
                phase = 0;
        }
    }
}

} // namespace QLX
