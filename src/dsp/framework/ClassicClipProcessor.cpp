#include "ClassicClipProcessor.h"

namespace QLX
{

ClassicClipProcessor::ClassicClipProcessor() = default;

// The ratio is odd in x and not bounded: far out it grows like x / 28, giving about 1.009 at x =
// 10, so callers still need a ceiling after it.
float ClassicClipProcessor::fastTanh (float x) noexcept
{
    const auto x2 = x * x;
    const auto numerator = ((x2 + 378.0f) * x2 + 17325.0f) * x2 + 135135.0f;
    const auto denominator = (28.0f * x2 + 3150.0f) * x2 + 62370.0f;
    return x * numerator / (x2 * denominator + 135135.0f);
}

float ClassicClipProcessor::hardClipAntiderivativeAcross (float previous, float x, float limit) noexcept
{
    // Double precision, because the two integrals below can be nearly equal and their difference
    // is then divided by a small step.
    const auto step = (double) x - (double) previous;

    // Over a very short step the average is the clamp of the midpoint.
    if (std::abs (step) < 1.0e-7)
        return juce::jlimit (-limit, limit, 0.5f * (previous + x));

    // The integral of the clamp: a parabola inside the limits, straight outside.
    const auto integral = [l = (double) limit] (double v)
    {
        // Subtracting half of l squared makes the two pieces meet at the limit. With l = 0.99, a
        // step from 0 to 1.98 integrates to 1.47015 and averages 0.7425, the mean of a ramp to
        // 0.99 and a flat stretch as long.
        const auto magnitude = std::abs (v);
        return magnitude <= l ? 0.5 * v * v : l * magnitude - 0.5 * l * l;
    };

    return (float) ((integral (x) - integral (previous)) / step);
}

namespace
{
// Half a step at the top rate: the delay the antiderivative adds, which the
// other modes and the dry copy get too so that every path stays aligned.
inline float halfStep (float previous, float x) noexcept { return 0.5f * (previous + x); }
} // namespace

void ClassicClipProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    oversampling.prepare (sampleRate, maximumBlockSize, isHighQuality());

    gain.reset ((int) std::floor (sampleRate * rampSeconds));
    gain.setCurrentAndTargetValue (getGainTarget());

    ceilingGuard.prepare (sampleRate);
    restartHighQuality();
}

void ClassicClipProcessor::reset()
{
    oversampling.reset (isHighQuality());
    restartHighQuality();
    gain.setCurrentAndTargetValue (getGainTarget());
}

void ClassicClipProcessor::restartHighQuality() noexcept
{
    ceilingGuard.reset();
    std::fill (std::begin (previousWet), std::end (previousWet), 0.0f);
    std::fill (std::begin (previousDry), std::end (previousDry), 0.0f);
}

float ClassicClipProcessor::getHighQualityLatencySamples() const noexcept
{
    return oversampling.getLatencySamples (true) + 0.5f / (float) oversampling.getFactor (true) + (float) ceilingGuard.getLatencySamples();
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

    // One gain value serves every channel of a sample frame, so the ramp advances once per frame
    // and the stereo balance holds.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}

// The input pointers are ignored: output must already hold the signal to be clipped.
void ClassicClipProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    clipBlock (output, nullptr, numSamples, numChannels);
}

void ClassicClipProcessor::processAndAlignDry (const float**, float** output, float** dry, int numSamples, int numChannels)
{
    clipBlock (output, dry, numSamples, numChannels);
}

void ClassicClipProcessor::clipBlock (float** output, float** dry, int numSamples, int numChannels) noexcept
{
    // The oversampler is built for two channels; the drive and the final clamp follow it.
    numChannels = juce::jmin (numChannels, juce::QLXQualityOversampler::maximumChannels);

    if (! oversampling.isPrepared() || numChannels <= 0 || numSamples <= 0)
        return;

    applyDrive (output, numSamples, numChannels);

    Clipping clipping { *this, getMode(), numChannels };
    oversampling.process (isHighQuality(), output, dry, numSamples, numChannels, clipping);

    // The down-sampling filters can ring past the ceiling; nothing above it leaves.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clip (output[c], output[c], -ceiling, ceiling, numSamples);
}

void ClassicClipProcessor::Clipping::top (juce::dsp::AudioBlock<float>& wet, juce::dsp::AudioBlock<float>* dry, bool highQuality) noexcept
{
    if (! highQuality)
    {
        clipper.clipAtTwiceTheRate (wet, mode);
        return;
    }

    clipper.clipAtTheTopRate (wet, mode);

    if (dry != nullptr)
        clipper.alignDryAtTheTopRate (*dry);
}

void ClassicClipProcessor::Clipping::afterDown (float** wet, float** dry, const float* const* halfway, int numSamples, bool highQuality) noexcept
{
    // The down-sampling filters ring past the ceiling wherever the clipper
    // flattened the signal; in high quality a smooth gain takes them back
    // under it, reading the peaks from the last filter's output at twice the
    // rate, and the dry copy gets its delay.
    if (! highQuality)
        return;

    clipper.ceilingGuard.process (wet, halfway, numChannels, numSamples);

    if (dry != nullptr)
        clipper.ceilingGuard.alignDry (dry, numChannels, numSamples);
}

void ClassicClipProcessor::Clipping::restart (bool highQuality) noexcept
{
    if (highQuality)
        clipper.restartHighQuality();
}

void ClassicClipProcessor::clipAtTwiceTheRate (juce::dsp::AudioBlock<float>& upsampled, int currentMode) const noexcept
{
    const auto upsampledLength = (int) upsampled.getNumSamples();

    for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
    {
        auto* samples = upsampled.getChannelPointer (c);

        if (currentMode == hard)
        {
            juce::FloatVectorOperations::clip (samples, samples, -ceiling, ceiling, upsampledLength);
        }
        else if (currentMode == soft)
        {
            for (int i = 0; i < upsampledLength; ++i)
                samples[i] = fastTanh (samples[i]);
        }
    }
}

void ClassicClipProcessor::clipAtTheTopRate (juce::dsp::AudioBlock<float>& upsampled, int currentMode) noexcept
{
    const auto length = (int) upsampled.getNumSamples();

    for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
    {
        auto* samples = upsampled.getChannelPointer (c);

        if (currentMode == hard)
        {
            auto previous = previousWet[c];

            for (int i = 0; i < length; ++i)
            {
                const auto x = samples[i];
                samples[i] = hardClipAntiderivative (previous, x, ceiling);
                previous = x;
            }

            previousWet[c] = previous;
            continue;
        }

        halfStepsInPlace (samples, length, previousWet[c]);

        if (currentMode == soft)
            for (int i = 0; i < length; ++i)
                samples[i] = fastTanh (samples[i]);
    }
}

void ClassicClipProcessor::halfStepsInPlace (float* samples, int length, float& previous) noexcept
{
    if (length <= 0)
        return;

    // Saved before the loop overwrites it, since the next block needs the unaveraged value. With
    // previous = 0, the samples 2, 4, 6 become 1, 3, 5 and previous becomes 6.
    const auto last = samples[length - 1];

    // Backwards, so each sample still meets its unchanged predecessor.
    for (int i = length - 1; i > 0; --i)
        samples[i] = halfStep (samples[i - 1], samples[i]);

    samples[0] = halfStep (previous, samples[0]);
    previous = last;
}

void ClassicClipProcessor::alignDryAtTheTopRate (juce::dsp::AudioBlock<float>& upsampled) noexcept
{
    for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
        halfStepsInPlace (upsampled.getChannelPointer (c), (int) upsampled.getNumSamples(), previousDry[c]);
}

} // namespace QLX
