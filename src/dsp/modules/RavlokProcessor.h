#pragma once

#include "../framework/QLXGainProcessor.h"
#include "../framework/QLXMixProcessor.h"
#include "../framework/QLXSwitchFade.h"
#include "RavlokBodyProcessor.h"
#include "RavlokBoostProcessor.h"
#include "RavlokClipProcessor.h"
#include "RavlokEQProcessor.h"
#include "RavlokFilterProcessor.h"
#include "RavlokHeatProcessor.h"
#include "RavlokPunchProcessor.h"
#include "RavlokSizzleProcessor.h"
#include "RavlokWidthProcessor.h"

/** The whole audio path: input gain, the nine modules in one of two orders,
    dry/wet mix, output gain and polarity, plus the two peak readings.

    Setters may be called from any thread; they store atomics that process()
    reads. prepare() allocates everything process() needs.
*/
class RavlokProcessor : public juce::QLXProcessorBase
{
public:
    RavlokProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** Clears the memory of every module and lands every ramp on its target,
        so what played before a reset never reaches what plays after it. */
    void reset() override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setInputGainDecibels (float decibels) noexcept;
    void setOutputGainDecibels (float decibels) noexcept;
    void setMixPercent (float percent) noexcept;
    void setInvertPolarity (bool shouldInvert) noexcept;
    void setSignalPath (int newSignalPath) noexcept;
    void setMagnitude (float percent) noexcept;
    void setPunchAmount (float percent) noexcept;
    void setBoostAmount (float percent) noexcept;
    void setBodyAmount (float percent) noexcept;
    void setHeatAmount (float percent) noexcept;
    void setSizzleAmount (float percent) noexcept;
    void setClipAmount (float percent) noexcept;
    void setWidthAmount (float percent) noexcept;

    float getInputPeak() const noexcept { return inputPeak.load (std::memory_order_relaxed); }
    float getOutputPeak() const noexcept { return outputPeak.load (std::memory_order_relaxed); }
    int getSignalPath() const noexcept { return signalPath.load (std::memory_order_relaxed); }
    bool getInvertPolarity() const noexcept { return invertPolarity.load (std::memory_order_relaxed); }
    float getMagnitude() const noexcept { return magnitude.load (std::memory_order_relaxed); }

    /** The delay of the whole path at the current settings, in whole samples:
        the oversamplers of Heat and Clip and Sizzle's Grit delay, each while
        it runs. The dry copy is delayed to match. Any thread. */
    int getLatencySamples() const noexcept;

    /** Runs Heat and Clip at a higher rate with steeper filters (and guards
        Clip's ceiling without clamping), crossfading when switched while audio
        plays. Off by default. Any thread; the latency changes with it. */
    void setHighQuality (bool shouldUseHighQuality) noexcept;
    bool isHighQuality() const noexcept { return heat.isHighQuality(); }

    /** The largest delay the path can have at the prepared rate. */
    int getMaximumLatencySamples() const noexcept;

    /** Channels 0 and 1 as they left Width in the last block. */
    const juce::AudioBuffer<float>& getSnapshot() const noexcept { return snapshot; }

    /** Linear gain for a level in decibels: 10^(dB/20), and exactly 0 at -100 dB and below. */
    static float decibelsToGain (float decibels) noexcept;

    juce::QLXGainProcessor inputGain, outputGain;
    juce::QLXMixProcessor mix;
    RavlokFilterProcessor filter;
    RavlokEQProcessor eq;
    RavlokPunchProcessor punch;
    RavlokBoostProcessor boost;
    RavlokBodyProcessor body;
    RavlokHeatProcessor heat;
    RavlokSizzleProcessor sizzle;
    RavlokWidthProcessor width;
    RavlokClipProcessor clip;

private:
    void applyPunch() noexcept;
    void applyBoost() noexcept;
    void applyBody() noexcept;
    void applyHeat() noexcept;
    void applySizzle() noexcept;
    void applyClip() noexcept;
    void applyWidth() noexcept;

    void runModules (const float** input, float** output, int numSamples, int numChannels);
    void runModule (juce::QLXProcessorBase& module, juce::QLXSwitchFade& fade, bool alignsDry, const float** input, float** output,
                    int numSamples, int numChannels);
    // The order of modules() and of the fades.
    enum ModuleIndex
    {
        filterIndex,
        eqIndex,
        punchIndex,
        boostIndex,
        bodyIndex,
        heatIndex,
        sizzleIndex,
        widthIndex,
        clipIndex
    };

    std::array<juce::QLXProcessorBase*, 9> modules() noexcept;
    static float peakOfChannel (const float* data, int numSamples) noexcept;

    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };
    juce::AudioBuffer<float> snapshot;
    juce::AudioBuffer<float> dry;
    juce::AudioBuffer<float> fadeInput;

    // One fade per module, in the order modules() lists them.
    std::array<juce::QLXSwitchFade, 9> fades;
    std::atomic<int> signalPath { 0 };
    std::atomic<bool> invertPolarity { false };
    std::atomic<float> magnitude { 1.0f };
    std::atomic<float> punchAmount { 0.0f }, boostAmount { 0.0f }, clipAmount { 0.0f }, bodyAmount { 0.0f },
        sizzleAmount { 0.0f }, heatAmount { 0.0f }, widthAmount { 50.0f };
};
