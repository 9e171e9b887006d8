#include "RavlokWidthProcessor.h"
#include "../framework/QLXTouchBuffer.h"

#include "../framework/QLXDesignLimits.h"

RavlokWidthProcessor::RavlokWidthProcessor() :
    lowBand (2, 64)
{
    designCrossover();
}

void RavlokWidthProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    stereoizer.prepare (spec);
    narrower.prepare (spec);

    crossoverChanged.store (false);
    designCrossover();

    lowBand.setSize (2, juce::jmax (1, maximumBlockSize));
    juce::touchEverySample (lowBand);
}

void RavlokWidthProcessor::reset()
{
    for (auto& filter : crossover)
        filter.reset();

    stereoizer.reset();
}

void RavlokWidthProcessor::setWidth (float widthPercent, float magnitude) noexcept
{
    // The amount or factor is stored before the mode, so a block that sees the
    // new mode never runs it with a stale value.
    if (widthPercent == 0.0f && magnitude == 1.0f)
    {
        widthMode.store (mono);
    }
    else if (widthPercent == 50.0f)
    {
        widthMode.store (unchanged);
    }
    else if (widthPercent > 50.0f)
    {
        stereoizer.setWidthAmount ((widthPercent - 50.0f) * 100.0f / 50.0f * magnitude);
        widthMode.store (widen);
    }
    else
    {
        // The Magnitude scales the narrowing itself, so at 0 % the image is left alone.
        const auto narrowing = 1.0f - (widthPercent * 100.0f / 50.0f) / 100.0f;
        narrower.setNarrowFactor (narrowing * magnitude);
        widthMode.store (narrow);
    }
}

void RavlokWidthProcessor::setUseHighPass (bool value) noexcept
{
    useHighPass.store (value);
    crossoverChanged.store (true);
}

void RavlokWidthProcessor::setHighPassFrequency (float frequencyHz) noexcept
{
    highPassFrequency.store (frequencyHz);
    crossoverChanged.store (true);
}

float RavlokWidthProcessor::getCrossoverFrequency() const noexcept
{
    return getUseHighPass() ? getHighPassFrequency() : defaultCrossoverHz;
}

void RavlokWidthProcessor::designCrossover() noexcept
{
    const auto frequency = juce::belowNyquist ((double) getCrossoverFrequency(), sampleRate);
    const auto coefficients = juce::IIRCoefficients::makeLowPass (sampleRate, frequency, (double) 0.707f);

    for (auto& filter : crossover)
        filter.setCoefficients (coefficients);
}

void RavlokWidthProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    // The crossover's spin lock is only ever contended here, on the audio thread.
    if (crossoverChanged.exchange (false))
        designCrossover();

    if (numSamples <= 0 || numChannels <= 0)
        return;

    switch (getWidthMode())
    {
        case narrow:
            if (narrower.isActive())
                narrower.process (nullptr, output, numSamples, numChannels, numChannels);
            break;
        case mono:
            mixToMono (output, numSamples, numChannels);
            break;
        case widen:
            widenAboveCrossover (output, numSamples, numChannels);
            break;
        default:
            break;
    }
}

void RavlokWidthProcessor::mixToMono (float** channels, int numSamples, int numChannels) noexcept
{
    // The average, not the sum: a pair becomes (L + R) / 2 and a mono track keeps its level.
    const auto scale = 1.0f / (float) numChannels;

    for (int i = 0; i < numSamples; ++i)
    {
        auto sum = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            sum += channels[c][i];

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = sum * scale;
    }
}

void RavlokWidthProcessor::widenAboveCrossover (float** channels, int numSamples, int numChannels) noexcept
{
    const auto bands = juce::jmin (numChannels, (int) crossover.size());
    const auto chunkSize = lowBand.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);
        float* high[2] = {};

        // Each channel becomes its high band; the low band waits in the scratch buffer.
        for (int c = 0; c < bands; ++c)
        {
            auto* low = lowBand.getWritePointer (c);
            high[c] = channels[c] + start;
            juce::FloatVectorOperations::copy (low, high[c], n);
            crossover[(size_t) c].processSamples (low, n);
            juce::FloatVectorOperations::subtract (high[c], low, n);
        }

        if (stereoizer.isActive())
            stereoizer.process (nullptr, high, n, bands, bands);

        for (int c = 0; c < bands; ++c)
            juce::FloatVectorOperations::add (high[c], lowBand.getReadPointer (c), n);
    }
}
