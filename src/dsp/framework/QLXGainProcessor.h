#pragma once

#include "QLXProcessorBase.h"

namespace juce
{

/** Linear gain with a 10 ms linear ramp.

    The target is written by any thread; the audio thread picks it up at the
    start of each block, so the smoother itself is only touched there.
*/
class QLXGainProcessor : public QLXProcessorBase
{
public:
    QLXGainProcessor();

    void prepareToPlay (double newSampleRate, int newMaximumBlockSize) override;
    void prepare (const dsp::ProcessSpec& spec) override;
    /** Lands the ramp on its target. */
    void reset() override { gain.setCurrentAndTargetValue (getTargetValue()); }
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setTargetValue (float newGain) noexcept { target.store (newGain, std::memory_order_relaxed); }
    float getTargetValue() const noexcept { return target.load (std::memory_order_relaxed); }

    /** Audio-thread view of the ramp, for tests and the chain. */
    const SmoothedValue<float, ValueSmoothingTypes::Linear>& getSmoother() const noexcept { return gain; }

    static constexpr float rampSeconds = 0.01f;

private:
    void resetRamp();

    std::atomic<float> target { 1.0f };
    SmoothedValue<float, ValueSmoothingTypes::Linear> gain { 1.0f };
};

} // namespace juce
