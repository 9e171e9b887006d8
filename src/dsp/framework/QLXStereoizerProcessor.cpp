/*
 * Delays the channel sum, turns it into a side signal through all-passes, a one-pole low-pass and
 * a high-pass, then adds it to the left and subtracts it from the right. design() sets everything
 * that depends on the rate and clears the filter memories; prepare() runs it before landing the
 * width ramp. process() works in place on output and carries delay, filters and gain from block to
 * block.
 */
#include "QLXStereoizerProcessor.h"

#include <cmath>

namespace juce
{

QLXStereoizerProcessor::QLXStereoizerProcessor()
{
    design (voicingSampleRate);
}

int QLXStereoizerProcessor::sumDelaySamplesAt (double rate) noexcept
{
    // Truncates: 44100 * 8.5 / 1000 = 374.85 gives 374. At least one sample keeps the delay line
    // from being empty when process() reads it.
    return jmax (1, (int) (rate * sumDelayMs / 1000.0));
}

double QLXStereoizerProcessor::onePoleCoefficient (double frequencyHz, double rate) noexcept
{
    return std::exp (-2.0 * MathConstants<double>::pi * frequencyHz / rate);
}

void QLXStereoizerProcessor::design (double rate)
{
    const double allpassFrequencies[] = { 354.0, 455.0, 953.0, 870.0 };

    // The smoothing low-pass at 12 kHz stays below Nyquist at low rates.
    for (size_t k = 0; k < allpass.size(); ++k)
        allpass[k].design (CookbookBiquad::allPass, roundToInt (rate), allpassFrequencies[k], 1.0, 1.0);

    highPass.design (CookbookBiquad::highPass, roundToInt (rate), 210.0, 1.0, 1.0);

    // The cap takes over below about 26.7 kHz; at 22.05 kHz the corner is 9922.5 Hz.
    smoothingCoefficient = onePoleCoefficient (jmin (12000.0, 0.45 * rate), rate);
    outputGainCoefficient = onePoleCoefficient (20.0, rate);

    sumDelayLength = sumDelaySamplesAt (rate);
    sumDelay.assign ((size_t) sumDelayLength, 0.0);
    sumDelayIndex = 0;

    for (auto& section : allpass)
        section.clear();

    highPass.clear();
    smoothingState = 0.0;
}

void QLXStereoizerProcessor::prepare (const dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    design (sampleRate);

    // At 48 kHz the ramp is 2400 samples. The length is set first, then the ramp lands on the
    // current width, so playback starts without a glide.
    widthSmoother.reset ((int) std::floor ((double) rampSeconds * sampleRate));
    widthSmoother.setCurrentAndTargetValue (getWidthAmount());
}

void QLXStereoizerProcessor::reset()
{
    std::fill (sumDelay.begin(), sumDelay.end(), 0.0);
    sumDelayIndex = 0;

    for (auto& section : allpass)
        section.clear();

    highPass.clear();
    smoothingState = 0.0;
    widthSmoother.setCurrentAndTargetValue (getWidthAmount());
    outputGain = outputGainTarget;
}

void QLXStereoizerProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto amount = getWidthAmount();
    widthSmoother.setTargetValue (amount);

    // At width 0 the dry signal passes untouched, and delay, filters and ramp stand still until
    // the width changes.
    if (amount == 0.0f || numChannels <= 0)
        return;

    const auto stereo = numChannels >= 2;
    auto* left = output[0];
    auto* right = stereo ? output[1] : output[0];

    // The filters and settings run as copies for the block, so they can stay
    // in registers while the sum delay is written; the states go back at the end.
    auto sections = allpass;
    auto high = highPass;
    auto smoothing = smoothingState;
    auto gainState = outputGain;
    auto* delayLine = sumDelay.data();
    auto delayIndex = sumDelayIndex;
    auto width = lawWidth;
    auto law = lawValue;
    const auto smoothingPole = smoothingCoefficient, gainPole = outputGainCoefficient, gainTarget = outputGainTarget;
    const auto delayedGain = sumGain;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = (double) left[i];
        const auto r = (double) right[i];

        // The side signal from the delayed sum: all-passes, smoothing, high-pass.
        const auto delayed = delayLine[delayIndex];
        // The old value was read before this write, so the sum returns after exactly
        // sumDelayLength samples.
        delayLine[delayIndex] = stereo ? l + r : l;
        if (++delayIndex >= sumDelayLength)
            delayIndex = 0;

        auto d = delayed * delayedGain;
        if (stereo)
            d *= 0.5;

        auto x = -d;

        for (auto& section : sections)
            x = section.tick (x);

        smoothing = CookbookBiquad::flushDenormal (smoothingPole * smoothing + (1.0 - smoothingPole) * x);
        const auto u = high.tick (smoothing);
        const auto w = widthSmoother.getNextValue();

        // The filters and the ramp have already advanced; only the output stays dry. This also
        // keeps a negative base from pow(), which would return NaN.
        if (w <= 0.0f)
            continue;

        // The width law only changes while the width glides.
        if (w != width)
        {
            width = w;
            // Width 50 gives 0.5^1.5 = 0.354, so the side is scaled by 0.53 after sideGain.
            law = std::pow ((double) w / 100.0, 1.5);
        }

        const auto side = u * law * sideGain;

        gainState = CookbookBiquad::flushDenormal (gainPole * gainState + (1.0 - gainPole) * gainTarget);
        const auto g = gainState;

        if (stereo)
        {
            // Opposite signs cancel the side in l + r, so a mono fold-down changes only by g.
            left[i] = (float) ((l + side) * g);
            right[i] = (float) ((r - side) * g);
        }
        else
        {
            // A single channel carries the average of the pair, so widening leaves a mono track's level alone.
            left[i] = (float) (((l + side) * g + (l - side) * g) * 0.5);
        }
    }

    allpass = sections;
    highPass = high;
    smoothingState = smoothing;
    outputGain = gainState;
    sumDelayIndex = delayIndex;
    lawWidth = width;
    lawValue = law;
}

} // namespace juce
