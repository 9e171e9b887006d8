/*
 * Compresses up to two channels with a feedback-free detector, then filters, optionally saturates
 * and mixes the result with the input. The detector hears a pre-filtered copy with a smoothed bias
 * added, while the gain it yields acts on the unfiltered signal. The amount setting reaches the
 * audio code through atomics as a bias and an engaged state. Switching on or off goes through a
 * fade between a saved copy of the input and the processed output. Filters, followers, smoother
 * and fade carry state across blocks, so prepare() must come first.
 */
#include "RavlokBodyProcessor.h"
#include "../framework/QLXTouchBuffer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double preFilterFrequencyHz = 120.0;
constexpr double preFilterGain = 0.501187; // -6 dB below the shelf
constexpr double postFilterFrequencyHz = 320.0;
constexpr double postFilterGain = 1.0;
constexpr double filterQ = 0.5;
constexpr double biasSmootherFrequencyHz = 3.0;
// The smoother's coefficients come from this product, so it has to change together with the
// frequency above.
constexpr double twoPiTimesBiasFrequency = 18.84955592153876;
} // namespace

void RavlokBodyProcessor::Follower::prepare (double newSampleRate) noexcept
{
    // The share of the remaining distance covered per sample. A time of 10 ms at 48 kHz is 480
    // samples and gives 1 - exp(-1 / 480), about 0.0021.
    attackCoefficient = 1.0 - std::exp (-1000.0 / (attackMs * newSampleRate));
    releaseCoefficient = 1.0 - std::exp (-1000.0 / (releaseMs * newSampleRate));
    holdSamples = (int) (holdMs * newSampleRate / 1000.0);
    sampleRate = (int) newSampleRate;
    envelope = 0.0;
    rectified = 0.0;
    holdCounter = 0;
}

double RavlokBodyProcessor::Follower::follow (double level) noexcept
{
    rectified = level;
    auto v = level;

    // While the hold lasts, a lower level is replaced by the envelope itself, which therefore
    // stands still. The gate is tested only outside the hold, and there a level under it counts as
    // silence.
    if (holdCounter >= 1 && v < envelope)
    {
        --holdCounter;
        v = envelope;
    }
    else if (v < gateLevel)
    {
        v = 0.0;
    }

    double k;

    if (v > envelope)
    {
        k = attackCoefficient;
        // Every rise reloads the hold, so it is counted from the last rise.
        holdCounter = holdSamples;
    }
    else
    {
        k = releaseCoefficient;
    }

    envelope = CookbookBiquad::flushDenormal (envelope);
    envelope = CookbookBiquad::flushDenormal ((1.0 - k) * envelope + k * v);
    return envelope;
}

void RavlokBodyProcessor::BiasSmoother::prepare (double newSampleRate, double initialState) noexcept
{
    frequencyHz = biasSmootherFrequencyHz;
    pole = std::exp (-twoPiTimesBiasFrequency / newSampleRate);
    // Together with the pole this sums to 1, so a constant target is reached without a gain error.
    // At 48 kHz the value is about 0.00039.
    b0 = 1.0 - std::exp (-twoPiTimesBiasFrequency / newSampleRate);
    state = initialState;
}

double RavlokBodyProcessor::BiasSmoother::next (double target) noexcept
{
    state = CookbookBiquad::flushDenormal (pole * state + b0 * target);
    return state;
}

float RavlokBodyProcessor::flushDenormal (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    // All exponent bits zero means zero or a subnormal number; both return positive zero. Other
    // values pass unchanged.
    return (bits & 0x7f800000u) == 0 ? 0.0f : value;
}

void RavlokBodyProcessor::setAmount (float percent) noexcept
{
    const auto newExponent = 1.0 - (double) percent / 100.0;

    exponent.store (newExponent, std::memory_order_relaxed);
    // Maps 0 percent to a bias of 1, 50 percent to about 0.018 and 100 percent to 0, so most of
    // the change falls in the first half.
    bias.store ((std::pow (3000.0, newExponent) - 1.0) / 2999.0, std::memory_order_relaxed);
    engaged.store (percent != 0.0f, std::memory_order_relaxed);
}

void RavlokBodyProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    const auto rate = (int) sampleRate;

    for (size_t c = 0; c < follower.size(); ++c)
    {
        preFilter[c].design (CookbookBiquad::lowShelf, rate, preFilterFrequencyHz, preFilterGain, filterQ);
        preFilter[c].clear();
        postFilter[c].design (CookbookBiquad::lowShelf, rate, postFilterFrequencyHz, postFilterGain, filterQ);
        postFilter[c].clear();
        follower[c].prepare (sampleRate);
    }

    // Starts at the current bias, so playback does not begin with a glide towards it.
    biasSmoother.prepare (sampleRate, getBias());
    engageFade.prepare (sampleRate, isEngaged());
    fadeInput.setSize (2, juce::jmax (1, maximumBlockSize));
    juce::touchEverySample (fadeInput);
}

void RavlokBodyProcessor::reset()
{
    for (size_t c = 0; c < follower.size(); ++c)
    {
        preFilter[c].clear();
        postFilter[c].clear();
        // Preparing again at the same rate clears the envelope and the hold counter.
        follower[c].prepare (sampleRate);
    }

    biasSmoother.state = getBias();
    engageFade.reset (isEngaged());
}

template <int numChannels>
void RavlokBodyProcessor::processSamples (const float* const* input, float* const* output, int numSamples, double targetBias) noexcept
{
    // Copies the output's stores cannot overwrite, so they are not read again
    // for every sample.
    const auto wetMix = mix;
    const auto gainIn = inputGain;
    const auto saturating = saturate;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const auto index = (size_t) c;
            // Read before the output is written at the same index, so a channel may be processed
            // in place.
            const auto x = input[c][i];
            const auto xg = (double) (gainIn * x);

            const auto y = preFilter[index].tick (xg);

            // The smoother steps once per channel and sample, as the detector does.
            const auto smoothedBias = biasSmoother.next (targetBias);
            // The bias is added before rectifying, so it raises the level for positive samples and
            // works against negative ones; in silence it is the level itself.
            const auto level = CookbookBiquad::flushDenormal (std::abs (y + smoothedBias));
            const auto envelope = follower[index].follow (level);

            auto g = 1.0;

            if (envelope > threshold)
            {
                // The envelope is held down to the threshold here, and once it exceeds 1 the floor
                // below takes over. The enclosing test also keeps a zero envelope out of the
                // division.
                g = threshold / envelope;

                // Never more than 30 dB of reduction.
                if (g < threshold)
                    g = threshold;
            }

            const auto w = flushDenormal ((float) ((double) (float) (g * xg) * makeupGain));
            auto z = (float) postFilter[index].tick ((double) w);

            // Peaks at 1 for an input of 2 and falls again beyond it: 1 gives 0.8, and so does 4.
            if (saturating)
                z = z / (z * z * 0.25f + 1.0f);

            output[c][i] = (x * (1.0f - wetMix) + z * wetMix) * outputGain;
        }
    }
}

void RavlokBodyProcessor::process (const float** input, float** output, int numSamples, int, int numChannels)
{
    engageFade.setTarget (isEngaged());

    // A block longer than prepared has no room for the fade: the switch lands at once.
    if (numSamples > fadeInput.getNumSamples())
        engageFade.reset (isEngaged());

    // Returning here writes nothing to the output and leaves the filters and followers where they
    // were.
    if (! engageFade.needsProcessing())
        return;

    const auto targetBias = getBias();
    const auto channels = juce::jmin (numChannels, (int) follower.size());
    const auto fading = engageFade.isFading();

    // Saved before processing, which would overwrite the input if both share memory.
    if (fading)
        for (int c = 0; c < channels; ++c)
            fadeInput.copyFrom (c, 0, input[c], numSamples);

    // The channel count as a constant, so the per-channel states can live in
    // registers across the loop.
    if (channels == 2)
        processSamples<2> (input, output, numSamples, targetBias);
    else if (channels == 1)
        processSamples<1> (input, output, numSamples, targetBias);

    if (fading)
        engageFade.apply (fadeInput.getArrayOfReadPointers(), output, channels, numSamples);
}
