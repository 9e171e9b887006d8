#include "SuperErosionProcessor.h"
#include "../framework/QLXTouchBuffer.h"

namespace QLX
{

namespace
{
// Each instance gets its own noise: a per-process counter in the upper bits
// of the generator's 48-bit state keeps two instances apart, the clock makes
// runs differ.
juce::int64 nextSeed() noexcept
{
    static std::atomic<juce::uint32> instanceCount { 0 };
    const auto instance = (juce::int64) (instanceCount.fetch_add (1, std::memory_order_relaxed) & 0xffffu);
    const auto ticks = (juce::int64) (juce::uint32) juce::Time::getHighResolutionTicks();
    return (instance << 32) | ticks;
}

constexpr float delaySeconds = 0.005f;
constexpr float wobbleSeconds = 0.003f;
} // namespace

SuperErosionProcessor::SuperErosionProcessor() :
    seed (nextSeed()),
    random (seed)
{
    buildRings();
    designNoiseFilter();
}

int SuperErosionProcessor::ringLengthFor (double rate) noexcept
{
    const auto whole = (int) rate;
    return whole < 0 ? 1 : whole + 1;
}

int SuperErosionProcessor::getDryDelaySamples() const noexcept
{
    return (int) std::ceil (delaySeconds * (float) sampleRate) + 1;
}

float SuperErosionProcessor::getWetDelaySamples() const noexcept
{
    // The noise that shakes the read position has no DC, so on average the
    // wet path is delayed by exactly this.
    return delaySeconds * (float) sampleRate + 1.0f;
}

void SuperErosionProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    buildRings();
    designNoiseFilter();
}

void SuperErosionProcessor::buildRings()
{
    ringLength = ringLengthFor (sampleRate);
    wetRing.setSize (2, ringLength);
    dryRing.setSize (2, ringLength);
    juce::touchEverySample (wetRing);
    juce::touchEverySample (dryRing);
    reset();
}

void SuperErosionProcessor::reset()
{
    clearRings();
    random.setSeed (seed);
    noiseFilter.reset();
}

void SuperErosionProcessor::clearRings() noexcept
{
    wetRing.clear();
    dryRing.clear();
    writeIndex = 0;
    dryWriteIndex = 0;
}

double SuperErosionProcessor::getNoiseFrequencyHz() const noexcept
{
    // A band-pass designed at or above Nyquist is unstable; at rates under
    // about 22 kHz the band sits just below it instead.
    return juce::jmin ((double) noiseFrequency, 0.45 * sampleRate);
}

void SuperErosionProcessor::designNoiseFilter() noexcept
{
    noiseFilter.setCoefficients (juce::IIRCoefficients::makeBandPass (sampleRate, getNoiseFrequencyHz(), (double) noiseQ));
}

void SuperErosionProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto fs = (float) sampleRate;
    const auto length = (float) ringLength;
    const auto delay = delaySeconds * fs;
    const auto wobble = wobbleSeconds * getDepth() * fs;
    float* rings[2] = { wetRing.getWritePointer (0), wetRing.getWritePointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto r = 2.0f * random.nextFloat() - 1.0f;
        const auto e = noiseFilter.processSingleSampleRaw (r);

        auto pos = (float) writeIndex - (delay + wobble * e) + length - 1.0f;
        // fmod for the usual case of a position within two ring lengths: the
        // subtraction is exact there, as fmod is.
        if (pos >= length && pos < 2.0f * length)
            pos -= length;
        else if (! (pos >= 0.0f && pos < length))
            pos = std::fmod (pos, length);

        // A read position that is not a number would make the index undefined.
        if (! (pos >= 0.0f && pos < length))
            pos = 0.0f;

        const auto index = juce::jlimit (0, ringLength - 1, (int) std::floor (pos));
        const auto frac = pos - (float) index;
        const auto next = index + 1 < ringLength ? index + 1 : 0;

        for (int c = 0; c < channels; ++c)
        {
            auto* ring = rings[c];
            const auto x = output[c][i];
            const auto d = ring[index] + (ring[next] - ring[index]) * frac;
            output[c][i] = x + (d - x) * mix;
            ring[writeIndex] = x + d * feedback;
        }

        if (++writeIndex >= ringLength)
            writeIndex = 0;
    }
}

void SuperErosionProcessor::alignDry (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto fs = (float) sampleRate;
    const auto length = (float) ringLength;
    const auto delay = delaySeconds * fs;
    float* rings[2] = { dryRing.getWritePointer (0), dryRing.getWritePointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        // As in process(): within two ring lengths the subtraction is fmod, exactly.
        auto pos = (float) dryWriteIndex - delay + length - 1.0f;

        if (pos >= length && pos < 2.0f * length)
            pos -= length;
        else if (! (pos >= 0.0f && pos < length))
            pos = std::fmod (pos, length);

        const auto index = juce::jlimit (0, ringLength - 1, (int) std::floor (pos));

        for (int c = 0; c < channels; ++c)
        {
            auto* ring = rings[c];
            const auto x = output[c][i];
            output[c][i] = ring[index];
            ring[dryWriteIndex] = x;
        }

        if (++dryWriteIndex >= ringLength)
            dryWriteIndex = 0;
    }
}

} // namespace QLX
