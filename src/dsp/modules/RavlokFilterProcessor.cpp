/*
 * Runs a high-pass, a low-pass and, when tilt is active, two shelves over the output buffer in
 * place. process() hands the stored targets to two smoothers, works sample by sample with fresh
 * designs while either one moves, and gives the rest of the block to a cascade. designFilters()
 * reads highPassFrequency and lowPassFrequency, so these must be stored before it is called.
 */
#include "RavlokFilterProcessor.h"

#include <cmath>

RavlokFilterProcessor::RavlokFilterProcessor()
{
    designFilters();
}

void RavlokFilterProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    highPass.prepare (spec);
    lowPass.prepare (spec);
    tiltEQ.prepare (spec);

    const auto rampSamples = (int) std::floor ((double) rampSeconds * sampleRate);

    for (auto* smoother : { &highPassSmoother, &lowPassSmoother })
        smoother->reset (rampSamples);

    highPassSmoother.setCurrentAndTargetValue (getHighPassTarget());
    lowPassSmoother.setCurrentAndTargetValue (getLowPassTarget());
    highPassFrequency.store (highPassSmoother.getTargetValue());
    lowPassFrequency.store (lowPassSmoother.getTargetValue());
    designFilters();
}

void RavlokFilterProcessor::reset()
{
    highPassSmoother.setCurrentAndTargetValue (getHighPassTarget());
    lowPassSmoother.setCurrentAndTargetValue (getLowPassTarget());
    highPassFrequency.store (highPassSmoother.getTargetValue());
    lowPassFrequency.store (lowPassSmoother.getTargetValue());
    designFilters();

    highPass.reset();
    lowPass.reset();
    tiltEQ.reset();
}

// The pair is low gain, then high gain: 75 gives -5 and +3 dB, 25 gives +3 and -5 dB. The cut
// reaches 10 dB at either end, the boost only 6.
std::pair<float, float> RavlokFilterProcessor::tiltGainsDb (float t) noexcept
{
    if (t > 50.0f)
        return { -10.0f * (t - 50.0f) / 50.0f, 6.0f * (t - 50.0f) / 50.0f };

    if (t < 50.0f)
        return { 6.0f - 6.0f * t / 50.0f, 10.0f * t / 50.0f - 10.0f };

    return { 0.0f, 0.0f };
}

void RavlokFilterProcessor::setTilt (float tiltPercent) noexcept
{
    tilt.store (tiltPercent);
    const auto [lowDb, highDb] = tiltGainsDb (tiltPercent);
    tiltEQ.setGainsDb (lowDb, highDb);
}

void RavlokFilterProcessor::designFilters() noexcept
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<double>;
    highPass.setCoefficients (Designs::makeHighPass (sampleRate, juce::belowNyquist ((double) getHighPassFrequency(), sampleRate)));
    lowPass.setCoefficients (Designs::makeLowPass (sampleRate, juce::belowNyquist ((double) getLowPassFrequency(), sampleRate)));
}

void RavlokFilterProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    highPassSmoother.setTargetValue (getHighPassTarget());
    lowPassSmoother.setTargetValue (getLowPassTarget());

    const auto channels = juce::jmin (numChannels, 2);
    juce::QLXStereoFilterProcessorDouble* filters[4] = { &highPass, &lowPass, nullptr, nullptr };
    // Without tilt the last two slots stay null, and the count of 2 keeps the loops and the
    // cascade from touching them.
    const auto numFilters = tiltEQ.isActive() ? 4 : 2;

    if (numFilters == 4)
        tiltEQ.takeShelves (filters + 2);

    int i = 0;

    // During a glide the filters follow the frequencies sample by sample. Each
    // sample goes through every section in double, as the block loop below
    // does, so where a block ends makes no difference to the sound.
    for (; i < numSamples && isGliding(); ++i)
    {
        // Both smoothers step once per sample, ahead of the channel loop, so the channels share
        // one design. At 48 kHz a glide lasts 2400 samples: with 512-sample blocks, the fifth
        // block runs 352 samples here and 160 in the cascade.
        highPassFrequency.store (highPassSmoother.getNextValue(), std::memory_order_relaxed);
        lowPassFrequency.store (lowPassSmoother.getNextValue(), std::memory_order_relaxed);
        designFilters();

        bool runs[4] = {};

        // Checked after the redesign, so the answer belongs to the coefficients this sample uses,
        // and once for both channels.
        for (int k = 0; k < numFilters; ++k)
            runs[k] = ! filters[k]->canSkip();

        for (int c = 0; c < channels; ++c)
        {
            double x = output[c][i];

            for (int k = 0; k < numFilters; ++k)
                if (runs[k])
                    x = filters[k]->filterSample (x, c);

            output[c][i] = (float) x;
        }
    }

    if (i < numSamples && channels > 0)
    {
        float* rest[2] = {};

        for (int c = 0; c < channels; ++c)
            rest[c] = output[c] + i;

        juce::QLXStereoFilterProcessorDouble::processCascade (filters, numFilters, rest, channels, numSamples - i);
    }
}
