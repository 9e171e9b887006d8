#include "QLXDecimortProcessor.h"

namespace QLX
{

const juce::NormalisableRange<float>& QLXDecimortProcessor::factorRange() noexcept
{
    static const juce::NormalisableRange<float> range { 1.0f, 450.0f, 0.1f, 0.2f };
    return range;
}

void QLXDecimortProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    periodsPerSample = spec.sampleRate > 0.0 ? referenceRateHz / spec.sampleRate : 1.0;
    reset();
}

void QLXDecimortProcessor::reset()
{
    holdPosition = 0.0;
    holdStartsNow = true;
    held[0] = held[1] = 0.0f;
}

void QLXDecimortProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto factor = (double) juce::jmax (1, getDownsampleFactor());
    const auto step = std::exp2 (-bitDepth);
    const auto channels = juce::jmin (numChannels, 2);

    // Above this size a float has no bits finer than the step, so the
    // quantiser leaves it alone; fmod with a tiny divisor is slow.
    const auto exactAbove = step * 8388608.0f;

    for (int j = 0; j < numSamples; ++j)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto x = output[c][j];

            if (holdStartsNow)
                held[c] = std::abs (x) >= exactAbove ? x : x - std::fmod (x, step);

            output[c][j] = held[c] * mix + x * (1.0f - mix);
        }

        // The next hold starts once a whole hold length of 48 kHz periods has
        // passed; the remainder carries over, so the mean hold is exact.
        holdPosition += periodsPerSample;
        holdStartsNow = holdPosition >= factor;

        if (holdStartsNow)
            holdPosition = std::fmod (holdPosition, factor);
    }
}

} // namespace QLX
