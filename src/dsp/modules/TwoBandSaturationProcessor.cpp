#include "TwoBandSaturationProcessor.h"
#include "../framework/QLXTouchBuffer.h"

namespace QLX
{

TwoBandSaturationProcessor::TwoBandSaturationProcessor()
{
    designLowPass();
}

void TwoBandSaturationProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    lowBand.setSize (1, juce::jmax (1, maximumBlockSize));
    juce::touchEverySample (lowBand);
    designLowPass();
}

void TwoBandSaturationProcessor::reset()
{
    for (auto& f : lowPass)
        f.reset();
}

void TwoBandSaturationProcessor::designLowPass() noexcept
{
    const auto coefficients = juce::IIRCoefficients::makeLowPass (sampleRate, (double) crossoverFrequency, (double) 0.707f);

    for (auto& f : lowPass)
        f.setCoefficients (coefficients);
}

void TwoBandSaturationProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto chunk = lowBand.getNumSamples();
    const auto half = getAmount() / 2.0f;
    const auto t = 2.0f * half / (1.0f - half);

    if (chunk == 0)
        return;

    auto* low = lowBand.getWritePointer (0);

    for (int c = 0; c < channels; ++c)
    {
        for (int start = 0; start < numSamples; start += chunk)
        {
            const auto n = juce::jmin (chunk, numSamples - start);
            auto* data = output[c] + start;

            juce::FloatVectorOperations::copy (low, data, n);
            lowPass[(size_t) c].processSamples (low, n);

            for (int i = 0; i < n; ++i)
                data[i] = low[i] + shape (data[i] - low[i], t);
        }
    }
}

} // namespace QLX
