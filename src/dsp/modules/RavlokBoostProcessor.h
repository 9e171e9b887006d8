#pragma once

#include "../framework/QLXStereoFilterProcessor.h"
#include "DynamicEQProcessor.h"
#include "GrumvaldSpecialProcessor.h"

#include <array>

/** The low-end enhancer: four voicings ("Kick 1", "Kick 2", "Reso", "Snare")
    driven by one amount and one smoothed frequency.

    Setters may run on any thread and only store values. The audio thread
    applies them at the start of each block: it moves the frequency along its
    5 ms ramp and redesigns, in place, the voicing that is about to run.
*/
class RavlokBoostProcessor : public juce::QLXProcessorBase
{
public:
    enum Mode
    {
        kick1 = 0,
        kick2 = 1,
        reso = 2,
        snare = 3
    };

    RavlokBoostProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears every voicing's memory; the frequency lands on its target. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Amount in percent, already scaled by the Magnitude. */
    void setAmount (float value) noexcept { amount.store (value, std::memory_order_relaxed); }
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
    void setFrequencyPercent (float value) noexcept { frequencyPercent.store (value, std::memory_order_relaxed); }
    float getFrequencyPercent() const noexcept { return frequencyPercent.load (std::memory_order_relaxed); }
    void setMode (int value) noexcept { mode.store (value, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    /** The smoothed frequency after the last processed sample, in Hz. */
    float getFrequency() const noexcept { return frequency.load (std::memory_order_relaxed); }

    /** Frequency the control selects: 17..300 Hz in "Reso", 17..1046 Hz otherwise. */
    static float targetFrequencyHz (float percent, int boostMode) noexcept;

    /** Length of the frequency ramp: floor (0.005 * rate) with 0.005 in single precision. */
    static int rampSamples (double rate) noexcept;

    /** While the frequency ramps, the voicing is redesigned this often. */
    static constexpr int rampStepSamples = 32;

    const QLX::DynamicEQProcessor& getSnare() const noexcept { return snareEQ; }
    const QLX::GrumvaldSpecialProcessor& getReso() const noexcept { return resoSplit; }

private:
    void applyAmount (float percent) noexcept;
    void designVoicing (int voicing) noexcept;
    void runVoicing (int voicing, const float** input, float** output, int numSamples, int numInputChannels, int numChannels);

    std::atomic<float> frequencyPercent { 0.0f };
    std::atomic<float> amount { 0.0f };
    std::atomic<int> mode { kick1 };
    std::atomic<float> frequency { 270.0f };

    // Audio-thread state from here on.
    float appliedAmount = -1.0f;
    float kick1LowGain = 1.0f, kick1HighGain = 1.0f, kick2LowGain = 1.0f, kick2HighGain = 1.0f;
    float highPassQ = 0.707f;
    float lastFrequency = -1.0f;

    // A design is stale once the frequency, the amount or the rate moved
    // after it; only the voicing that runs is brought up to date.
    juce::uint32 settingsVersion = 1;
    std::array<juce::uint32, 4> designedVersion {};

    juce::QLXStereoFilterProcessor kick1Low, kick1High, kick2Low, kick2High;
    QLX::GrumvaldSpecialProcessor resoSplit;
    QLX::DynamicEQProcessor snareEQ;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> frequencySmoother { 17.0f };
};
