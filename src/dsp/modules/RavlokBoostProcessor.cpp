/*
 * Shapes bass by running one of four filter sets, picked by the mode read at block start.
 * process() turns a changed amount into gains and Q through applyAmount(), then walks the block in
 * pieces: it moves the frequency, calls designVoicing() if the chosen set is stale, and filters
 * with runVoicing(). A change of amount, rate or frequency raises settingsVersion, and a set whose
 * designedVersion differs is rebuilt before it runs.
 */
#include "RavlokBoostProcessor.h"

namespace
{
using Array = juce::dsp::IIR::ArrayCoefficients<float>;

float gainOf (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}
} // namespace

RavlokBoostProcessor::RavlokBoostProcessor()
{
    applyAmount (0.0f);
}

// Linear map: 50 % gives 17 + 141.5 = 158.5 Hz in reso but 531.5 Hz elsewhere, so a mode switch at
// an unchanged percent can also start a glide.
float RavlokBoostProcessor::targetFrequencyHz (float percent, int boostMode) noexcept
{
    const auto scale = boostMode == reso ? 283.0f : 1029.0f;
    return 17.0f + percent * scale / 100.0f;
}

int RavlokBoostProcessor::rampSamples (double rate) noexcept
{
    // 0.005f lies slightly below 0.005 and the floor makes that count: at 48 kHz the product is
    // just under 240, so the ramp is 239 samples.
    return (int) std::floor ((double) 0.005f * rate);
}

void RavlokBoostProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    snareEQ.prepare (spec);
    resoSplit.prepare (spec);

    for (auto* section : { &kick1Low, &kick1High, &kick2Low, &kick2High })
        section->prepare (spec);

    frequencySmoother.reset (rampSamples (sampleRate));
    frequencySmoother.setCurrentAndTargetValue (targetFrequencyHz (getFrequencyPercent(), getMode()));

    applyAmount (getAmount());
    ++settingsVersion;
}

// Computes settings only; coefficients follow in designVoicing(). At 100 % kick1 gets +5.75 and
// -3.45 dB, the high-pass Q reaches 5.0 and the snare threshold falls from -16 to -25 dB. At 0 %
// the decibel gains are 0, which is a factor of 1.
void RavlokBoostProcessor::applyAmount (float percent) noexcept
{
    const auto a = percent / 100.0f;
    appliedAmount = percent;

    kick1LowGain = gainOf (5.75f * a);
    kick1HighGain = gainOf (-3.45f * a);
    kick2LowGain = gainOf (9.0f * a);
    kick2HighGain = gainOf (-7.5f * a);
    highPassQ = 4.293f * a + 0.707f;

    resoSplit.setLowShelfGain (gainOf (-60.0f * a));
    resoSplit.setHighPassQ (highPassQ);

    snareEQ.setRangeDb (20.0f * a);
    snareEQ.setThresholdDb (-9.0f * a - 16.0f);

    ++settingsVersion;
}

void RavlokBoostProcessor::designVoicing (int voicing) noexcept
{
    const auto f = lastFrequency;

    switch (voicing)
    {
        case kick1:
            // Both shelves act below their corners, so far below f the gains add up: 5.75 - 3.45 =
            // +2.3 dB at full amount.
            kick1Low.setCoefficients (Array::makeLowShelf (sampleRate, f, 0.707f, kick1LowGain));
            kick1High.setCoefficients (Array::makeLowShelf (sampleRate, 3.2f * f, 0.707f, kick1HighGain));
            break;
        case kick2:
            kick2Low.setCoefficients (Array::makePeakFilter (sampleRate, f, 0.79f, kick2LowGain));
            kick2High.setCoefficients (Array::makePeakFilter (sampleRate, 2.0f * f, 1.01f, kick2HighGain));
            break;
        case reso:
            resoSplit.setFrequency (f);
            resoSplit.design();
            break;
        case snare:
            snareEQ.setFrequency (f);
            snareEQ.design();
            break;
        default:
            return;
    }

    // An unknown voicing has already returned, which keeps the index within the four entries.
    designedVersion[(size_t) voicing] = settingsVersion;
}

void RavlokBoostProcessor::reset()
{
    for (auto* section : { &kick1Low, &kick1High, &kick2Low, &kick2High })
        section->reset();

    resoSplit.reset();
    snareEQ.reset();
    // Lands on the smoother's own last target; a percent stored since then still glides in the
    // next block.
    frequencySmoother.setCurrentAndTargetValue (frequencySmoother.getTargetValue());
}

void RavlokBoostProcessor::process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    const auto currentMode = getMode();

    if (const auto a = getAmount(); a != appliedAmount)
        applyAmount (a);

    frequencySmoother.setTargetValue (targetFrequencyHz (getFrequencyPercent(), currentMode));

    const auto validMode = currentMode >= kick1 && currentMode <= snare;
    const auto channels = juce::jmin (numChannels, 2);

    // While the frequency ramps, the voicing is redesigned every few samples
    // so a jump in frequency glides instead of landing at a block edge.
    for (int start = 0; start < numSamples;)
    {
        auto n = numSamples - start;
        auto f = lastFrequency;

        if (frequencySmoother.isSmoothing())
        {
            // The whole piece uses the frequency reached at its last sample. A 239-sample ramp in
            // a 512-sample block takes eight pieces of 32, then the other 256 samples run in one
            // go.
            n = juce::jmin (n, rampStepSamples);

            for (int i = 0; i < n; ++i)
                f = frequencySmoother.getNextValue();
        }
        else
        {
            f = frequencySmoother.getTargetValue();
        }

        if (f != lastFrequency)
        {
            lastFrequency = f;
            ++settingsVersion;
        }

        // With an unknown mode the audio in output stays as it is, although the frequency has
        // already moved on.
        if (validMode && lastFrequency > 0.0f)
        {
            if (designedVersion[(size_t) currentMode] != settingsVersion)
                designVoicing (currentMode);

            const float* in[2] = {};
            float* out[2] = {};

            for (int c = 0; c < channels; ++c)
            {
                in[c] = input[c] + start;
                out[c] = output[c] + start;
            }

            runVoicing (currentMode, in, out, n, juce::jmin (numInputChannels, channels), channels);
        }

        start += n;
    }

    frequency.store (lastFrequency, std::memory_order_relaxed);
}

void RavlokBoostProcessor::runVoicing (int voicing, const float** input, float** output, int numSamples, int numInputChannels,
                                       int numChannels)
{
    auto run = [&] (juce::QLXProcessorBase& section)
    {
        if (section.isActive())
            section.process (input, output, numSamples, numInputChannels, numChannels);
    };

    switch (voicing)
    {
        case kick1:
        {
            // The kick cascades filter output in place and never read input, so output must
            // already hold the signal.
            juce::QLXStereoFilterProcessor* sections[] = { &kick1Low, &kick1High };
            juce::QLXStereoFilterProcessor::processCascade (sections, 2, output, numChannels, numSamples);
            break;
        }
        case kick2:
        {
            juce::QLXStereoFilterProcessor* sections[] = { &kick2Low, &kick2High };
            juce::QLXStereoFilterProcessor::processCascade (sections, 2, output, numChannels, numSamples);
            break;
        }
        case reso:
            run (resoSplit);
            break;
        case snare:
            run (snareEQ);
            break;
        default:
            break;
    }
}
