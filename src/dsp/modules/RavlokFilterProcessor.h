#pragma once

#include "../framework/QLXTiltEQProcessor.h"

/** High-pass, low-pass and tilt after Width.

    All four sections run in double precision: a 20 Hz high-pass is far below
    any sample rate, and in single precision its rounding noise was audible
    (and at 768 kHz the sections went unstable).

    Frequency changes glide over 50 ms, the filters being redesigned for every
    sample of the glide; a tilt change applies at the next block. Setters may
    run on any thread and only store values; all designs happen on the audio
    thread, in place.
*/
class RavlokFilterProcessor : public juce::QLXProcessorBase
{
public:
    RavlokFilterProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears the filters; the glides land on their targets. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setHighPassFrequency (float frequencyHz) noexcept { highPassTarget.store (frequencyHz, std::memory_order_relaxed); }
    void setLowPassFrequency (float frequencyHz) noexcept { lowPassTarget.store (frequencyHz, std::memory_order_relaxed); }
    float getHighPassTarget() const noexcept { return highPassTarget.load (std::memory_order_relaxed); }
    float getLowPassTarget() const noexcept { return lowPassTarget.load (std::memory_order_relaxed); }

    /** The frequencies the filters are designed for right now (they lag the targets during a glide). */
    float getHighPassFrequency() const noexcept { return highPassFrequency.load (std::memory_order_relaxed); }
    float getLowPassFrequency() const noexcept { return lowPassFrequency.load (std::memory_order_relaxed); }

    /** Tilt 0..100: 50 flat, above tilts towards the highs, below towards the lows. */
    void setTilt (float tiltPercent) noexcept;
    float getTilt() const noexcept { return tilt.load (std::memory_order_relaxed); }

    /** Low-shelf and high-shelf gains in dB for a tilt position. */
    static std::pair<float, float> tiltGainsDb (float tiltPercent) noexcept;

    const juce::QLXStereoFilterProcessorDouble& getHighPass() const noexcept { return highPass; }
    const juce::QLXStereoFilterProcessorDouble& getLowPass() const noexcept { return lowPass; }
    const juce::QLXTiltEQProcessor& getTiltEQ() const noexcept { return tiltEQ; }

    static constexpr float rampSeconds = 0.05f;

private:
    void designFilters() noexcept;
    bool isGliding() const noexcept { return highPassSmoother.isSmoothing() || lowPassSmoother.isSmoothing(); }

    std::atomic<float> highPassFrequency { 16.0f }, lowPassFrequency { 20000.0f };
    juce::QLXStereoFilterProcessorDouble highPass, lowPass;
    juce::QLXTiltEQProcessor tiltEQ;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highPassSmoother { 16.0f }, lowPassSmoother { 20000.0f };

    std::atomic<float> highPassTarget { 16.0f }, lowPassTarget { 20000.0f }, tilt { 50.0f };
};
