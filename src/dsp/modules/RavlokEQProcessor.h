#pragma once

#include "../framework/QLXDesignLimits.h"
#include "../framework/QLXStereoFilterProcessorDouble.h"

/** Static three-band equaliser: low shelf, mid peak and high shelf.

    The bands run in double precision, as the Filter does: a shelf boosted far
    below the sample rate would otherwise add a rounding-noise floor that
    moves with the signal.

    Setters may run on any thread: they store the value and ask for a
    redesign, which the audio thread performs in place before its next block.
    Bands are also redesigned whenever the rate changes, so a host that
    prepares at a new rate without resetting still hears the EQ it set.
*/
class RavlokEQProcessor : public juce::QLXProcessorBase
{
public:
    RavlokEQProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setLowShelfGainDecibels (float decibels) noexcept { store (lowShelfGain, gainFromDecibels (decibels)); }
    void setMidPeakGainDecibels (float decibels) noexcept { store (midPeakGain, gainFromDecibels (decibels)); }
    void setHighShelfGainDecibels (float decibels) noexcept { store (highShelfGain, gainFromDecibels (decibels)); }
    void setLowShelfFrequency (float frequencyHz) noexcept { store (lowShelfFrequency, frequencyHz); }
    void setMidPeakFrequency (float frequencyHz) noexcept { store (midPeakFrequency, frequencyHz); }
    void setHighShelfFrequency (float frequencyHz) noexcept { store (highShelfFrequency, frequencyHz); }

    /** Linear gains (10^(dB/20), 0 at -100 dB and below) and frequencies in Hz. */
    float getLowShelfGain() const noexcept { return lowShelfGain.load (std::memory_order_relaxed); }
    float getMidPeakGain() const noexcept { return midPeakGain.load (std::memory_order_relaxed); }
    float getHighShelfGain() const noexcept { return highShelfGain.load (std::memory_order_relaxed); }
    float getLowShelfFrequency() const noexcept { return lowShelfFrequency.load (std::memory_order_relaxed); }
    float getMidPeakFrequency() const noexcept { return midPeakFrequency.load (std::memory_order_relaxed); }
    float getHighShelfFrequency() const noexcept { return highShelfFrequency.load (std::memory_order_relaxed); }

    const juce::QLXStereoFilterProcessorDouble& getLowShelf() const noexcept { return lowShelf; }
    const juce::QLXStereoFilterProcessorDouble& getMidPeak() const noexcept { return midPeak; }
    const juce::QLXStereoFilterProcessorDouble& getHighShelf() const noexcept { return highShelf; }

    static constexpr float bandQ = 0.707f;

private:
    static float gainFromDecibels (float decibels) noexcept { return juce::Decibels::decibelsToGain (decibels, -100.0f); }
    void store (std::atomic<float>& setting, float value) noexcept;
    void design() noexcept;

    std::atomic<float> lowShelfGain { 1.0f }, midPeakGain { 1.0f }, highShelfGain { 1.0f };
    std::atomic<float> lowShelfFrequency { 50.0f }, midPeakFrequency { 195.0f }, highShelfFrequency { 5000.0f };
    juce::QLXStereoFilterProcessorDouble lowShelf, highShelf, midPeak;
    std::atomic<bool> redesignPending { false };
};
