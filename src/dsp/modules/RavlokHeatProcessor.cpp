#include "RavlokHeatProcessor.h"

RavlokHeatProcessor::RavlokHeatProcessor()
{
    // Pyro leaves the tanh late on the positive side and early on the negative
    // side, so the two halves flatten at different levels.
    shaper.setShape (1.0f, 0.1f, 1.0f, 1.0f);
}

void RavlokHeatProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    shaper.prepare (spec);

    oversampling.prepare (maximumBlockSize);
    highQualityOversampling.prepare (maximumBlockSize);
    qualitySwitch.prepare (sampleRate, maximumBlockSize, isHighQuality());
}

void RavlokHeatProcessor::reset()
{
    oversampling.reset();
    highQualityOversampling.reset();
    qualitySwitch.reset (isHighQuality());
}

void RavlokHeatProcessor::setAmount (float percent) noexcept
{
    const auto driveDb = percent * 10.0f / 100.0f;
    const auto gain = juce::Decibels::decibelsToGain (driveDb, -100.0f);

    amount.store (percent / 100.0f, std::memory_order_relaxed);
    drive.store (gain, std::memory_order_relaxed);
    pyroDrive.store (gain, std::memory_order_relaxed);
}

float RavlokHeatProcessor::blazeCurve (float x, float blazeAmount) noexcept
{
    const auto half = blazeAmount / 2.0f;
    const auto k = 2.0f * half / (1.0f - half);
    return (1.0f + k) * x / (1.0f + k * std::abs (x));
}

float RavlokHeatProcessor::demonCurve (float x, float gain) noexcept
{
    constexpr auto oneThird = 1.0f / 3.0f;
    constexpr auto twoThirds = 2.0f / 3.0f;

    const auto u = gain * x;
    float v;

    if (u > oneThird)
    {
        if (u > twoThirds)
            v = 1.0f;
        else
        {
            const auto t = 2.0f - 3.0f * u;
            v = (3.0f - t * t) / 3.0f;
        }
    }
    else if (u >= -oneThird)
    {
        v = 2.0f * u;
    }
    else if (u < -twoThirds)
    {
        v = -1.0f;
    }
    else
    {
        const auto t = 3.0f * u + 2.0f;
        v = -(3.0f - t * t) / 3.0f;
    }

    return v / 2.0f;
}

float RavlokHeatProcessor::flameCurve (float x, float gain) noexcept
{
    const auto u = gain * x;
    return u > 0.0f ? 1.0f - std::exp (-u) : std::exp (u) - 1.0f;
}

RavlokHeatProcessor::Curve RavlokHeatProcessor::curveForThisBlock() const noexcept
{
    // One consistent set of settings per block.
    return { getMode(), getAmount(), getDrive(), getPyroDrive(), &shaper };
}

void RavlokHeatProcessor::Curve::operator() (juce::dsp::AudioBlock<float>& upsampled) const noexcept
{
    const auto upsampledLength = (int) upsampled.getNumSamples();

    for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
    {
        auto* samples = upsampled.getChannelPointer (c);

        switch (mode)
        {
            case blaze:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = blazeCurve (samples[i], blazeAmount);
                break;
            case demon:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = demonCurve (samples[i], gain);
                break;
            case flame:
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = flameCurve (samples[i], gain);
                break;
            case pyro:
                shaper->processBlock (samples, upsampledLength, pyroGain);
                break;
            default:
                break;
        }
    }
}

void RavlokHeatProcessor::run (float** output, float** dry, int numSamples, int numChannels) noexcept
{
    const auto curve = curveForThisBlock();
    const auto noWork = [] (juce::dsp::AudioBlock<float>&) {};

    qualitySwitch.process (
        isHighQuality(), output, dry, numSamples, numChannels,
        [&] (float** w, float** d)
        {
            if (d != nullptr)
                oversampling.processWetAndAlignDry (w, d, numSamples, numChannels, curve);
            else
                oversampling.processWet (w, numSamples, numChannels, curve);
        },
        [&] (float** w, float** d)
        { highQualityOversampling.process (w, d, numSamples, numChannels, curve, noWork, highQualityStagesFor (curve.mode)); },
        [this] (bool highQualityPath)
        {
            if (highQualityPath)
                highQualityOversampling.reset();
            else
                oversampling.reset();
        });
}

void RavlokHeatProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    run (output, nullptr, numSamples, numChannels);
}

void RavlokHeatProcessor::processAndAlignDry (const float**, float** output, float** dry, int numSamples, int numChannels)
{
    run (output, dry, numSamples, numChannels);
}

void RavlokHeatProcessor::alignDry (const float**, float** output, int numSamples, int, int numChannels)
{
    if (isHighQuality())
        highQualityOversampling.alignDry (
            output, numSamples, numChannels, [] (juce::dsp::AudioBlock<float>&) {}, highQualityStagesFor (getMode()));
    else
        oversampling.alignDry (output, numSamples, numChannels);
}
