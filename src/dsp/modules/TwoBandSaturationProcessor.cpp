/*
 * Splits each of up to two channels with a low-pass, bends only the remainder through shape() and
 * sums both in place. The filter states carry over between blocks until reset() clears them, while
 * the amount is read once per block.
 */
#include "TwoBandSaturationProcessor.h"
#include "../framework/QLXFlushTiny.h"

namespace QLX
{

TwoBandSaturationProcessor::TwoBandSaturationProcessor()
{
    designLowPass();
}

void TwoBandSaturationProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    designLowPass();
}

void TwoBandSaturationProcessor::reset()
{
    lowPassV1 = {};
    lowPassV2 = {};
}

void TwoBandSaturationProcessor::designLowPass() noexcept
{
    lowPass = juce::IIRCoefficients::makeLowPass (sampleRate, (double) crossoverFrequency, (double) 0.707f);
}

void TwoBandSaturationProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto half = getAmount() / 2.0f;
    // Amounts 0..1 give t from 0 to 2: 0.5 gives 0.5 / 0.75, about 0.67. At t = 0 shape() returns
    // its input; at t = 2 it lifts 0.5 to 0.75 and keeps 1 at 1.
    const auto t = 2.0f * half / (1.0f - half);
    const auto* k = lowPass.coefficients;

    for (int c = 0; c < channels; ++c)
    {
        auto v1 = lowPassV1[(size_t) c], v2 = lowPassV2[(size_t) c];
        auto* data = output[c];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto in = data[i];
            const auto low = k[0] * in + v1;
            v1 = k[1] * in - k[3] * low + v2;
            v2 = k[2] * in - k[4] * low;
            data[i] = low + shape (in - low, t);
        }

        juce::flushTiny (v1);
        juce::flushTiny (v2);

        lowPassV1[(size_t) c] = v1;
        lowPassV2[(size_t) c] = v2;
    }
}

} // namespace QLX
