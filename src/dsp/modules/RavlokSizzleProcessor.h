#pragma once

#include "QLXDecimortProcessor.h"
#include "SuperErosionProcessor.h"
#include "TwoBandSaturationProcessor.h"

/** High-frequency colour in three modes: Grit (a noise-shaken 5 ms delay),
    Crush (sample-and-hold) and Exciter (saturation above 1 kHz). One amount
    drives all three through one law.

    Setters may run on any thread. Switching the module or its mode asks for
    Grit's delay memories to be cleared; the audio thread clears them before
    it next processes, so the rings are never touched under its feet.
*/
class RavlokSizzleProcessor : public juce::QLXProcessorBase
{
public:
    enum Mode
    {
        grit = 0,
        crush = 1,
        exciter = 2
    };

    /** What the amount law hands to the three engines. */
    struct Settings
    {
        float depth;
        int crushProportion;
        int downsampleFactor;
        float exciterAmount;
    };

    RavlokSizzleProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void setActive (bool shouldBeActive) override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;
    void alignDry (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Amount in percent 0..100, already scaled by the Magnitude. */
    void setAmount (float value) noexcept;
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }
    void setMode (int value) noexcept;
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    bool isActiveByAmount() const noexcept { return activeByAmount.load (std::memory_order_relaxed); }

    /** Grit's mean wet delay while Grit runs, else 0; may be fractional. Any thread. */
    float getLatencySamples() const noexcept;
    int getMaximumLatencySamples() const noexcept { return gritEngine.getDryDelaySamples(); }

    /** The amount law for an amount a in percent. */
    static Settings settingsForAmount (float a) noexcept;

    const QLX::SuperErosionProcessor& getGrit() const noexcept { return gritEngine; }

    /** Fixes Grit's noise seed so that renders repeat (reference renders);
        takes effect at the next prepare() or reset(). Not for the audio thread. */
    void setGritSeed (juce::int64 seed) noexcept { gritEngine.setSeed (seed); }
    const QLX::QLXDecimortProcessor& getCrush() const noexcept { return crushEngine; }
    const QLX::TwoBandSaturationProcessor& getExciter() const noexcept { return exciterEngine; }

private:
    std::atomic<int> mode { grit };
    std::atomic<bool> activeByAmount { false };
    std::atomic<float> amount { 0.0f };
    std::atomic<bool> gritResetPending { false };

    // What process() ran this block, so alignDry() delays the dry copy only
    // when the wet path was delayed.
    bool gritRanThisBlock = false;

    QLX::SuperErosionProcessor gritEngine;
    QLX::QLXDecimortProcessor crushEngine;
    QLX::TwoBandSaturationProcessor exciterEngine;
};
