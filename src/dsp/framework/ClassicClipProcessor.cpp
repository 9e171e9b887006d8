#include "ClassicClipProcessor.h"

namespace QLX
{

namespace
{
constexpr size_t oversamplingChannels = 2;
constexpr size_t oversamplingStages = 1;
} // namespace

ClassicClipProcessor::ClassicClipProcessor() :
    wetOversampler (oversamplingChannels, oversamplingStages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false),
    dryOversampler (oversamplingChannels, oversamplingStages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false)
{
}

float ClassicClipProcessor::fastTanh (float x) noexcept
{
    const auto x2 = x * x;
    const auto numerator = ((x2 + 378.0f) * x2 + 17325.0f) * x2 + 135135.0f;
    const auto denominator = (28.0f * x2 + 3150.0f) * x2 + 62370.0f;
    return x * numerator / (x2 * denominator + 135135.0f);
}

void ClassicClipProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    wetOversampler.initProcessing ((size_t) maximumBlockSize);
    dryOversampler.initProcessing ((size_t) maximumBlockSize);
    reset();

    gain.reset ((int) std::floor (sampleRate * rampSeconds));
    gain.setCurrentAndTargetValue (getGainTarget());
}

void ClassicClipProcessor::reset()
{
    // Oversampling::reset() does nothing until initProcessing() has run.
    wetOversampler.reset();
    dryOversampler.reset();
}

void ClassicClipProcessor::applyDrive (float** channels, int numSamples, int numChannels) noexcept
{
    gain.setTargetValue (getGainTarget());

    if (! gain.isSmoothing())
    {
        const auto target = gain.getTargetValue();

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (channels[c], target, numSamples);

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}

void ClassicClipProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    // The oversamplers are built for two channels and the prepared block size.
    numChannels = juce::jmin (numChannels, (int) oversamplingChannels);

    if (! isPrepared() || numChannels <= 0)
        return;

    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        float* chunk[oversamplingChannels] = {};

        for (int c = 0; c < numChannels; ++c)
            chunk[c] = output[c] + start;

        processChunk (chunk, juce::jmin (maximumBlockSize, numSamples - start), numChannels);
    }
}

void ClassicClipProcessor::processChunk (float** channels, int numSamples, int numChannels) noexcept
{
    applyDrive (channels, numSamples, numChannels);

    juce::dsp::AudioBlock<float> block (channels, (size_t) numChannels, (size_t) numSamples);
    auto upsampled = wetOversampler.processSamplesUp (block);
    const auto upsampledLength = (int) upsampled.getNumSamples();
    const auto currentMode = getMode();

    // The oversampler's block always has two channels; only the ones handed in carry signal.
    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = upsampled.getChannelPointer ((size_t) c);

        if (currentMode == hard)
        {
            juce::FloatVectorOperations::clip (samples, samples, -ceiling, ceiling, upsampledLength);
        }
        else if (currentMode == soft)
        {
            for (int i = 0; i < upsampledLength; ++i)
                samples[i] = softCurve (samples[i]);
        }
    }

    wetOversampler.processSamplesDown (block);

    // The down-sampling filters can ring past the ceiling; nothing above it leaves.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clip (channels[c], channels[c], -ceiling, ceiling, numSamples);
}

void ClassicClipProcessor::alignDry (const float**, float** output, int numSamples, int, int numChannels)
{
    numChannels = juce::jmin (numChannels, (int) oversamplingChannels);

    if (! isPrepared() || numChannels <= 0)
        return;

    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        float* chunk[oversamplingChannels] = {};

        for (int c = 0; c < numChannels; ++c)
            chunk[c] = output[c] + start;

        // Up and straight back down: the delay and band-limiting of the wet path, no clipping.
        juce::dsp::AudioBlock<float> block (chunk, (size_t) numChannels, (size_t) juce::jmin (maximumBlockSize, numSamples - start));
        dryOversampler.processSamplesUp (block);
        dryOversampler.processSamplesDown (block);
    }
}

} // namespace QLX
