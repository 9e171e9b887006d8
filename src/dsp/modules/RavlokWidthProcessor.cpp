/*
 * Sets the stereo width of a block in place, by leaving it alone, narrowing it, averaging it to
 * mono or widening it above a crossover. setWidth() turns width and magnitude into a mode plus a
 * value for the stereoizer or the narrower, and process() picks its route from that mode once per
 * block. The crossover setters store a value and raise a flag, which process() consumes to
 * redesign the filter. Widening takes the low band out, widens the rest and adds the low band
 * back.
 */
#include "RavlokWidthProcessor.h"
#include "../framework/QLXFlushTiny.h"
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

    // The flag is cleared before the design, so a setter that runs during it raises the flag again
    // and the next process() picks up the new value.
    crossoverChanged.store (false);
    designCrossover();

    // At least one sample, because widenAboveCrossover() advances by this length and would loop
    // forever on zero.
    lowBand.setSize (2, juce::jmax (1, maximumBlockSize));
    juce::touchEverySample (lowBand);
}

void RavlokWidthProcessor::reset()
{
    crossoverV1 = {};
    crossoverV2 = {};

    stereoizer.reset();
}

// Above 50 % the widening runs from 0 to 100, below it the narrowing from 0 to 1, both times the
// magnitude. At magnitude 0.5, 75 % widens by 25 and 25 % narrows by 0.25. The mono mode needs
// exactly 0 % at full magnitude; 0 % at magnitude 0.5 narrows by 0.5 instead.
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
    crossoverCoefficients = juce::IIRCoefficients::makeLowPass (sampleRate, frequency, (double) 0.707f);
}

void RavlokWidthProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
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

    // The sum is finished before a channel is overwritten, since the channels are their own input:
    // L = 0.8 and R = 0.2 both become 0.5. process() has already turned away a channel count of
    // zero, which has no average.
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
    const auto bands = juce::jmin (numChannels, (int) crossoverV1.size());
    const auto chunkSize = lowBand.getNumSamples();

    // Blocks longer than the scratch buffer go through in pieces: with room for 64 samples, 150
    // run as 64, 64 and 22.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);
        float* high[2] = {};

        // Each channel becomes its high band; the low band waits in the scratch buffer.
        for (int c = 0; c < bands; ++c)
            high[c] = channels[c] + start;

        lowPassInto (lowBand.getArrayOfWritePointers(), high, bands, n);

        // Subtracting the low-pass output makes the bands complementary: adding it back below
        // restores the input, up to rounding, when the stereoizer is inactive.
        for (int c = 0; c < bands; ++c)
            juce::FloatVectorOperations::subtract (high[c], lowBand.getReadPointer (c), n);

        if (stereoizer.isActive())
            stereoizer.process (nullptr, high, n, bands, bands);

        for (int c = 0; c < bands; ++c)
            juce::FloatVectorOperations::add (high[c], lowBand.getReadPointer (c), n);
    }
}

void RavlokWidthProcessor::lowPassInto (float* const* low, const float* const* input, int bands, int numSamples) noexcept
{
    // Both channels in one loop, so their recursions overlap; each is the
    // arithmetic of JUCE's IIRFilter::processSamples, but states are cleared
    // only near subnormal (see QLXFlushTiny.h).
    const auto* k = crossoverCoefficients.coefficients;
    float v1[2] = { crossoverV1[0], crossoverV1[1] };
    float v2[2] = { crossoverV2[0], crossoverV2[1] };

    const auto step = [k] (float in, float& s1, float& s2) noexcept
    {
        const auto out = k[0] * in + s1;
        s1 = k[1] * in - k[3] * out + s2;
        s2 = k[2] * in - k[4] * out;
        return out;
    };

    if (bands == 2)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            low[0][i] = step (input[0][i], v1[0], v2[0]);
            low[1][i] = step (input[1][i], v1[1], v2[1]);
        }
    }
    else if (bands == 1)
    {
        for (int i = 0; i < numSamples; ++i)
            low[0][i] = step (input[0][i], v1[0], v2[0]);
    }

    // The states return to the members here, so the next piece or block resumes the filter where
    // this one stopped.
    for (int c = 0; c < bands; ++c)
    {
        juce::flushTiny (v1[c]);
        juce::flushTiny (v2[c]);
        crossoverV1[(size_t) c] = v1[c];
        crossoverV2[(size_t) c] = v2[c];
    }
}
