#pragma once

#include "QLXProcessorBase.h"

namespace QLX
{

/** Single-channel transient shaper built on two envelope followers.

    The fast follower settles at 2|x| and the slow one at 3|x|, so on a steady
    signal their difference is negative; it turns positive only while the level
    rises faster than the slow follower can track. The positive difference,
    times the attack amount, is added to a gain of 1. The envelopes run at a
    fixed per-sample rate, whatever the sample rate.
*/
class TransientShaperModelAProcessor : public juce::QLXProcessorBase
{
public:
    TransientShaperModelAProcessor() = default;

    /** Works in place on output[0]; only one channel is treated. */
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    void setAttackAmount (float newAmount) noexcept { attackAmount.store (newAmount, std::memory_order_relaxed); }
    float getAttackAmount() const noexcept { return attackAmount.load (std::memory_order_relaxed); }

    float getFastEnvelope() const noexcept { return fastEnvelope; }
    float getSlowEnvelope() const noexcept { return slowEnvelope; }

    static constexpr float fastCoefficient = 0.8991f;
    static constexpr float slowCoefficient = 0.9991f;

private:
    std::atomic<float> attackAmount { 0.0f };
    float fastEnvelope = 0.0f;
    float sustainAmount = 0.0f;
    float slowEnvelope = 0.0f;
    float mix = 1.0f;
};

} // namespace QLX
