#pragma once

#include "QLXCeilingGuard.h"
#include "QLXProcessorBase.h"
#include "QLXQualityOversampler.h"

namespace QLX
{

/** Drive, then a soft or hard clipper at twice the host rate, then a final
    clamp at the host rate so that no output sample exceeds the ceiling.

    In high quality the clipper runs at sixteen times the rate through steeper
    filters, the hard clip through its antiderivative (the average of the clamp
    over each step, which keeps the corners from aliasing), and the ceiling is
    then held by a smooth look-ahead gain rather than a clamp, so no sample
    above it leaves and no aliasing is added doing so.

    The drive target may be written from any thread; the audio thread hands it
    to the 50 ms linear smoother at the start of each block, so the ramp state
    is only ever touched there.
*/
class ClassicClipProcessor : public juce::QLXProcessorBase
{
public:
    enum Mode
    {
        soft = 0,
        hard = 1
    };

    ClassicClipProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** process() on output, and on dry the oversamplers' delay and filtering
        without the curve, sharing each pass up and down. */
    void processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels) override;

    void setMode (int newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    /** Linear drive gain applied before the clipper; ramps over 50 ms. */
    void setGainTarget (float newGain) noexcept { gainTarget.store (newGain, std::memory_order_relaxed); }
    float getGainTarget() const noexcept { return gainTarget.load (std::memory_order_relaxed); }

    /** Audio-thread view of the drive ramp. */
    const juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& getGainSmoother() const noexcept { return gain; }

    float getCeiling() const noexcept { return ceiling; }

    /** Switches between the standard and the high-quality path; while audio
        plays the two cross over in a few milliseconds. Any thread. */
    void setHighQuality (bool shouldUseHighQuality) noexcept { highQuality.store (shouldUseHighQuality, std::memory_order_relaxed); }
    bool isHighQuality() const noexcept { return highQuality.load (std::memory_order_relaxed); }

    /** The delay of the path in use, in samples at the host rate. */
    float getLatencySamples() const noexcept { return isHighQuality() ? getHighQualityLatencySamples() : getStandardLatencySamples(); }
    float getStandardLatencySamples() const noexcept { return oversampling.getLatencySamples (false); }

    /** The high-quality path's delay: the filters, the half step of the
        antiderivative at the top rate and the ceiling's look-ahead (known
        once prepared). */
    float getHighQualityLatencySamples() const noexcept;

    /** In high quality the clipper runs at 2^highQualityStages times the host
        rate: at eight, the hard clip's antiderivative still let the 19th and
        21st harmonics of a tone in the top octave fold back at -73 dB; the
        fourth stage is the cheap one. */
    static constexpr int highQualityStages = 4;

    /** Rational approximation of tanh, close to it up to |x| of about 4. */
    static float fastTanh (float x) noexcept;

    /** The hard clip's antiderivative step: the average of the clamp to
        +-limit over the straight line from previous to x. */
    static float hardClipAntiderivative (float previous, float x, float limit) noexcept
    {
        // Both ends inside the limits: the clamp is the identity, its average
        // the midpoint. Both beyond the same limit: that limit.
        if (std::abs (previous) <= limit && std::abs (x) <= limit)
            return 0.5f * (previous + x);

        if ((previous > limit && x > limit) || (previous < -limit && x < -limit))
            return x > 0.0f ? limit : -limit;

        return hardClipAntiderivativeAcross (previous, x, limit);
    }

    static constexpr double rampSeconds = 0.05;

private:
    // What the clipper does at the top rate, in either quality.
    struct Clipping
    {
        ClassicClipProcessor& clipper;
        int mode, numChannels;

        void top (juce::dsp::AudioBlock<float>& wet, juce::dsp::AudioBlock<float>* dry, bool highQuality) noexcept;
        void afterDown (float** wet, float** dry, const float* const* halfway, int numSamples, bool highQuality) noexcept;
        void restart (bool highQuality) noexcept;
    };

    // A step that crosses a limit: the integral's difference over the step.
    static float hardClipAntiderivativeAcross (float previous, float x, float limit) noexcept;

    void applyDrive (float** channels, int numSamples, int numChannels) noexcept;

    // Drive, clip and clamp; the dry copy, when given, shares the oversampling passes.
    void clipBlock (float** output, float** dry, int numSamples, int numChannels) noexcept;

    void clipAtTwiceTheRate (juce::dsp::AudioBlock<float>& upsampled, int currentMode) const noexcept;
    void clipAtTheTopRate (juce::dsp::AudioBlock<float>& upsampled, int currentMode) noexcept;
    void alignDryAtTheTopRate (juce::dsp::AudioBlock<float>& upsampled) noexcept;

    // Each top-rate sample becomes the mean of itself and the one before.
    static void halfStepsInPlace (float* samples, int length, float& previous) noexcept;
    void restartHighQuality() noexcept;

    std::atomic<int> mode { hard };
    float ceiling = 0.99f;
    std::atomic<float> gainTarget { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain { 1.0f };
    juce::QLXQualityOversampler oversampling { highQualityStages };
    juce::QLXCeilingGuard ceilingGuard { ceiling };
    std::atomic<bool> highQuality { false };

    // The last top-rate sample of each channel, for the antiderivative step
    // of the wet path and the matching half-step average of the dry copy.
    float previousWet[juce::QLXQualityOversampler::maximumChannels] = {};
    float previousDry[juce::QLXQualityOversampler::maximumChannels] = {};
};

} // namespace QLX
