#pragma once

#include "QLXProcessorBase.h"

namespace juce
{

/** Linear dry/wet crossfade with a 50 ms ramp on the wet proportion.

    process() reads its first argument as the dry signal and overwrites the
    second (the processed signal) with the mix.
*/
class QLXMixProcessor : public QLXProcessorBase
{
public:
    QLXMixProcessor();

    void prepare (const dsp::ProcessSpec& spec) override;

    /** Lands the ramp on its target. */
    void reset() override { mix.setCurrentAndTargetValue (getTargetValue()); }
    void process (const float** dry, float** out, int numSamples, int numInputChannels, int numChannels) override;

    void setTargetValue (float wetProportion) noexcept { target.store (wetProportion, std::memory_order_relaxed); }
    float getTargetValue() const noexcept { return target.load (std::memory_order_relaxed); }
    const SmoothedValue<float, ValueSmoothingTypes::Linear>& getSmoother() const noexcept { return mix; }

    static constexpr float rampSeconds = 0.05f;

private:
    std::atomic<float> target { 1.0f };
    SmoothedValue<float, ValueSmoothingTypes::Linear> mix { 1.0f };
};

} // namespace juce
