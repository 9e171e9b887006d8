#pragma once

#include "QLXOversampledStage.h"
#include "QLXProcessorBase.h"

namespace QLX
{

/** Drive, then a soft or hard clipper at twice the host rate, then a final
    clamp at the host rate so that no output sample exceeds the ceiling.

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
    void alignDry (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** process() and alignDry() sharing each pass up and down. */
    void processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels) override;

    void setMode (int newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }
    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    /** Linear drive gain applied before the clipper; ramps over 50 ms. */
    void setGainTarget (float newGain) noexcept { gainTarget.store (newGain, std::memory_order_relaxed); }
    float getGainTarget() const noexcept { return gainTarget.load (std::memory_order_relaxed); }

    /** Audio-thread view of the drive ramp. */
    const juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& getGainSmoother() const noexcept { return gain; }

    float getCeiling() const noexcept { return ceiling; }

    /** The oversamplers' delay in samples at the host rate. */
    float getLatencySamples() const noexcept { return oversampling.getLatencySamples(); }

    /** Rational approximation of tanh, close to it up to |x| of about 4. */
    static float fastTanh (float x) noexcept;

    static constexpr double rampSeconds = 0.05;

private:
    void applyDrive (float** channels, int numSamples, int numChannels) noexcept;

    // Drive, clip at twice the rate and clamp; the dry copy, when given, shares the oversampling passes.
    void clipBlock (float** output, float** dry, int numSamples, int numChannels) noexcept;

    std::atomic<int> mode { hard };
    float ceiling = 0.99f;
    std::atomic<float> gainTarget { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain { 1.0f };
    juce::QLXOversampledStage oversampling;
};

} // namespace QLX
