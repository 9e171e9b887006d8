#include "DynamicEQProcessor.h"

namespace QLX
{

using Array = juce::dsp::IIR::ArrayCoefficients<float>;

DynamicEQProcessor::DynamicEQProcessor()
{
    for (auto& f : follower)
    {
        f.setAttackMs (10.0f);
        f.setReleaseMs (100.0f);
        f.setSecondReleaseMs (1000.0f);
        f.setAttackEnabled (true);
        f.setReleaseEnabled (true);
        f.setSecondReleaseEnabled (false);
        f.setHoldMs (0.0f);
        f.prepare (sampleRate);
    }

    design();
}

float DynamicEQProcessor::bandEdgeRatio (float bandQ) noexcept
{
    return std::sqrt (1.0f / (4.0f * bandQ * bandQ) + 1.0f) + 1.0f / (2.0f * bandQ);
}

void DynamicEQProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    for (auto& f : follower)
        f.prepare (sampleRate);

    design();
}

void DynamicEQProcessor::reset()
{
    peak.reset();
    bandHighPass.reset();
    bandLowPass.reset();

    for (auto& f : follower)
        f.reset();

    envelope.fill (levelOffset);
    currentGain = 1.0f;
    currentGainDb = 0.0f;
    designPeak();
}

void DynamicEQProcessor::design() noexcept
{
    const auto b = bandEdgeRatio (q);
    bandHighPass.setCoefficients (Array::makeHighPass (sampleRate, frequency / b));
    bandLowPass.setCoefficients (Array::makeLowPass (sampleRate, frequency * b));

    const auto omega = (2 * juce::MathConstants<float>::pi * juce::jmax (frequency, 2.0f)) / static_cast<float> (sampleRate);
    peakAlpha = std::sin (omega) / (q * 2);
    peakCosTerm = -2 * std::cos (omega);
    designPeak();
}

void DynamicEQProcessor::designPeak() noexcept
{
    // makePeakFilter's arithmetic with the trigonometry cached: the gain
    // moves every sample, the frequency rarely.
    const auto a = juce::jmax (0.0f, std::sqrt (currentGain));
    const auto alphaTimesA = peakAlpha * a;
    const auto alphaOverA = peakAlpha / a;
    peak.setCoefficients ({ 1 + alphaTimesA, peakCosTerm, 1 - alphaTimesA, 1 + alphaOverA, peakCosTerm, 1 - alphaOverA });
}

void DynamicEQProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);

    if (thresholdDb != quietThresholdDb)
    {
        // A thousandth of a decibel under the threshold, far beyond the
        // rounding of the level; with the threshold at or under the level's
        // -100 dB floor nothing is below it.
        quietThresholdDb = thresholdDb;
        quietMagnitude = thresholdDb > -100.0f ? std::pow (10.0f, (thresholdDb - 0.001f) / 20.0f) : 0.0f;
    }

    for (int c = 0; c < channels; ++c)
    {
        auto& follow = follower[(size_t) c];
        auto env = envelope[(size_t) c];
        auto* data = output[c];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto s = bandLowPass.filterSample (bandHighPass.filterSample (x, c), c);
            const auto magnitude = std::abs (s) + levelOffset;
            auto over = levelOffset;

            // Clearly below the threshold the excess is zero whatever the
            // logarithm's last bit: it is only taken near or above it.
            if (! (magnitude < quietMagnitude))
            {
                const auto level = juce::jmax (20.0f * std::log10 (magnitude), -100.0f);
                over = juce::jmax (0.0f, level - thresholdDb) + levelOffset;
            }

            env = follow.follow (over, env);

            const auto e = env - levelOffset;
            auto gainDb = rangeDb >= 0.0f ? juce::jmin (rangeDb, e) : juce::jmax (rangeDb, -e);
            gainDb += offsetDb;

            // The same gain gives the same coefficients: only a moving gain costs a design.
            if (gainDb != currentGainDb)
            {
                currentGainDb = gainDb;
                const auto gain = juce::Decibels::decibelsToGain (gainDb, -100.0f);

                if (gain != currentGain)
                {
                    currentGain = gain;
                    designPeak();
                }
            }

            data[i] = peak.filterSample (x, c);
        }

        envelope[(size_t) c] = env;
    }
}

} // namespace QLX
